/*
 * Checks how the colour model turns a particle's age into an animation time, and that time into a
 * texture matrix or a colour. Two builders make small animations in code, an AnimationImage wraps
 * them, and its entry becomes a track parameter of a freshly made system. Most tests then call the
 * model directly on one particle. The last one runs whole systems, because it concerns the order
 * in which random numbers are drawn.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/engine/collada/AnimationTestUtil.h"
#include "tests/engine/ps/PSTestUtil.h"

using namespace viz;
using test::parameter;
namespace bdae = tools::bdae;

namespace
{

typedef ps::PColorModel<ps::SParticle> ColorModel;

// Stepped texture-transform channels of "fx": u offset 0.5 from 0 ms and
// 0.25 from 1000 ms, rotation 0 then π/2 at 1000 ms, a channel without keys
// and one whose sampler is missing.
bdae::SAnimation textureTransform()
{
    bdae::SAnimation a;
    const auto ints = bdae::SAnimationLibrary::words;
    const auto floats = bdae::CSceneWriter::floats;
    a.Sources = {{2, ints({0, 1000})},
                 {2, floats({0.5f, 0.25f})},
                 {2, ints({0, 1000})},
                 {2, floats({0.f, 1.5707964f})},
                 {0, {}},
                 {0, {}}};
    // The last two numbers of a sampler index Sources, times first and values second, so the third
    // sampler reads the two empty sources. Four channels face three samplers, which leaves 260
    // without one.
    a.Samplers = {{0, 0, 1}, {0, 2, 3}, {0, 4, 5}};
    a.Channels = {{"fx", 257}, {"fx", 259}, {"fx", 258}, {"fx", 260}};
    // The 0.125 expected in the matrix occurs only here, so it proves that the channel without
    // keys falls back to its base value.
    a.BaseValue = floats({0.f, 0.125f, 0.f, 1.f, 1.f});
    return a;
}

bdae::SAnimation redToBlue()
{
    bdae::SAnimation a =
        bdae::SAnimationLibrary::keyed("fx", 21, {0, 1000}, {255, 0, 0, 255, 0, 0, 255, 255});
    a.Channels[0].SubIndex = 255;
    return a;
}

} // namespace

TEST(PColorModel, TextureTransformsStepThroughTheirChannels)
{
    test::AnimationImage image(std::vector<bdae::SAnimation>{textureTransform()});
    std::unique_ptr<test::ParticleSystem> s = test::makeParticleSystem();
    ColorModel* model = dynamic_cast<ColorModel*>(s.get());
    parameter<collada::SAnimation>(*s, "TextureTransformTrack") = image[0];
    struct SCase
    {
        f32 Age;
        f32 Matrix[6];
    };
    // The matrix reads cos, -sin, u, sin, cos, v. At 0.5 s the second keys are not reached and u
    // stays 0.5, unblended; at 1 s both apply. A negative age holds the first keys.
    const std::vector<SCase> cases = {
        {0.5f, {1.f, 0.f, 0.5f, 0.f, 1.f, 0.125f}},
        {1.f, {0.f, -1.f, 0.25f, 1.f, 0.f, 0.125f}},
        {-3.f, {1.f, 0.f, 0.5f, 0.f, 1.f, 0.125f}},
    };
    for (const SCase& c : cases) {
        ps::SParticle p;
        p.Age = c.Age;
        p.Life = 10.f;
        model->applyPColor(&p, &p + 1);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(p.TextureMatrix[i], c.Matrix[i], 1e-6f) << "age " << c.Age << " m" << i;
    }
}

TEST(PColorModel, DiffuseTracksColourParticlesByTheirAnimationTime)
{
    test::AnimationImage image(std::vector<bdae::SAnimation>{redToBlue()});
    std::unique_ptr<test::ParticleSystem> s = test::makeParticleSystem();
    ColorModel* model = dynamic_cast<ColorModel*>(s.get());
    parameter<collada::SAnimation>(*s, "DiffuseColorTrack") = image[0];
    ps::SParticle p;
    // Age and offset add up to 500 ms, halfway between the keys, so red and blue both come to
    // 127.5; the tolerance of 1 accepts either rounding.
    p.Age = 0.25f;
    p.AnimOffset = 0.25f;
    p.Life = 2.f;
    model->applyPColor(&p, &p + 1);
    EXPECT_NEAR(p.Color.getRed(), 127.f, 1.f);
    EXPECT_NEAR(p.Color.getBlue(), 127.f, 1.f);
    EXPECT_EQ(p.Color.getGreen(), 0u);
}

TEST(PColorModel, KeyMappingScalesLivesOntoTheAnimationLength)
{
    std::unique_ptr<test::ParticleSystem> s = test::makeParticleSystem();
    ColorModel* model = dynamic_cast<ColorModel*>(s.get());
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    struct SCase
    {
        s32 Mapping;
        f32 Scale, Offset, Length, Age, Life;
        s32 Ms;
    };
    // Mapping 0 adds age and offset: 1 + 0.5 s is 1500 ms. Mapping 1 takes age / life * length *
    // scale + offset, so 1 / 4 * 2 * 2 gives 1000 ms, and a life of 0 leaves just the offset. The
    // last three rows pin the conversion to s32: NaN becomes 0, and values out of range stop at
    // the limits.
    const std::vector<SCase> cases = {
        {0, 1.f, 0.5f, 2.f, 1.f, 4.f, 1500},
        {1, 1.f, 0.5f, 2.f, 4.f, 4.f, 2500},
        {1, 2.f, 0.f, 2.f, 1.f, 4.f, 1000},
        {1, 1.f, 0.5f, 2.f, 1.f, 0.f, 500},
        {0, 1.f, nan, 0.f, 1.f, 1.f, 0},
        {0, 1.f, 1e12f, 0.f, 1.f, 1.f, 2147483647},
        {0, 1.f, -1e12f, 0.f, 1.f, 1.f, -2147483647 - 1},
    };
    for (const SCase& c : cases) {
        model->AnimKeyMappingType = c.Mapping;
        model->AnimScaleMultiplier = c.Scale;
        ps::SParticle p;
        p.AnimOffset = c.Offset;
        p.AnimLength = c.Length;
        p.Age = c.Age;
        p.Life = c.Life;
        EXPECT_EQ(ps::toMilliseconds(model->animationTime(p)), c.Ms)
            << c.Mapping << " " << c.Offset << " life " << c.Life;
    }
}

TEST(PColorModel, SpreadsAreDrawnOnlyWithATrack)
{
    test::AnimationImage image(std::vector<bdae::SAnimation>{redToBlue()});
    auto lives = [&](bool withTrack) {
        std::unique_ptr<test::ParticleSystem> s = test::makeParticleSystem();
        s->setParameter<f32>("BirthRate", 3.f);
        test::parameter<s32>(*s, "MaxParticles") = 0;
        s->setParameter<f32>("Life", 5.f);
        s->setParameter<f32>("LifeVariation", 1.f);
        s->setParameter<f32>("AnimOffset", 1.f);
        s->setParameter<f32>("AnimOffsetVariation", 0.5f);
        if (withTrack)
            parameter<collada::SAnimation>(*s, "DiffuseColorTrack") = image[0];
        s->restart();
        s->update(1.f);
        std::vector<f32> out;
        for (const ps::SParticle& p : s->Particles) {
            out.push_back(p.Life);
            EXPECT_EQ(p.AnimOffset != 0.f, withTrack);
        }
        return out;
    };
    // Both systems start from the same seed, so their lives differ only because the track makes
    // the offsets take draws.
    const std::vector<f32> plain = lives(false);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_NE(lives(true), plain) << "the offsets' draws come first";
}
