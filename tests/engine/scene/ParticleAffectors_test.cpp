/*
 * Runs particle affectors over hand-made particles at chosen times and compares the results with
 * worked-out values. Fade-out, gravity, size and spin work from a particle's birth or end time,
 * while attraction and rotation keep a clock of their own and act on the time since the previous
 * pass, so the order of calls matters for them. Further tests cover random draws for newborn
 * particles, disabled affectors, and settings read back by position from an attribute list. Random
 * numbers come from one global generator, which is reset around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/io/CAttributes.h"
#include "engine/os.h"
#include "engine/scene/CParticleAttractionAffector.h"
#include "engine/scene/CParticleFadeOutAffector.h"
#include "engine/scene/CParticleGravityAffector.h"
#include "engine/scene/CParticleRotationAffector.h"
#include "engine/scene/CParticleSizeAffector.h"
#include "engine/scene/CParticleSpinAffector.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;
using test::Ref;

namespace
{

const video::SColor AffectorWhite(255, 255, 255, 255);

//! A particle born at birth, living life milliseconds, white, rising at 0.03.
SParticle particle(u32 birth = 1000, u32 life = 3000)
{
    SParticle p;
    p.pos.set(10, 0, 0);
    p.vector = p.startVector = vector3df(0, 0.03f, 0);
    p.startTime = birth;
    p.endTime = birth + life;
    p.color = p.startColor = AffectorWhite;
    return p;
}

// Resetting the global generator on both sides keeps the draws repeatable and does not pass a
// changed state on to other tests.
struct AffectorTest : ::testing::Test
{
    void SetUp() override { os::Randomizer::reset(); }
    void TearDown() override { os::Randomizer::reset(); }
};

} // namespace

TEST_F(AffectorTest, EachKindChangesItsPartOfTheParticleOverTime)
{
    struct Case
    {
        const char* Name;
        // A factory rather than an instance, so that each case starts with a fresh affector whose
        // clock has not run.
        std::function<IParticleAffector*()> Make;
        //! Passes at these times over one particle born at 1000 living 3000 ms.
        std::vector<u32> Times;
        std::function<void(const SParticle&)> Check;
    };
    // The particle lives from 1000 to 4000. Fade-out at 3500 has 500 of its 1000 ms left, so 255 ·
    // 0.5 = 127.5 is cut to 127. Gravity at 1500 is halfway from 0.03 to -0.03, which is 0.
    // Rotation by 90 degrees a second takes the offset (5, 0, 0) from the pivot to (0, 0, 5),
    // hence (5, 0, 5). Size at 3750 has 250 of its 500 fading ms left, so 10 · 0.5 = 5. Spin at
    // age 250 of 1000 is a quarter of 2π.
    const Case cases[] = {
        {"fade-out leaves a particle 2000 ms from its end alone",
         [] { return new CParticleFadeOutAffector(video::SColor(0, 0, 0, 0), 1000); },
         {2000},
         [](const SParticle& p) { EXPECT_EQ(p.color, AffectorWhite); }},
        {"fade-out halfway gives 127 in every channel",
         [] { return new CParticleFadeOutAffector(video::SColor(0, 0, 0, 0), 1000); },
         {3500},
         [](const SParticle& p) { EXPECT_EQ(p.color, video::SColor(127, 127, 127, 127)); }},
        {"fade-out at the end gives the target",
         [] { return new CParticleFadeOutAffector(video::SColor(0, 0, 0, 0), 1000); },
         {4000},
         [](const SParticle& p) { EXPECT_EQ(p.color, video::SColor(0, 0, 0, 0)); }},
        {"fade-out time 0 counts as 1",
         [] { return new CParticleFadeOutAffector(video::SColor(0, 10, 20, 30), 0); },
         {4000},
         [](const SParticle& p) { EXPECT_EQ(p.color, video::SColor(0, 10, 20, 30)); }},
        {"gravity at age 0 keeps the start velocity",
         [] { return new CParticleGravityAffector(vector3df(0, -0.03f, 0), 1000); },
         {1000},
         [](const SParticle& p) { EXPECT_EQ(p.vector, vector3df(0, 0.03f, 0)); }},
        {"gravity halfway cancels it",
         [] { return new CParticleGravityAffector(vector3df(0, -0.03f, 0), 1000); },
         {1500},
         [](const SParticle& p) { EXPECT_EQ(p.vector, vector3df(0, 0, 0)); }},
        {"gravity after its time is the gravity",
         [] { return new CParticleGravityAffector(vector3df(0, -0.03f, 0), 1000); },
         {3000},
         [](const SParticle& p) { EXPECT_EQ(p.vector, vector3df(0, -0.03f, 0)); }},
        {"gravity of time 0 is the gravity at once",
         [] { return new CParticleGravityAffector(vector3df(0, -0.03f, 0), 0); },
         {1000},
         [](const SParticle& p) { EXPECT_EQ(p.vector, vector3df(0, -0.03f, 0)); }},
        {"attraction's first pass only starts its clock",
         [] { return new CParticleAttractionAffector(vector3df(0, 0, 0), 10); },
         {1000},
         [](const SParticle& p) { EXPECT_EQ(p.pos, vector3df(10, 0, 0)); }},
        {"attraction moves speed x seconds towards the point",
         [] { return new CParticleAttractionAffector(vector3df(0, 0, 0), 10); },
         {1000, 1500},
         [](const SParticle& p) { EXPECT_EQ(p.pos, vector3df(5, 0, 0)); }},
        {"repulsion on X only, with a backward clock a step of 0",
         [] {
             // The direction away from (0, 10, 0) is (10, -10, 0), about (0.707, -0.707, 0) at
             // unit length, and only its X part is applied. The pass at 1500 moves nothing but
             // sets the clock back, so the pass at 2500 covers one second and adds 10 · 0.707 to x
             // = 10. Had the clock stayed at 2000, the step would be half as long.
             return new CParticleAttractionAffector(vector3df(0, 10, 0), 10, false, true, false,
                                                    false);
         },
         {2000, 1500, 2500},
         [](const SParticle& p) {
             EXPECT_TRUE(p.pos.equals(vector3df(10 + 10 * std::sqrt(0.5f), 0, 0), 1e-5f));
         }},
        {"rotation turns 90 degrees about the pivot after a second",
         [] { return new CParticleRotationAffector(vector3df(0, 90, 0), vector3df(5, 0, 0)); },
         {1000, 2000},
         [](const SParticle& p) { EXPECT_EQ(p.pos, vector3df(5, 0, 5)); }},
        {"rotation with a backward clock turns nothing",
         [] { return new CParticleRotationAffector(vector3df(0, 90, 0), vector3df(5, 0, 0)); },
         {2000, 1000},
         [](const SParticle& p) { EXPECT_EQ(p.pos, vector3df(10, 0, 0)); }},
        {"size 0 at birth",
         [] { return new CParticleSizeAffector(10, 0, 1000, 500); },
         {1000},
         [](const SParticle& p) { EXPECT_EQ(p.size, 0.0f); }},
        {"size half grown at 500",
         [] { return new CParticleSizeAffector(10, 0, 1000, 500); },
         {1500},
         [](const SParticle& p) { EXPECT_EQ(p.size, 5.0f); }},
        {"size full between growing and fading",
         [] { return new CParticleSizeAffector(10, 0, 1000, 500); },
         {3400},
         [](const SParticle& p) { EXPECT_EQ(p.size, 10.0f); }},
        {"size half faded 250 before the end",
         [] { return new CParticleSizeAffector(10, 0, 1000, 500); },
         {3750},
         [](const SParticle& p) { EXPECT_EQ(p.size, 5.0f); }},
        {"spin a quarter turn at age 250",
         [] { return new CParticleSpinAffector(1000, 0); },
         {1250},
         [](const SParticle& p) { EXPECT_FLOAT_EQ(p.spinAngle, core::PI / 2); }},
        {"spin back at 0 after a whole turn",
         [] { return new CParticleSpinAffector(1000, 0); },
         {2000},
         [](const SParticle& p) { EXPECT_EQ(p.spinAngle, 0.0f); }},
        {"spin time 0 becomes 1000",
         [] { return new CParticleSpinAffector(0, 0); },
         {1500},
         [](const SParticle& p) { EXPECT_FLOAT_EQ(p.spinAngle, core::PI); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Ref<IParticleAffector> affector(c.Make());
        // The same particle goes through the passes in turn, so a later time builds on what
        // earlier ones left.
        SParticle p = particle();
        for (u32 now : c.Times)
            affector->affect(now, &p, 1);
        c.Check(p);
    }
}

TEST_F(AffectorTest, VariationsDrawAtBirthAndBelowAHundredthDrawNothing)
{
    // The threshold is 0.01, so 0, 0.009 and the negative value draw nothing. 3e9 is more than a
    // signed 32-bit integer can hold and still has to give a variation that is not negative.
    const struct
    {
        f32 Variation;
        bool Draws;
    } cases[] = {{0.0f, false}, {0.009f, false}, {-5.0f, false}, {50.0f, true}, {3e9f, true}};
    for (const auto& c : cases) {
        for (bool spin : {false, true}) {
            os::Randomizer::reset();
            Ref<IParticleAffector> affector(
                spin ? static_cast<IParticleAffector*>(new CParticleSpinAffector(1000, c.Variation))
                     : new CParticleSizeAffector(10, c.Variation, 0, 0));
            // Born at 1000 and affected at 1000, the whole group counts as newborn in this pass.
            std::vector<SParticle> group(20, particle());
            affector->affect(1000, group.data(), static_cast<u32>(group.size()));
            // The next random number reveals how many were used: it must equal the one that
            // follows exactly 20 draws, or the first after a reset when nothing should be drawn.
            const s32 next = os::Randomizer::rand();
            os::Randomizer::reset();
            // Exactly one random number a particle born now, or none at all.
            if (c.Draws)
                for (size_t i = 0; i < group.size(); ++i)
                    os::Randomizer::rand();
            EXPECT_EQ(next, os::Randomizer::rand()) << c.Variation << spin;
            for (const SParticle& p : group) {
                const f32 drawn = spin ? p.spinVariation : p.sizeVariation;
                EXPECT_GE(drawn, 0.0f);
                if (!c.Draws) {
                    EXPECT_EQ(drawn, 0.0f);
                }
                if (c.Variation == 50.0f) {
                    EXPECT_LT(drawn, 50.0f);
                }
            }
        }
    }
    // A particle born earlier keeps what it drew.
    Ref<CParticleSizeAffector> size(new CParticleSizeAffector(10, 50, 0, 0));
    SParticle old = particle();
    old.sizeVariation = 20.0f;
    size->affect(1500, &old, 1);
    EXPECT_EQ(old.sizeVariation, 20.0f);
    // The variation takes off a percentage: 10 less 20 percent is 8. With growing and fading times
    // of 0, age plays no part.
    EXPECT_FLOAT_EQ(old.size, 8.0f);
}

TEST_F(AffectorTest, DisabledAffectorsChangeNothingButTheirClocksRun)
{
    Ref<CParticleAttractionAffector> attract(new CParticleAttractionAffector(vector3df(), 10));
    SParticle p = particle();
    attract->setEnabled(false);
    attract->affect(1000, &p, 1);
    attract->affect(1500, &p, 1);
    EXPECT_EQ(p.pos, vector3df(10, 0, 0));
    attract->setEnabled(true);
    // The disabled pass at 1500 still moved the clock on, so this step covers half a second and 5
    // units. A clock left at 1000 would give a full second and bring the particle to 0.
    attract->affect(2000, &p, 1);
    EXPECT_EQ(p.pos, vector3df(5, 0, 0));
    // A count of 0 must be accepted with no array behind it.
    attract->affect(3000, nullptr, 0);
}

TEST_F(AffectorTest, AttributesAreReadInOrderUpToTheFirstMissingOne)
{
    Ref<CParticleGravityAffector> gravity(new CParticleGravityAffector(vector3df(1, 2, 3), 250));
    Ref<CParticleFadeOutAffector> fade(new CParticleFadeOutAffector(video::SColor(1, 2, 3, 4), 75));
    Ref<CParticleSizeAffector> size(new CParticleSizeAffector(4, 5, 6, 7));
    Ref<CParticleSpinAffector> spin(new CParticleSpinAffector(900, 3));
    Ref<io::CAttributes> out(new io::CAttributes(nullptr));
    // Takes index 0, so the readers below have to start at 1, and one that ignored its start index
    // would fail.
    out->addInt("Before", 0);
    for (IParticleAffector* a : std::initializer_list<IParticleAffector*>{gravity.get(), fade.get(),
                                                                          size.get(), spin.get()})
        a->serializeAttributes(out.get());
    // One entry before, then two for gravity, two for fade-out, four for size and two for spin.
    ASSERT_EQ(out->getAttributeCount(), 11u);

    Ref<CParticleGravityAffector> g(new CParticleGravityAffector());
    Ref<CParticleFadeOutAffector> f(new CParticleFadeOutAffector());
    Ref<CParticleSizeAffector> s(new CParticleSizeAffector());
    Ref<CParticleSpinAffector> p(new CParticleSpinAffector());
    // Each call returns the index after the last attribute it read, which is where the next
    // affector starts: 1, 3, 5, 9 and finally 11. The reading order therefore has to match the
    // writing order.
    EXPECT_EQ(g->deserializeAttributes(1, out.get()), 3);
    EXPECT_EQ(f->deserializeAttributes(3, out.get()), 5);
    EXPECT_EQ(s->deserializeAttributes(5, out.get()), 9);
    EXPECT_EQ(p->deserializeAttributes(9, out.get()), 11);
    EXPECT_EQ(g->getGravity(), vector3df(1, 2, 3));
    EXPECT_EQ(g->getTimeForceLost(), 250.0f);
    EXPECT_EQ(f->getTargetColor(), video::SColor(1, 2, 3, 4));
    EXPECT_EQ(f->getFadeOutTime(), 75.0f);
    EXPECT_EQ(s->getFadeForTime(), 7.0f);
    EXPECT_EQ(p->getSpinTime(), 900.0f);
    EXPECT_EQ(p->getVariation(), 3.0f);

    // A gravity whose time is missing reads only the vector; a wrong name stops at once.
    Ref<io::CAttributes> partial(new io::CAttributes(nullptr));
    partial->addVector3d("Gravity", vector3df(0, -1, 0));
    partial->addFloat("Other", 3);
    EXPECT_EQ(g->deserializeAttributes(0, partial.get()), 1);
    EXPECT_EQ(g->getGravity(), vector3df(0, -1, 0));
    EXPECT_EQ(f->deserializeAttributes(0, partial.get()), 0);
    // A start index beyond the two entries comes back unchanged.
    EXPECT_EQ(g->deserializeAttributes(5, partial.get()), 5);

    // Setters: a fade-out time of 0 stores 1, a spin time keeps its whole part.
    f->setFadeOutTime(0);
    EXPECT_EQ(f->getFadeOutTime(), 1.0f);
    p->setSpinTime(-4.0f);
    // The setter turns a negative time into 0 and keeps it, unlike the constructor, which replaces
    // 0 by 1000.
    EXPECT_EQ(p->getSpinTime(), 0.0f);
    p->setSpinTime(12.75f);
    EXPECT_EQ(p->getSpinTime(), 12.0f);
    p->setSpinTime(1e20f);
    // 1e20 is far beyond a 32-bit integer; the stored time has to end up large instead of wrapping
    // to some small value.
    EXPECT_GT(p->getSpinTime(), 4e9f);
}
