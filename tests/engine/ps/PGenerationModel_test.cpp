/*
 * Checks how many particles are alive after whole update steps for given rates, limits and lives.
 * Each case builds its own system, sets the parameters, restarts it and then advances it second by
 * second. The second test changes the limit of a running system instead.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/engine/ps/PSTestUtil.h"

using namespace viz;
using test::parameter;

namespace
{

struct SBirths
{
    const char* What;
    f32 BirthRate;
    s32 MaxParticles;
    f32 Life;
    //! Live counts after each one-second step.
    std::vector<s32> Live;
};

} // namespace

TEST(PGenerationModel, BirthCountsFollowTheRateAndTheLimits)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    // A rate of 2.5 gives 2, then 5, because the half birth left over is kept. A limit of 0 means
    // open and a negative one none. 16384 particles of four vertices use up the 65536 values of a
    // 16-bit index, so larger limits are cut to that. With lives of one second, a step's births
    // are gone again by the count.
    const std::vector<SBirths> cases = {
        {"fractions carried", 2.5f, 0, 100.f, {2, 5, 7, 10}},
        {"limit reached, births lost", 10.f, 5, 10.f, {5, 5, 5}},
        {"open limit", 1000.f, 0, 10.f, {1000, 2000}},
        {"negative limit allows none", 10.f, -3, 10.f, {0, 0}},
        {"never beyond one draw's indices", 1e6f, 0, 10.f, {16384, 16384}},
        {"limit above the system's", 1e6f, 100000, 10.f, {16384}},
        {"NaN gives none", nan, 0, 10.f, {0, 0}},
        {"infinite rate fills to the limit", inf, 50, 10.f, {50}},
        {"negative rate gives none", -4.f, 0, 10.f, {0, 0}},
        {"lives of one second", 3.f, 0, 1.f, {0, 0}},
    };
    for (const SBirths& c : cases) {
        std::unique_ptr<test::ParticleSystem> s = test::makeParticleSystem();
        s->setParameter<f32>("BirthRate", c.BirthRate);
        parameter<s32>(*s, "MaxParticles") = c.MaxParticles;
        s->setParameter<f32>("Life", c.Life);
        s->restart();
        for (size_t i = 0; i < c.Live.size(); ++i) {
            // update takes a point in time, not a duration: 1, 2, 3 make steps of one second.
            s->update(static_cast<f32>(i + 1));
            EXPECT_EQ(s->getParticleCount(), c.Live[i]) << c.What << " step " << i;
        }
    }
}

TEST(PGenerationModel, ALoweredLimitCutsTheListAtTheNextBirths)
{
    std::unique_ptr<test::ParticleSystem> s = test::makeParticleSystem();
    s->setParameter<f32>("BirthRate", 10.f);
    parameter<s32>(*s, "MaxParticles") = 20;
    s->setParameter<f32>("Life", 100.f);
    s->restart();
    s->update(2.f);
    ASSERT_EQ(s->getParticleCount(), 20);
    const core::vector3df kept = s->Particles[2].Position;
    parameter<s32>(*s, "MaxParticles") = 3;
    s->update(3.f);
    ASSERT_EQ(s->getParticleCount(), 3) << "the oldest stay";
    EXPECT_EQ(s->Particles[2].Position, kept);
}
