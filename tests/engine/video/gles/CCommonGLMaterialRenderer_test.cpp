/*
 * Sets built-in material types through their renderers and reads the outcome back from GL:
 * blending, alpha test, texture environment, generated coordinates and active unit. A renderer
 * gets the new material, the last one and a reset flag, and may skip work by comparing them. GL
 * state and the driver's texture environment cache live on between calls, so the order of set and
 * unset calls matters. To show that work was skipped, tests swap entries of platform::gl for
 * counters or alter state directly in GL.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/video/IMaterialRenderer.h"
#include "tests/support/GLDriverTest.h"
#include "tests/support/LogCapture.h"

using namespace viz;
using namespace viz::video;

namespace
{

class GLMaterialRenderers : public test::GLDriverTest
{
protected:
    void TearDown() override
    {
        // Driver may be null after a failed set-up. Otherwise it has to let go of Texture, a
        // member of this fixture, before the base fixture is torn down.
        if (Driver)
            Driver->disableTextures(0);
        GLDriverTest::TearDown();
    }

    IMaterialRenderer* renderer(s32 type)
    {
        return Driver->getMaterialRenderer(static_cast<u32>(type));
    }

    // Looks the renderer up by the new material's type. The renderer of the last type gets no
    // onUnsetMaterial call, so its state stays in GL unless the new one overwrites it.
    void set(const SMaterial& material, const SMaterial& last, bool reset)
    {
        renderer(material.MaterialType)->onSetMaterial(material, last, reset, Driver);
    }

    static SMaterial ofType(s32 type, f32 param1 = 0.f)
    {
        SMaterial m;
        m.MaterialType = type;
        m.Param1 = param1;
        return m;
    }

    // Counts the glTexEnvi and glTexEnvf calls made by action. The replacements swallow the calls,
    // so GL keeps its old environment meanwhile. Only lambdas without captures convert to plain
    // function pointers, which is why the counter is static.
    template <typename F> static int countTexEnvCalls(F action)
    {
        TexEnvCalls = 0;
        const auto realI = platform::gl.glTexEnvi;
        const auto realF = platform::gl.glTexEnvf;
        platform::gl.glTexEnvi = [](GLenum, GLenum, GLint) { ++TexEnvCalls; };
        platform::gl.glTexEnvf = [](GLenum, GLenum, GLfloat) { ++TexEnvCalls; };
        action();
        platform::gl.glTexEnvi = realI;
        platform::gl.glTexEnvf = realF;
        return TexEnvCalls;
    }

    static int TexEnvCalls;
    test::FakeGLTexture Texture;
};

int GLMaterialRenderers::TexEnvCalls = 0;

typedef std::vector<std::pair<GLenum, GLint>> TexEnvList;

TEST_F(GLMaterialRenderers, EachTypeSetsItsEnvironmentAndBlending)
{
    const struct
    {
        s32 Type;
        bool Blend;
        // Compared only when Blend is true, since GL keeps the factors of an earlier material
        // while blending is off.
        GLenum Src, Dst;
        bool AlphaTest;
        TexEnvList Unit0, Unit1;
        // One bit for each texture stage with generated coordinates: 0x1 is stage 0, as for the
        // sphere map, and 0x2 is stage 1, as for the reflection layers.
        u32 GeneratedStages;
        // The unit left active by the set call. The detail map sets up unit 1 and still ends on
        // unit 0, so this cannot be derived from the two lists.
        GLenum ActiveUnit;
    } cases[] = {
        {EMT_SOLID, false, 0, 0, false, {{GL_TEXTURE_ENV_MODE, GL_MODULATE}}, {}, 0, GL_TEXTURE0},
        {EMT_SOLID_2_LAYER,
         false,
         0,
         0,
         false,
         {},
         {{GL_TEXTURE_ENV_MODE, GL_COMBINE},
          {GL_COMBINE_RGB, GL_INTERPOLATE},
          {GL_COMBINE_ALPHA, GL_REPLACE},
          {GL_SRC0_ALPHA, GL_PRIMARY_COLOR},
          {GL_SRC0_RGB, GL_PREVIOUS},
          {GL_SRC1_RGB, GL_TEXTURE},
          {GL_SRC2_RGB, GL_PRIMARY_COLOR},
          {GL_OPERAND2_RGB, GL_SRC_ALPHA}},
         0,
         GL_TEXTURE1},
        {EMT_SOLID_2_LAYER_DECAL,
         false,
         0,
         0,
         false,
         {},
         {{GL_COMBINE_RGB, GL_INTERPOLATE},
          {GL_SRC0_RGB, GL_TEXTURE},
          {GL_SRC1_RGB, GL_PREVIOUS},
          {GL_SRC2_RGB, GL_TEXTURE}},
         0,
         GL_TEXTURE1},
        {EMT_LIGHTMAP_LIGHTING,
         false,
         0,
         0,
         false,
         {{GL_TEXTURE_ENV_MODE, GL_MODULATE}},
         {{GL_TEXTURE_ENV_MODE, GL_COMBINE},
          {GL_COMBINE_RGB, GL_MODULATE},
          {GL_COMBINE_ALPHA, GL_MODULATE},
          {GL_SRC0_ALPHA, GL_PREVIOUS},
          {GL_SRC1_ALPHA, GL_PREVIOUS}},
         0,
         GL_TEXTURE1},
        {EMT_LIGHTMAP_ADD,
         false,
         0,
         0,
         false,
         {{GL_TEXTURE_ENV_MODE, GL_REPLACE}},
         {{GL_COMBINE_RGB, GL_ADD_SIGNED}},
         0,
         GL_TEXTURE1},
        {EMT_DETAIL_MAP,
         false,
         0,
         0,
         false,
         {},
         {{GL_TEXTURE_ENV_MODE, GL_COMBINE}, {GL_COMBINE_RGB, GL_ADD_SIGNED}},
         0,
         GL_TEXTURE0},
        {EMT_SPHERE_MAP, false, 0, 0, false, {}, {}, 0x1, GL_TEXTURE0},
        {EMT_REFLECTION_2_LAYER,
         false,
         0,
         0,
         false,
         {},
         {{GL_TEXTURE_ENV_MODE, GL_COMBINE}, {GL_COMBINE_RGB, GL_ADD}},
         0x2,
         GL_TEXTURE1},
        {EMT_TRANSPARENT_ADD_COLOR,
         true,
         GL_SRC_ALPHA,
         GL_ONE,
         false,
         {{GL_TEXTURE_ENV_MODE, GL_MODULATE}},
         {},
         0,
         GL_TEXTURE0},
        {EMT_TRANSPARENT_ALPHA_CHANNEL,
         true,
         GL_SRC_ALPHA,
         GL_ONE_MINUS_SRC_ALPHA,
         false,
         {{GL_TEXTURE_ENV_MODE, GL_COMBINE},
          {GL_COMBINE_RGB, GL_MODULATE},
          {GL_SRC0_RGB, GL_TEXTURE},
          {GL_SRC1_RGB, GL_PREVIOUS},
          {GL_COMBINE_ALPHA, GL_REPLACE},
          {GL_SRC0_ALPHA, GL_TEXTURE}},
         {},
         0,
         GL_TEXTURE0},
        {EMT_TRANSPARENT_ALPHA_CHANNEL_REF,
         false,
         0,
         0,
         true,
         {{GL_TEXTURE_ENV_MODE, GL_COMBINE}, {GL_COMBINE_ALPHA, GL_REPLACE}},
         {},
         0,
         GL_TEXTURE0},
        {EMT_TRANSPARENT_VERTEX_ALPHA,
         true,
         GL_ONE,
         GL_ONE_MINUS_SRC_ALPHA,
         false,
         {{GL_TEXTURE_ENV_MODE, GL_COMBINE},
          {GL_COMBINE_ALPHA, GL_REPLACE},
          {GL_SRC0_ALPHA, GL_PRIMARY_COLOR},
          {GL_COMBINE_RGB, GL_MODULATE},
          {GL_SRC0_RGB, GL_PRIMARY_COLOR},
          {GL_SRC1_RGB, GL_TEXTURE}},
         {},
         0,
         GL_TEXTURE0},
        {EMT_TRANSPARENT_REFLECTION_2_LAYER,
         true,
         GL_ONE,
         GL_ONE_MINUS_SRC_COLOR,
         false,
         {},
         {{GL_COMBINE_RGB, GL_ADD}},
         0x2,
         GL_TEXTURE1},
        {EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA,
         true,
         GL_SRC_ALPHA,
         GL_ONE_MINUS_SRC_ALPHA,
         false,
         {{GL_TEXTURE_ENV_MODE, GL_MODULATE}},
         {},
         0,
         GL_TEXTURE0},
        {EMT_2D_ALPHA,
         true,
         GL_SRC_ALPHA,
         GL_ONE_MINUS_SRC_ALPHA,
         false,
         {{GL_TEXTURE_ENV_MODE, GL_MODULATE}},
         {},
         0,
         GL_TEXTURE0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(sBuiltInMaterialTypeNames[c.Type]);
        IMaterialRenderer* r = renderer(c.Type);
        // The reset flag forces the state out even in the first case, where the last type equals
        // the new one and the texture environment would otherwise be left alone.
        r->onSetMaterial(ofType(c.Type), ofType(EMT_SOLID), true, Driver);

        EXPECT_EQ(isEnabled(GL_BLEND), c.Blend);
        if (c.Blend) {
            EXPECT_EQ(getInteger(GL_BLEND_SRC), static_cast<GLint>(c.Src));
            EXPECT_EQ(getInteger(GL_BLEND_DST), static_cast<GLint>(c.Dst));
        }
        EXPECT_EQ(isEnabled(GL_ALPHA_TEST), c.AlphaTest);
        for (const auto& e : c.Unit0)
            EXPECT_EQ(texEnvi(GL_TEXTURE0, e.first), e.second) << std::hex << e.first;
        for (const auto& e : c.Unit1)
            EXPECT_EQ(texEnvi(GL_TEXTURE1, e.first), e.second) << std::hex << e.first;
        EXPECT_EQ(Driver->getTextureGenStages(), c.GeneratedStages);
        // Asked after texEnvi has looked at the units, so that helper must leave the active unit
        // as it found it.
        EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), static_cast<GLint>(c.ActiveUnit));

        // Unsetting has to undo what the type changed, unit 1 and the generated coordinates
        // included, because the next case claims EMT_SOLID as its last material.
        r->onUnsetMaterial();
        EXPECT_FALSE(isEnabled(GL_BLEND));
        EXPECT_FALSE(isEnabled(GL_ALPHA_TEST));
        EXPECT_EQ(Driver->getTextureGenStages(), 0u);
        EXPECT_EQ(texEnvi(GL_TEXTURE1, GL_TEXTURE_ENV_MODE), GL_MODULATE);
        EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        EXPECT_EQ(Driver->ActiveTextureUnit, static_cast<GLenum>(GL_TEXTURE0));
    }
}

TEST_F(GLMaterialRenderers, TransparencyAndVertexNeedsPerType)
{
    // Indexed by material type. The six zeros are types 18 to 23, the same ones that report
    // capability 1 below.
    const u32 masks[27] = {0x15, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35,
                           0x35, 0x35, 0x17, 0x37, 0x15, 0x15, 0x15, 0x15, 0x37,
                           0,    0,    0,    0,    0,    0,    0x15, 0x15, 0x15};
    // Bit n stands for type n: bit 13 is set, so type 13 must be transparent, while bit 15 is
    // clear and type 15 must not be.
    const u32 transparent =
        (1u << 13) | (1u << 14) | (1u << 16) | (1u << 17) | (1u << 25) | (1u << 26);
    for (s32 type = 0; type < 27; ++type) {
        EXPECT_EQ(renderer(type)->getVertexAttributeMask(), masks[type]) << type;
        EXPECT_EQ(renderer(type)->isTransparent(), ((transparent >> type) & 1) != 0) << type;
        EXPECT_EQ(renderer(type)->getRenderCapability(), type >= 18 && type <= 23 ? 1 : 0) << type;
    }
}

TEST_F(GLMaterialRenderers, SameTypeOnlyBindsTheNewTexture)
{
    SMaterial first = ofType(EMT_SOLID);
    set(first, ofType(EMT_SOLID_2_LAYER), false);

    SMaterial second = ofType(EMT_SOLID);
    second.setTexture(0, &Texture);
    // Same type and no reset, so not one environment call may go out, but the new texture still
    // has to be bound.
    EXPECT_EQ(countTexEnvCalls([&] { set(second, first, false); }), 0);
    EXPECT_EQ(Driver->getCurrentTexture(0), &Texture);
    second.setTexture(0, nullptr);
}

TEST_F(GLMaterialRenderers, LightMapScalesGoThroughTheCache)
{
    set(ofType(EMT_SOLID), ofType(EMT_SOLID), true);

    set(ofType(EMT_LIGHTMAP_M2), ofType(EMT_SOLID), false);
    EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_TEXTURE_ENV_MODE), GL_REPLACE);
    EXPECT_EQ(texEnvi(GL_TEXTURE1, GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(texEnvi(GL_TEXTURE1, GL_COMBINE_RGB), GL_MODULATE);
    EXPECT_FLOAT_EQ(texEnvf(GL_TEXTURE1, GL_RGB_SCALE), 2.f);

    // Type 8 right after type 5: unit 0 changes, the scale of 2 is cached.
    int scaleCalls = 0;
    // A lambda used as a GL entry cannot capture, but it can reach a static pointer, which is
    // aimed at the local count here.
    static int* counter = nullptr;
    counter = &scaleCalls;
    const auto real = platform::gl.glTexEnvf;
    platform::gl.glTexEnvf = [](GLenum, GLenum, GLfloat) { ++*counter; };
    set(ofType(EMT_LIGHTMAP_LIGHTING_M2), ofType(EMT_LIGHTMAP_M2), false);
    platform::gl.glTexEnvf = real;
    EXPECT_EQ(scaleCalls, 0);
    EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_TEXTURE_ENV_MODE), GL_MODULATE);

    // Has to put the scale back to 1; left at 2, it would brighten the next material that combines
    // on unit 1.
    renderer(EMT_LIGHTMAP_LIGHTING_M2)->onUnsetMaterial();
    EXPECT_FLOAT_EQ(texEnvf(GL_TEXTURE1, GL_RGB_SCALE), 1.f);
    EXPECT_EQ(texEnvi(GL_TEXTURE1, GL_TEXTURE_ENV_MODE), GL_MODULATE);
    EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_TEXTURE_ENV_MODE), GL_MODULATE);
}

// Param1 carries three packed bytes as a float: destination lowest, then source, then scale.
// 0x10706 is 67334; 0x40100 is 262400 and means scale 4, source 1, destination 0. Whole numbers up
// to 2 to the power of 24 fit an f32 exactly, so these values come through the cast unchanged.
TEST_F(GLMaterialRenderers, OneTextureBlendUnpacksParam1)
{
    // 0x10706: scale 1, source 7, destination 6.
    set(ofType(EMT_ONETEXTURE_BLEND, 67334.f), ofType(EMT_SOLID), false);
    EXPECT_TRUE(isEnabled(GL_BLEND));
    EXPECT_EQ(getInteger(GL_BLEND_SRC), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(getInteger(GL_BLEND_DST), GL_SRC_ALPHA);
    EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_COMBINE_ALPHA), GL_REPLACE);
    EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_SRC0_ALPHA), GL_TEXTURE);
    EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_SRC1_RGB), GL_PRIMARY_COLOR);
    EXPECT_FLOAT_EQ(texEnvf(GL_TEXTURE0, GL_RGB_SCALE), 1.f);

    // Scale 4, (ONE, ZERO): no alpha factor, the previous stage's colour.
    set(ofType(EMT_ONETEXTURE_BLEND, static_cast<f32>(0x40100)), ofType(EMT_ONETEXTURE_BLEND),
        false);
    // Same type and no reset, yet the factors change: this renderer has to compare Param1 as well
    // as the type.
    EXPECT_EQ(getInteger(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(getInteger(GL_BLEND_DST), GL_ZERO);
    EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_SRC1_RGB), GL_PREVIOUS);
    EXPECT_FLOAT_EQ(texEnvf(GL_TEXTURE0, GL_RGB_SCALE), 4.f);

    // Scale 3 is not one GL takes: neither sent nor cached.
    set(ofType(EMT_ONETEXTURE_BLEND, static_cast<f32>(0x30100)), ofType(EMT_ONETEXTURE_BLEND),
        false);
    // GL accepts scales of 1, 2 and 4 only. The 4 of the call before stays in GL and in the cache;
    // a cache that took the 3 would no longer match GL.
    EXPECT_FLOAT_EQ(texEnvf(GL_TEXTURE0, GL_RGB_SCALE), 4.f);
    EXPECT_FLOAT_EQ(Driver->getTexEnvCache(0).RGBScale, 4.f);
    EXPECT_EQ(platform::gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    renderer(EMT_ONETEXTURE_BLEND)->onUnsetMaterial();
    EXPECT_FALSE(isEnabled(GL_BLEND));
    EXPECT_FLOAT_EQ(texEnvf(GL_TEXTURE0, GL_RGB_SCALE), 1.f);
    EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_TEXTURE_ENV_MODE), GL_MODULATE);
}

TEST_F(GLMaterialRenderers, AlphaChannelReappliesWhenParam1Changes)
{
    set(ofType(EMT_TRANSPARENT_ALPHA_CHANNEL, 0.5f), ofType(EMT_SOLID), false);
    ASSERT_TRUE(isEnabled(GL_BLEND));

    // Blending is switched off behind the renderer's back as a marker: it stays off if the next
    // set call skips its work and comes on again if the state is applied.
    platform::gl.glDisable(GL_BLEND);
    set(ofType(EMT_TRANSPARENT_ALPHA_CHANNEL, 0.5f), ofType(EMT_TRANSPARENT_ALPHA_CHANNEL, 0.5f),
        false);
    EXPECT_FALSE(isEnabled(GL_BLEND));
    set(ofType(EMT_TRANSPARENT_ALPHA_CHANNEL, 0.25f), ofType(EMT_TRANSPARENT_ALPHA_CHANNEL, 0.5f),
        false);
    EXPECT_TRUE(isEnabled(GL_BLEND));
    renderer(EMT_TRANSPARENT_ALPHA_CHANNEL)->onUnsetMaterial();
}

TEST_F(GLMaterialRenderers, UnsupportedTypesOnlyWarn)
{
    set(ofType(EMT_TRANSPARENT_ADD_COLOR), ofType(EMT_SOLID), true);
    ASSERT_TRUE(isEnabled(GL_BLEND));
    // Another marker: lighting must still be off after the set calls, which shows that they did
    // not apply the material's own states.
    platform::gl.glDisable(GL_LIGHTING);

    test::LogCapture log;
    SMaterial lit = ofType(EMT_NORMAL_MAP_TRANSPARENT_VERTEX_ALPHA);
    set(lit, ofType(EMT_TRANSPARENT_ADD_COLOR), true);
    set(lit, lit, false);
    EXPECT_EQ(log.count("Unsupported material renderer", ELL_WARNING), 2u);
    EXPECT_EQ(log.lines().size(), 2u);
    // The previous material's state is left as it was.
    EXPECT_TRUE(isEnabled(GL_BLEND));
    EXPECT_FALSE(isEnabled(GL_LIGHTING));
    renderer(EMT_TRANSPARENT_ADD_COLOR)->onUnsetMaterial();
}

TEST_F(GLMaterialRenderers, TwoDAlphaTakesAlphaFromTheChosenSource)
{
    // With exactly one flag set, alpha comes from that source through GL_COMBINE. With both or
    // neither, plain GL_MODULATE is used and Src0Alpha is not compared.
    const struct
    {
        bool VertexAlpha, TextureAlpha;
        GLint Mode, Src0Alpha;
    } cases[] = {
        {true, false, GL_COMBINE, GL_PRIMARY_COLOR},
        {false, true, GL_COMBINE, GL_TEXTURE},
        {true, true, GL_MODULATE, 0},
        {false, false, GL_MODULATE, 0},
    };
    // Each case passes the same material as new and last, without reset, and the mode still has to
    // follow the flags. So this renderer may not skip its work on an unchanged type.
    for (const auto& c : cases) {
        SMaterial m = ofType(EMT_2D_ALPHA);
        m.setFlag(EMF_USE_2D_VERTEX_ALPHA, c.VertexAlpha);
        m.setFlag(EMF_USE_2D_TEXTURE_ALPHA, c.TextureAlpha);
        set(m, m, false);
        EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_TEXTURE_ENV_MODE), c.Mode)
            << c.VertexAlpha << c.TextureAlpha;
        if (c.Mode == GL_COMBINE) {
            EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_SRC0_ALPHA), c.Src0Alpha);
            EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_SRC1_RGB), GL_PRIMARY_COLOR);
        }
        EXPECT_TRUE(isEnabled(GL_BLEND));
    }
    renderer(EMT_2D_ALPHA)->onUnsetMaterial();
}

} // namespace
