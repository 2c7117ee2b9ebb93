/*
 * Compares the first output of bq_random with a step worked out in the test, then checks that
 * reset makes the sequence repeat. The generator is static state, so the test resets it at both
 * ends.
 */
#include <gtest/gtest.h>

#include "swf/base/bq_random.h"

using namespace swfplayer;

TEST(BqRandom, FirstValuesFollowTheMultiplyWithCarryStep)
{
    bq_random::reset();
    // Step by hand from Q[0] and the start carry.
    const uint64_t t = 716514398ull * 0x0ECE59F5u + 362436u;
    uint32_t c = static_cast<uint32_t>(t >> 32);
    // The carry goes into the low half; a sum smaller than c has wrapped past 32 bits, and the
    // lost wrap is added back as one.
    uint32_t x = static_cast<uint32_t>(t) + c;
    if (x < c)
        ++x;
    EXPECT_EQ(0xFFFFFFFEu - x, bq_random::next_random());
    // The index names the slot used last: 0 after the first draw, 7 after the eighth.
    EXPECT_EQ(0u, bq_random::s_generator.i);

    for (int i = 0; i < 7; ++i)
        bq_random::next_random();
    EXPECT_EQ(7u, bq_random::s_generator.i);

    const uint32_t ninth = bq_random::next_random();
    bq_random::reset();
    for (int i = 0; i < 8; ++i)
        bq_random::next_random();
    EXPECT_EQ(ninth, bq_random::next_random());
    bq_random::reset();
}
