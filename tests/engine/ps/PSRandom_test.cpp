/*
 * Pins the generator's fixed seed, its first step, the range of its draws and the replay after
 * reset; other tests rely on that first state and value.
 */
#include <gtest/gtest.h>

#include "engine/ps/PSRandom.h"

using namespace viz;

TEST(PSRandom, FirstDrawFromTheSeedAndItsReplay)
{
    ps::PSRandom random;
    EXPECT_EQ(random.State, 123456789);
    EXPECT_EQ(random.Seed, 123456789);
    const f32 first = random.next();
    EXPECT_EQ(random.State, 115541394);
    EXPECT_NEAR(first, 0.0538032f, 1e-7f);
    const f32 second = random.next();
    for (int i = 0; i < 1000; ++i) {
        const f32 r = random.next();
        ASSERT_GE(r, 0.f);
        ASSERT_LE(r, 1.f);
    }
    random.reset();
    EXPECT_EQ(random.next(), first);
    EXPECT_EQ(random.next(), second);
}
