/*
 * Checks how many particles the emitters give for a span of time, where and how those particles
 * start, and how emitter settings come back after being written to attributes. The helper emit
 * makes one call and copies the output into a vector, so the tests compare plain values. Exact
 * expectations rest on the engine's shared random source, which the fixture resets around its
 * tests and some tests reset again before a replay. Emitters save up time between calls, so a case
 * with several steps keeps one emitter and feeds it rising times. A Ref takes over the reference
 * that new creates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/io/CAttributes.h"
#include "engine/os.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CParticleAnimatedMeshSceneNodeEmitter.h"
#include "engine/scene/CParticleBoxEmitter.h"
#include "engine/scene/CParticleCylinderEmitter.h"
#include "engine/scene/CParticleMeshEmitter.h"
#include "engine/scene/CParticlePointEmitter.h"
#include "engine/scene/CParticleRingEmitter.h"
#include "engine/scene/CParticleSphereEmitter.h"
#include "engine/scene/SParticle.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using core::aabbox3df;
using core::vector3df;
using test::Ref;

namespace
{

const video::SColor Black(255, 0, 0, 0);
const video::SColor EmitterWhite(255, 255, 255, 255);
const vector3df Up(0, 0.03f, 0);

//! Each test starts the engine's random source from its first seed.
struct EmitterTest : ::testing::Test
{
    void SetUp() override { os::Randomizer::reset(); }
    void TearDown() override { os::Randomizer::reset(); }
};

// Calls the emitter once with the absolute time now and with step, the milliseconds since the call
// before. The result is a copy, so it stays valid whatever later happens to the emitter's array.
// The pointer out is read only for a positive count and may stay null when nothing was emitted.
std::vector<SParticle> emit(IParticleEmitter* emitter, u32 now, u32 step)
{
    SParticle* out = nullptr;
    const s32 count = emitter->emitt(now, step, out);
    return count > 0 ? std::vector<SParticle>(out, out + count) : std::vector<SParticle>();
}

// Returns a new emitter whose one reference belongs to the caller. With the default angle of 0 the
// velocity stays exactly Up, and equal rates make the amount independent of the random source.
CParticleBoxEmitter* boxEmitter(const aabbox3df& box, u32 minRate, u32 maxRate, s32 maxAngle = 0,
                                u32 minLife = 2000, u32 maxLife = 4000)
{
    return new CParticleBoxEmitter(box, Up, minRate, maxRate, Black, EmitterWhite, minLife, maxLife,
                                   maxAngle);
}

bool isWhole(f32 v)
{
    return v == std::floor(v);
}

//! A mesh of three buffers of 4, 2 and 0 vertices (positions x = buffer number).
SMesh* threeBuffers()
{
    SMesh* mesh = new SMesh;
    for (u32 b = 0; b < 3; ++b) {
        SMeshBuffer* buffer = new SMeshBuffer;
        // X carries the buffer number, so a particle's position tells which buffer it came from.
        // The normal has length 2 so that a velocity taken from it shows the divisor: 2 / 100 =
        // 0.02.
        for (u32 v = 0; v < (b == 0 ? 4u : b == 1 ? 2u : 0u); ++v)
            buffer->Vertices.push_back(video::S3DVertex(vector3df(static_cast<f32>(b), v, 0),
                                                        vector3df(0, 2, 0), EmitterWhite,
                                                        core::vector2df(0, 0)));
        mesh->addMeshBuffer(buffer);
        // The mesh holds its own reference by now, so the one from new is given up and the buffer
        // lives on with the mesh.
        buffer->drop();
    }
    return mesh;
}

} // namespace

TEST_F(EmitterTest, RatesIntervalsAndCapsDecideTheAmount)
{
    struct Case
    {
        const char* Name;
        u32 MinRate, MaxRate;
        // Milliseconds per call, paired by index with Counts; all steps of a case go to the same
        // emitter.
        std::vector<u32> Steps;
        std::vector<size_t> Counts;
    };
    // At 5 a second a particle is due every 200 ms. After 200 saved ms there is still none, since
    // the interval has to be exceeded; at 300 ms the 1.5 intervals round to 2 and the saved time
    // starts over, so the next 100 ms gives 0. In the second case 10000 ms would be 100 intervals,
    // but a call is capped at twice the maximum rate, 20. In the third, 150 ms is again 1.5
    // intervals and gives 2.
    const Case cases[] = {
        {"5 a second every 100 ms: 0, 0, then 2", 5, 5, {100, 100, 100, 100}, {0, 0, 2, 0}},
        {"10 a second after 10 s: twice the rate", 10, 10, {10000}, {20}},
        {"a maximum below the minimum counts as the minimum", 10, 4, {10000, 150}, {20, 2}},
        {"no burst passes 16250", 100000, 100000, {1000}, {16250}},
        {"rate 0 emits nothing", 0, 0, {100000}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Ref<CParticleBoxEmitter> emitter(
            boxEmitter(aabbox3df(0, 0, 0, 1, 1, 1), c.MinRate, c.MaxRate));
        u32 now = 1000;
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            now += c.Steps[i];
            EXPECT_EQ(emit(emitter.get(), now, c.Steps[i]).size(), c.Counts[i]) << i;
        }
    }

    // The point emitter never gives more than one, at its origin.
    Ref<CParticlePointEmitter> point(
        new CParticlePointEmitter(Up, 10, 10, Black, EmitterWhite, 100, 100, 0));
    // The box emitter gives 20 for this same rate and step; here the amount is cut to 1. Equal
    // lifetimes of 100 fix the end at 20000 + 100.
    const std::vector<SParticle> one = emit(point.get(), 20000, 10000);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].pos, vector3df(0, 0, 0));
    EXPECT_EQ(one[0].vector, Up);
    EXPECT_EQ(one[0].startVector, Up);
    EXPECT_EQ(one[0].endTime, 20100u);
    // The earlier call used up the saved time, and 10 ms is far below the 100 ms interval.
    EXPECT_EQ(emit(point.get(), 20010, 10).size(), 0u);
}

TEST_F(EmitterTest, ParticlesTakePositionLifeAndColourInTheOrderOfTheRandomNumbers)
{
    Ref<CParticleBoxEmitter> emitter(
        boxEmitter(aabbox3df(-10, 0, -10, 5, 30, 10), 10, 10, 0, 2000, 4000));
    // Equal rates and an angle of 0 draw no random numbers; otherwise the replay below would be
    // out of step from the start.
    const std::vector<SParticle> got = emit(emitter.get(), 5000, 1000);
    ASSERT_EQ(got.size(), 10u);

    os::Randomizer::reset();
    // The replay draws five numbers a particle, so one draw more or less in the emitter would
    // shift all that follow. x, y and z are separate declarators because those are evaluated left
    // to right, while calls written as constructor arguments could run in another order and swap
    // the axes.
    for (const SParticle& p : got) {
        // Position x, y, z, then the lifetime, then the colour.
        const s32 x = os::Randomizer::rand(), y = os::Randomizer::rand(),
                  z = os::Randomizer::rand();
        // The divisors are the box's extents: a draw of 47 gives X = -10 + 2 = -8. A remainder
        // stays below its divisor, so the upper faces are not reached.
        EXPECT_EQ(p.pos, vector3df(-10 + std::fmod(static_cast<f32>(x), 15.0f),
                                   std::fmod(static_cast<f32>(y), 30.0f),
                                   -10 + std::fmod(static_cast<f32>(z), 20.0f)));
        // The span is 4000 - 2000, so lifetimes run from 2000 to 3999 ms and the maximum itself is
        // left out.
        EXPECT_EQ(p.endTime, 5000u + 2000u + static_cast<u32>(os::Randomizer::rand()) % 2000u);
        // The draw modulo 100 moves the colour from white towards black: 0 gives 255 and 25 gives
        // 191. Even 99 leaves a grey of 2, which is why no particle is quite Black.
        const u32 grey =
            static_cast<u32>(255.0f * (1.0f - (os::Randomizer::rand() % 100) / 100.0f));
        EXPECT_EQ(p.color, video::SColor(255, grey, grey, grey));
        EXPECT_EQ(p.startColor, p.color);
        EXPECT_EQ(p.startTime, 5000u);
        // Whole random numbers reduced by whole extents and added to whole corners leave no
        // fraction.
        EXPECT_TRUE(isWhole(p.pos.X) && isWhole(p.pos.Y) && isWhole(p.pos.Z));
        EXPECT_NE(p.color, Black);
        EXPECT_EQ(p.size, 0.0f);
        EXPECT_EQ(p.spinAngle, 0.0f);
    }
}

TEST_F(EmitterTest, ShapesPlaceTheirParticlesAndZeroExtentsGiveNoOffset)
{
    struct Case
    {
        const char* Name;
        std::function<IParticleEmitter*()> Make;
        std::function<void(const SParticle&)> Check;
    };
    const vector3df centre(1, 2, 3);
    // The zero dimensions matter because std::fmod by 0 gives NaN, which compares equal to
    // nothing. A dimension of 0 must add no offset, leaving the particle on the face, centre or
    // radius. Capturing centre by reference is fine as the lambdas run within this test.
    const Case cases[] = {
        {"a box of zero extent on X and Z keeps those coordinates",
         [] { return boxEmitter(aabbox3df(4, 0, 6, 4, 10, 6), 10, 10); },
         [](const SParticle& p) {
             EXPECT_EQ(p.pos.X, 4.0f);
             EXPECT_EQ(p.pos.Z, 6.0f);
         }},
        {"a sphere starts within sqrt(3) radius of its centre",
         [&] {
             return new CParticleSphereEmitter(centre, 2.0f, Up, 10, 10, Black, EmitterWhite, 10,
                                               10, 0);
         },
         [&](const SParticle& p) { EXPECT_LE(p.pos.getDistanceFrom(centre), 2.0f * 1.7321f); }},
        {"a sphere of radius 0 starts at its centre",
         [&] {
             return new CParticleSphereEmitter(centre, 0.0f, Up, 10, 10, Black, EmitterWhite, 10,
                                               10, 0);
         },
         [&](const SParticle& p) { EXPECT_TRUE(p.pos.equals(centre, 1e-5f)); }},
        {"a cylinder outline lies sqrt(2) radius from its line, moved along the normal",
         [&] {
             return new CParticleCylinderEmitter(centre, 2.0f, vector3df(0, 1, 0), 5.0f, true, Up,
                                                 10, 10, Black, EmitterWhite, 10, 10, 0);
         },
         [&](const SParticle& p) {
             // Y is left out to measure the distance from the axis alone: radius 2 gives 2 ×
             // 1.4142 = 2.828. Along the axis the offset stays below 5, so Y runs from 2 to just
             // under 7.
             const vector3df flat(p.pos.X - centre.X, 0, p.pos.Z - centre.Z);
             EXPECT_NEAR(flat.getLength(), 2.0f * std::sqrt(2.0f), 1e-4f);
             EXPECT_GE(p.pos.Y, centre.Y);
             EXPECT_LT(p.pos.Y, centre.Y + 5.0f);
         }},
        {"a cylinder of length 0 and radius 0 stays at its centre",
         [&] {
             return new CParticleCylinderEmitter(centre, 0.0f, vector3df(0, 1, 0), 0.0f, false, Up,
                                                 10, 10, Black, EmitterWhite, 10, 10, 0);
         },
         [&](const SParticle& p) { EXPECT_TRUE(p.pos.equals(centre, 1e-5f)); }},
        {"a ring keeps within half its thickness of its radius, in the XZ plane",
         [&] {
             return new CParticleRingEmitter(centre, 3.0f, 1.0f, Up, 10, 10, Black, EmitterWhite,
                                             10, 10, 0);
         },
         [&](const SParticle& p) {
             // Dividing by sqrt(2) turns the distance in the plane back into the emitter's radius;
             // a radius of 3 with thickness 1 allows 2.5 to 3.5, plus a little for float rounding.
             const f32 r =
                 vector3df(p.pos.X - centre.X, 0, p.pos.Z - centre.Z).getLength() / std::sqrt(2.0f);
             EXPECT_GE(r, 2.5f - 1e-4f);
             EXPECT_LE(r, 3.5f + 1e-4f);
             EXPECT_EQ(p.pos.Y, centre.Y);
         }},
        {"a ring of thickness 0 lies on its radius",
         [&] {
             return new CParticleRingEmitter(centre, 3.0f, 0.0f, Up, 10, 10, Black, EmitterWhite,
                                             10, 10, 0);
         },
         [&](const SParticle& p) {
             EXPECT_NEAR(vector3df(p.pos.X - centre.X, 0, p.pos.Z - centre.Z).getLength(),
                         3.0f * std::sqrt(2.0f), 1e-4f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Ref<IParticleEmitter> emitter(c.Make());
        const std::vector<SParticle> got = emit(emitter.get(), 2000, 1000);
        // The amount is demanded first, as an empty result would let the checks pass without
        // running.
        ASSERT_EQ(got.size(), 10u);
        for (const SParticle& p : got)
            c.Check(p);
    }
}

TEST_F(EmitterTest, TheAngleTurnsTheVelocityByItsMagnitudeAtMostAFullTurn)
{
    const struct
    {
        // The last value is the smallest s32, whose magnitude does not fit an s32, so plain
        // negation would overflow. It is written as a subtraction because 2147483648 is too large
        // for an int literal.
        s32 MaxAngle;
    } cases[] = {{0}, {1}, {-1}, {400}, {-2147483647 - 1}};
    for (const auto& c : cases) {
        Ref<CParticleBoxEmitter> emitter(
            boxEmitter(aabbox3df(0, 0, 0, 1, 1, 1), 100, 100, c.MaxAngle));
        for (const SParticle& p : emit(emitter.get(), 2000, 1000)) {
            // A turn changes the direction only, so the length stays 0.03 at whatever angle.
            EXPECT_NEAR(p.vector.getLength(), Up.getLength(), 1e-6f) << c.MaxAngle;
            if (c.MaxAngle == 0) {
                EXPECT_EQ(p.vector, Up);
            }
        }
    }
    // With 1 (or -1) each of the three turns is by -1 or 0 degrees: never far from up.
    Ref<CParticleBoxEmitter> one(boxEmitter(aabbox3df(0, 0, 0, 1, 1, 1), 100, 100, -1));
    for (const SParticle& p : emit(one.get(), 2000, 1000)) {
        // Both vectors have the length of Up, so the dot product over its square is the cosine.
        // Two one-degree turns about perpendicular axes tilt by about sqrt(2) = 1.41 degrees,
        // which the limit of 1.5 admits.
        const f32 angle = std::acos(p.vector.dotProduct(Up) / (Up.getLength() * Up.getLength()));
        EXPECT_LE(angle * core::RADTODEG, 1.5f);
    }
}

TEST_F(EmitterTest, MeshEmittersPickBuffersAndVerticesAndRefuseWhatIsMissing)
{
    Ref<SMesh> mesh(threeBuffers());
    struct Case
    {
        const char* Name;
        IMesh* Mesh;
        s32 Buffer;
        bool Every;
        f32 Modifier;
        size_t Count;
    };
    // At 10 a second, 1000 ms makes 10 rounds. With Every set a round gives one particle per
    // vertex, (4 + 2 + 0) × 10 = 60, so the buffer number 0 does not limit it. The first case's
    // Count is not compared, as its amount depends on the random picks.
    const Case cases[] = {
        {"a random buffer a particle; the empty one yields nothing", mesh.get(), -1, false, 100, 0},
        {"buffer 1 only", mesh.get(), 1, false, 100, 10},
        {"a buffer past the count yields nothing", mesh.get(), 7, false, 100, 0},
        {"every vertex of every buffer, each round", mesh.get(), 0, true, 100, 60},
        {"no mesh yields nothing", nullptr, -1, false, 100, 0},
        {"a modifier of 0 counts as 1", mesh.get(), 1, false, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Keeps the random picks of a case independent of the cases run before it.
        os::Randomizer::reset();
        Ref<CParticleMeshEmitter> emitter(new CParticleMeshEmitter(c.Mesh, true, Up, c.Modifier,
                                                                   c.Buffer, c.Every, 10, 10, Black,
                                                                   EmitterWhite, 100, 100, 0));
        const std::vector<SParticle> got = emit(emitter.get(), 2000, 1000);
        if (c.Buffer < 0 && c.Mesh) {
            // About two thirds land in buffers with vertices.
            EXPECT_GT(got.size(), 0u);
            EXPECT_LT(got.size(), 10u);
        } else {
            EXPECT_EQ(got.size(), c.Count);
        }
        for (const SParticle& p : got) {
            EXPECT_LT(p.pos.X, 2.0f);
            const f32 divisor = c.Modifier != 0.0f ? c.Modifier : 1.0f;
            // The velocity is the vertex normal over the modifier: (0, 2, 0) / 100 gives 0.02
            // upwards, while a modifier of 0 leaves the full 2.
            EXPECT_EQ(p.vector, vector3df(0, 2.0f / divisor, 0));
        }
    }

    // The mesh is held by the emitter.
    Ref<SMesh> held(threeBuffers());
    const s32 before = held->getReferenceCount();
    {
        Ref<CParticleMeshEmitter> emitter(new CParticleMeshEmitter(
            held.get(), false, Up, 1, 0, true, 1, 1, Black, EmitterWhite, 1, 1, 0));
        EXPECT_EQ(held->getReferenceCount(), before + 1);
        EXPECT_EQ(emitter->getMesh(), held.get());
    }
    EXPECT_EQ(held->getReferenceCount(), before);
}

TEST_F(EmitterTest, EveryVertexModeMultipliesTheAmountUpTo16250)
{
    Ref<SMesh> floor(test::floorMesh(9, 9, 1.0f, 0.0f));
    ASSERT_EQ(floor->getMeshBuffer(0)->getVertexCount(), 100u);
    Ref<CParticleMeshEmitter> emitter(new CParticleMeshEmitter(floor.get(), false, Up, 1, 0, true,
                                                               1, 1, Black, EmitterWhite, 1, 1, 0));
    // Five rounds are due, cut to twice the rate, 2; times 100 vertices that is 200.
    EXPECT_EQ(emit(emitter.get(), 5000, 5000).size(), 200u);

    Ref<CParticleMeshEmitter> many(new CParticleMeshEmitter(
        floor.get(), false, Up, 1, 0, true, 1000, 1000, Black, EmitterWhite, 1, 1, 0));
    // 5000 rounds are cut to 2000, and 2000 × 100 = 200000 is then cut again, so the limit applies
    // to the product.
    EXPECT_EQ(emit(many.get(), 5000, 5000).size(), 16250u);
}

TEST_F(EmitterTest, PointAndBoxAttributesRoundTripWithCorrections)
{
    Ref<CParticleBoxEmitter> box(boxEmitter(aabbox3df(0, 0, 0, 10, 2, 4), 3, 7, 12, 100, 200));
    Ref<io::CAttributes> attributes(new io::CAttributes(nullptr));
    box->serializeAttributes(attributes.get());
    const char* names[] = {"Box",
                           "Direction",
                           "MinParticlesPerSecond",
                           "MaxParticlesPerSecond",
                           "MinStartColor",
                           "MaxStartColor",
                           "MinLifeTime",
                           "MaxLifeTime",
                           "MaxAngleDegrees"};
    ASSERT_EQ(attributes->getAttributeCount(), 9u);
    for (u32 i = 0; i < 9; ++i)
        EXPECT_STREQ(attributes->getAttributeName(static_cast<s32>(i)), names[i]);

    Ref<CParticleBoxEmitter> read(boxEmitter(aabbox3df(), 1, 1));
    // The result matches the index of MaxAngleDegrees, last of the nine. The sets built by hand
    // below leave that name out and get -1.
    EXPECT_EQ(read->deserializeAttributes(0, attributes.get()), 8);
    // Only the extents 10, 2 and 4 survive the trip, so the box comes back centred on the origin.
    EXPECT_EQ(read->getBox(), aabbox3df(-5, -1, -2, 5, 1, 2));
    EXPECT_EQ(read->getMinParticlesPerSecond(), 3u);
    EXPECT_EQ(read->getMaxParticlesPerSecond(), 7u);
    EXPECT_EQ(read->getMaxAngleDegrees(), 12);
    EXPECT_EQ(read->getMaxLifeTime(), 200u);

    struct Case
    {
        s32 MinRate, MaxRate, MinLife, MaxLife;
        u32 ReadMinRate, ReadMaxRate, ReadMinLife, ReadMaxLife;
    };
    // A minimum rate of 0 becomes 1 and a maximum of 500 becomes 200. When the bounds are
    // reversed, rates take the lower value (50 and 20 read as 20 and 20), whereas lifetimes take
    // the minimum (3000 and 1000 read as 3000 and 3000).
    const Case cases[] = {
        {0, 500, 3000, 1000, 1, 200, 3000, 3000},
        {50, 20, 10, 20, 20, 20, 10, 20},
        {0, 0, 0, 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Ref<io::CAttributes> in(new io::CAttributes(nullptr));
        in->addVector3d("Direction", vector3df(0, 0, 0));
        in->addInt("MinParticlesPerSecond", c.MinRate);
        in->addInt("MaxParticlesPerSecond", c.MaxRate);
        in->addInt("MinLifeTime", c.MinLife);
        in->addInt("MaxLifeTime", c.MaxLife);
        Ref<CParticlePointEmitter> point(new CParticlePointEmitter());
        EXPECT_EQ(point->deserializeAttributes(0, in.get()), -1);
        EXPECT_EQ(point->getDirection(), vector3df(0, 0.01f, 0));
        EXPECT_EQ(point->getMinParticlesPerSecond(), c.ReadMinRate);
        EXPECT_EQ(point->getMaxParticlesPerSecond(), c.ReadMaxRate);
        EXPECT_EQ(point->getMinLifeTime(), c.ReadMinLife);
        EXPECT_EQ(point->getMaxLifeTime(), c.ReadMaxLife);
    }
    // A box read without "Box" spans -1 to 1.
    Ref<io::CAttributes> bare(new io::CAttributes(nullptr));
    // The emitter still has the box read above, so this also shows that a missing entry replaces
    // the old box.
    read->deserializeAttributes(0, bare.get());
    EXPECT_EQ(read->getBox(), aabbox3df(-1, -1, -1, 1, 1, 1));
}

TEST(ParticleTypeNames, IndexSevenOfBothTablesIsTheEnd)
{
    // The count doubles as the index of the null entry that ends the table, so a new type needs
    // its name placed before that entry.
    EXPECT_EQ(ParticleEmitterTypeNames[EPET_COUNT], nullptr);
    EXPECT_EQ(ParticleAffectorTypeNames[EPAT_COUNT], nullptr);
    EXPECT_EQ(EPET_COUNT, 7);
    EXPECT_STREQ(ParticleEmitterTypeNames[EPET_SPHERE], "Sphere");
    EXPECT_STREQ(ParticleAffectorTypeNames[EPAT_NONE], "None");
    // This name differs from its enumerator, so code that looks up the affector by text has to use
    // "Size".
    EXPECT_STREQ(ParticleAffectorTypeNames[EPAT_SCALE], "Size");
}
