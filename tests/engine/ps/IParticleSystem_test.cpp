/*
 * Checks how a particle system advances, replays and stores named parameters. Update takes an
 * absolute time, and the step is its distance from the last one; going back in time restarts the
 * system. Because restarting also rewinds the random state, the same parameters and times must
 * give the same particles, which the helpers build, run and compare.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/ps/PSTestUtil.h"

using namespace viz;
using test::parameter;

namespace
{

// A system of many births a second, randomly sized and directed, started.
std::unique_ptr<test::ParticleSystem> busySystem()
{
    std::unique_ptr<test::ParticleSystem> s = test::makeParticleSystem();
    s->setParameter<f32>("BirthRate", 7.f);
    parameter<s32>(*s, "MaxParticles") = 100;
    s->setParameter<f32>("Life", 3.f);
    s->setParameter<f32>("LifeVariation", 2.f);
    s->setParameter<f32>("SizeVariation", 0.5f);
    s->setParameter<f32>("Speed", 2.f);
    s->setParameter<f32>("SpeedVariation", 0.5f);
    // Comes after the parameters are set, so that the run starts from them.
    s->restart();
    return s;
}

// The times are absolute and must not decrease, or the system restarts midway. The particles are
// returned as a copy, which later updates cannot alter.
std::vector<ps::SParticle> run(test::ParticleSystem& s, const std::vector<f32>& times)
{
    for (f32 t : times)
        s.update(t);
    return s.Particles;
}

// Particles are compared by index, so their order has to match too. Age is not compared.
bool same(const std::vector<ps::SParticle>& a, const std::vector<ps::SParticle>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Position != b[i].Position || a[i].Velocity != b[i].Velocity ||
            a[i].Life != b[i].Life || a[i].Size != b[i].Size)
            return false;
    return true;
}

} // namespace

TEST(ParticleSystemCore, StepsRunFromTheLastTimeAndRepeatedTimesDoNothing)
{
    std::unique_ptr<test::ParticleSystem> s = test::makeParticleSystem();
    s->setParameter<f32>("BirthRate", 1.f);
    // Zero sets no limit here: five particles are born below.
    parameter<s32>(*s, "MaxParticles") = 0;
    s->setParameter<f32>("Life", 10.f);
    s->setParameter<f32>("Speed", 1.f);
    parameter<core::vector3df>(*s, "Direction") = core::vector3df(1.f, 0.f, 0.f);
    s->restart();

    // One step of five seconds: five births, each aged and moved five seconds.
    s->update(5.f);
    EXPECT_FLOAT_EQ(s->TimeStep, 5.f);
    ASSERT_EQ(s->getParticleCount(), 5);
    const ps::SParticle first = s->Particles[0];
    EXPECT_FLOAT_EQ(first.Age, 5.f);

    s->update(5.f);
    EXPECT_EQ(s->TimeStep, 0.f);
    ASSERT_EQ(s->getParticleCount(), 5);
    EXPECT_EQ(s->Particles[0].Position, first.Position);
    EXPECT_FLOAT_EQ(s->Particles[0].Age, 5.f);

    // The fraction owed is carried, not lost, across a step of nothing.
    s->setParameter<f32>("BirthRate", 0.5f);
    // Half a birth per second: going from 5 to 6 leaves 0.5 owed, the repeated 6 adds nothing, and
    // going to 7 completes one birth, making 6. With a life of 10, none has died by then.
    s->update(6.f);
    s->update(6.f);
    s->update(7.f);
    EXPECT_EQ(s->getParticleCount(), 6);
}

TEST(ParticleSystemCore, AnEarlierTimeRestartsAndReplaysTheSameParticles)
{
    std::unique_ptr<test::ParticleSystem> s = busySystem();
    const std::vector<f32> times = {0.25f, 0.5f, 1.f, 2.5f, 4.f, 4.5f};
    const std::vector<ps::SParticle> firstRun = run(*s, times);
    // Guards against a replay check that would pass on nearly empty lists.
    ASSERT_GT(firstRun.size(), 5u);
    // Zero lies before the last time, 4.5, so this restarts the system: no particles, and the
    // random state back at its initial value.
    s->update(0.f);
    EXPECT_EQ(s->getParticleCount(), 0);
    EXPECT_EQ(s->getPRand().State, 123456789);
    EXPECT_TRUE(same(run(*s, times), firstRun));

    // A rebuilt system started the same way replays too.
    std::unique_ptr<test::ParticleSystem> other = busySystem();
    EXPECT_TRUE(same(run(*other, times), firstRun));
}

TEST(ParticleSystemCore, NamesAreCaseSensitiveAndUnknownNamesHaveNoStorage)
{
    std::unique_ptr<test::ParticleSystem> s = test::makeParticleSystem();
    EXPECT_NE(s->getParameter("BirthRate"), nullptr);
    // A failed lookup still adds the name to the map with a null pointer, so the count there does
    // not show that a parameter exists.
    EXPECT_EQ(s->getParameter("birthrate"), nullptr);
    EXPECT_EQ(s->Parameters.count("birthrate"), 1u) << "entered without storage";
    EXPECT_EQ(s->getParameter("SpinAxisVariation"), nullptr);
    EXPECT_EQ(s->getParameter(nullptr), nullptr);
    // Setting an unknown name stores nothing, and the name still has no storage afterwards.
    s->setParameter<f32>("Nothing", 3.f);
    EXPECT_EQ(s->getParameter("Nothing"), nullptr);

    f32 other = 0.f;
    void* before = s->getParameter("TargetSize");
    // Registering a name twice keeps the first address, so writes by name go on reaching the
    // original variable and not this local.
    s->registerPParameter(other, "TargetSize");
    EXPECT_EQ(s->getParameter("TargetSize"), before) << "the first entry stays";

    struct SDefault
    {
        const char* Name;
        f32 Value;
    };
    // None of these parameters has been set in this test, so the values are those of a newly made
    // system.
    for (const SDefault& d : std::vector<SDefault>{{"BirthRate", 1.f},
                                                   {"TargetSize", 1.f},
                                                   {"RadiusLength", 2.f},
                                                   {"Width", 2.f},
                                                   {"Height", 2.f},
                                                   {"SizeGrowthTime", 0.f}})
        EXPECT_EQ(parameter<f32>(*s, d.Name), d.Value) << d.Name;
    EXPECT_EQ(parameter<s32>(*s, "MaxParticles"), 1);
    EXPECT_TRUE(parameter<bool>(*s, "AllocateBuffer"));
    EXPECT_TRUE(parameter<bool>(*s, "Interleave"));
    EXPECT_TRUE(parameter<core::matrix4>(*s, "ViewMatrix").isIdentity());
}
