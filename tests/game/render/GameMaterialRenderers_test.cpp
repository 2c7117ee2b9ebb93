/*
 * Draws quads through the game's ten material renderers, found by name, and compares pixels, GL
 * state and recorded GL calls with what each should give. Some tests let the driver set and unset
 * a renderer by drawing with its material, while others call onSetMaterial and onUnsetMaterial by
 * hand and must pair them themselves. The numbers a renderer works with travel inside the
 * material, written by withParams. A GLStateRecorder lives in a narrow scope, so it sees just the
 * calls made after the state under test was prepared.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/video/IMaterialRenderer.h"
#include "engine/video/gles/CCommonGLDriver.h"
#include "game/render/GameMaterialRenderers.h"
#include "game/render/MaterialParams.h"
#include "tests/support/GLStateRecorder.h"
#include "tests/support/GameDrawTest.h"

using namespace viz;
using test::GLStateRecorder;
using video::SColor;
using video::SMaterial;

namespace
{

class GameMaterialRenderers : public test::GameDrawTest
{
protected:
    video::IMaterialRenderer* renderer(const char* name)
    {
        // A material type doubles as the index of its renderer in the driver's table, which is why
        // the number from typeOf can be used for the lookup. The registration test pins this with
        // type 34 for the entry at 28 + 6.
        return Driver->getMaterialRenderer(static_cast<u32>(typeOf(name)));
    }

    // Takes the material by value, so the caller's copy keeps its parameters. All four slots are
    // written even when fewer are given, so the rest become 0 instead of keeping old values. Slots
    // count from 0 here, while the comments in the tests count parameters from 1.
    static SMaterial withParams(SMaterial m, f32 p0, f32 p1 = 0.f, f32 p2 = 0.f, f32 p3 = 0.f)
    {
        MaterialParams::set(m, 0, p0);
        MaterialParams::set(m, 1, p1);
        MaterialParams::set(m, 2, p2);
        MaterialParams::set(m, 3, p3);
        return m;
    }

    void clearTo(f32 r, f32 g, f32 b)
    {
        platform::gl.glClearColor(r, g, b, 1.f);
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
    }
};

} // namespace

TEST_F(GameMaterialRenderers, RegisterAfterTheSwfRendererUnderTheirNames)
{
    // The rows stand in registration order, since row i is compared with the renderer at index 28
    // + i. Moving a row or registering another renderer in between breaks the match.
    const struct
    {
        const char* Name;
        bool Transparent;
        u32 Mask;
    } expected[] = {{"custom_renderer", false, 0x37},
                    {"R_Decal_Reflection_2_Layer", false, 0x37},
                    {"R_Transparent_Decal_Reflection_2_Layer", true, 0x37},
                    {"R_Alpha_Scale", false, 0x15},
                    {"R_Transparent_Alpha_Scale", true, 0x15},
                    {"R_RGBA_Scale", false, 0x15},
                    {"R_Transparent_RGBA_Scale", true, 0x15},
                    {"Only_Transparent_RGBA", true, 0x17},
                    {"clip_plane_material", false, 0x17},
                    {"texture_blend_material", false, 0x17}};
    // 28 earlier renderers plus these ten make 38. This is an ASSERT because the loop dereferences
    // what it looks up, so a shorter table has to end the test here.
    ASSERT_EQ(Driver->getMaterialRendererCount(), 38u);
    for (u32 i = 0; i < 10; ++i) {
        EXPECT_STREQ(Driver->getMaterialRendererName(28 + i), expected[i].Name);
        video::IMaterialRenderer* r = Driver->getMaterialRenderer(28 + i);
        EXPECT_EQ(r->isTransparent(), expected[i].Transparent) << expected[i].Name;
        EXPECT_EQ(r->getVertexAttributeMask(), expected[i].Mask) << expected[i].Name;
        EXPECT_EQ(r->getRenderCapability(), 0);
    }
    EXPECT_EQ(typeOf("R_Transparent_RGBA_Scale"), 34);
    EXPECT_EQ(initializeCustomRenderers(nullptr), -1);
}

TEST_F(GameMaterialRenderers, EachRendererDrawsATexturedQuadAsItPromises)
{
    const u32 white = 0xFFFFFFFF, red = 0xFFFF0000, green = 0xFF00FF00;
    // Values left out of P are 0, and a Layer1 of 0 means no second texture. Vertex colours are
    // given alpha first. For custom_renderer, grey 128 is 0.502, so red becomes 0.5 × 0.502 + 0.5
    // = 0.751, or 192. For the transparent decal, the opaque result 127, 128, 0 is weighted by the
    // vertex alpha of about one half and laid over blue, giving 64, 64, 128.
    // R_Transparent_RGBA_Scale ends with alpha 0.5, so green is 0.5 × 0.5, or 64, and blue is half
    // of the background, 128.
    const struct
    {
        const char* Name;
        u32 Layer0, Layer1;
        f32 P[4];
        SColor Vertex;
        f32 Clear[3];
        int Expected[3];
    } cases[] = {
        // destination × source + destination, the source half grey
        {"custom_renderer",
         white,
         0xFF808080,
         {},
         SColor(255, 255, 255, 255),
         {0.5f, 0.25f, 0},
         {192, 96, 0}},
        // half-transparent green laid over red; opaque: not blended by the vertex alpha
        {"R_Decal_Reflection_2_Layer",
         red,
         0x8000FF00,
         {},
         SColor(128, 255, 255, 255),
         {0, 0, 1},
         {127, 128, 0}},
        {"R_Transparent_Decal_Reflection_2_Layer",
         red,
         0x8000FF00,
         {},
         SColor(128, 255, 255, 255),
         {0, 0, 1},
         {64, 64, 128}},
        // the vertex colour modulates, the alpha is scaled by parameter 1
        {"R_Alpha_Scale", white, 0, {0.5f}, SColor(255, 255, 0, 255), {0, 0, 1}, {128, 0, 255}},
        {"R_Transparent_Alpha_Scale",
         white,
         0,
         {0.5f},
         SColor(255, 255, 0, 255),
         {0, 0, 1},
         {128, 0, 255}},
        // the vertex colour is ignored, each channel scaled by its parameter
        {"R_RGBA_Scale",
         white,
         0,
         {0.5f, 1, 1, 1},
         SColor(255, 0, 0, 0),
         {0, 0, 1},
         {128, 255, 255}},
        {"R_Transparent_RGBA_Scale",
         white,
         0,
         {1, 0.5f, 0, 0.5f},
         SColor(255, 0, 0, 0),
         {0, 0, 1},
         {128, 64, 128}},
        {"Only_Transparent_RGBA",
         white,
         0,
         {},
         SColor(128, 255, 255, 255),
         {0, 0, 1},
         {128, 128, 255}},
        // the plane keeps x ≥ 0; the centre lies on it
        {"clip_plane_material",
         green,
         0,
         {1, 0, 0, 0},
         SColor(255, 255, 255, 255),
         {0, 0, 1},
         {0, 255, 0}},
        // layer 1 × 0.25 + layer 0 × 0.75
        {"texture_blend_material",
         red,
         green,
         {0.25f},
         SColor(255, 255, 255, 255),
         {0, 0, 1},
         {191, 64, 0}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The running number gives the textures of each case names of their own, because the same
        // colours come back in several rows.
        const std::string name = std::to_string(n++);
        video::ITexture* t0 = solidTexture((name + "a").c_str(), c.Layer0);
        // Single-layer materials get a null second texture instead of a black one.
        video::ITexture* t1 = c.Layer1 ? solidTexture((name + "b").c_str(), c.Layer1) : nullptr;
        // The background has to be laid down before the quad, as the blended cases mix with it and
        // the outside sample reads it back.
        clearTo(c.Clear[0], c.Clear[1], c.Clear[2]);
        drawQuad(withParams(gameMaterial(c.Name, t0, t1), c.P[0], c.P[1], c.P[2], c.P[3]), -0.5f,
                 -0.5f, 0.5f, 0.5f, c.Vertex);
        finishFrame();
        // The sample lies 20 pixels right of the centre. The clip plane runs through x = 0, so a
        // sample in the exact centre would sit on the cut and could fall on either side.
        const test::SPixel inside = readPixel(Width / 2 + 20, Height / 2);
        EXPECT_TRUE(near(inside, c.Expected[0], c.Expected[1], c.Expected[2]))
            << c.Name << " " << inside;
        // A pixel near the corner lies outside the quad and must still show the clear colour.
        // Adding 0.5 before the cast rounds to the nearest step: 0.25 × 255 is 63.75 and becomes
        // 64.
        const test::SPixel outside = readPixel(5, 5);
        EXPECT_TRUE(near(outside, static_cast<int>(c.Clear[0] * 255 + 0.5f),
                         static_cast<int>(c.Clear[1] * 255 + 0.5f),
                         static_cast<int>(c.Clear[2] * 255 + 0.5f)))
            << c.Name << " " << outside;
    }
}

TEST_F(GameMaterialRenderers, ClipPlaneCutsTheQuadAndIsSwitchedOffWhenUnset)
{
    video::ITexture* green = solidTexture("green", 0xFF00FF00);
    clearTo(0, 0, 1);
    // The four parameters are the plane's coefficients. With 1, 0, 0, 0 a point is kept where x ≥
    // 0, so the right half of the quad stays and the left half is cut away.
    drawQuad(withParams(gameMaterial("clip_plane_material", green), 1, 0, 0, 0), -0.5f, -0.5f, 0.5f,
             0.5f);
    finishFrame();
    EXPECT_TRUE(near(readPixel(Width / 2 + 40, Height / 2), 0, 255, 0));
    // The quad reaches this pixel, so blue here means the fragment was clipped and the background
    // left alone.
    EXPECT_TRUE(near(readPixel(Width / 2 - 40, Height / 2), 0, 0, 255));
    // The plane is still enabled after the frame has ended: the renderer stays set until a
    // different material takes its place.
    EXPECT_TRUE(isEnabled(GL_CLIP_PLANE0));

    // Any other material unsets it, and the whole quad shows again.
    drawQuad(gameMaterial("Only_Transparent_RGBA", green), -0.5f, -0.5f, 0.5f, 0.5f);
    finishFrame();
    EXPECT_FALSE(isEnabled(GL_CLIP_PLANE0));
    // This pixel was blue after the first draw, so green can only come from the second quad, drawn
    // without the plane.
    EXPECT_TRUE(near(readPixel(Width / 2 - 40, Height / 2), 0, 255, 0));
}

TEST_F(GameMaterialRenderers, RepeatedScaleMaterialSendsNothingUntilAParameterChanges)
{
    video::ITexture* a = solidTexture("a", 0xFFFFFFFF);
    video::ITexture* b = solidTexture("b", 0xFF808080);
    // The fourth parameter is the alpha scale. At 1 this opaque white texture needs no blending,
    // which matters for the last step, where it drops to 0.5.
    const SMaterial first = withParams(gameMaterial("R_RGBA_Scale", a), 1, 0.5f, 0.25f, 1);
    drawQuad(first, -0.5f, -0.5f, 0.5f, 0.5f);
    finishFrame();

    // Another texture makes the driver set the material again: the renderer
    // binds it but finds its parameters unchanged.
    SMaterial second = first;
    // The copy differs from the first material in its texture alone, and its four parameters stay
    // equal.
    second.setTexture(0, b);
    {
        // The recorder starts after the first draw, so the environment set up there is not
        // counted. finishFrame stays inside the scope to include whatever is sent up to the end of
        // the frame.
        GLStateRecorder rec;
        drawQuad(second, -0.5f, -0.5f, 0.5f, 0.5f);
        finishFrame();
        // (Binding the new texture may send its level-of-detail bias.)
        EXPECT_EQ(rec.count("glTexEnvi"), 0u);
        EXPECT_EQ(rec.count("glTexEnvfv"), 0u);
        EXPECT_EQ(rec.count("glBlendFunc"), 0u);
        // Looks for GL_BLEND in particular, since glEnable may well be called for other states.
        EXPECT_FALSE(rec.has(GLStateRecorder::call("glEnable", {GL_BLEND})));
    }

    // Parameter 4 alone: the colour and the blending are sent again; the
    // environment values equal the cached ones and stay unsent.
    SMaterial third = second;
    MaterialParams::set(third, 3, 0.5f);
    {
        GLStateRecorder rec;
        drawQuad(third, -0.5f, -0.5f, 0.5f, 0.5f);
        finishFrame();
        // The constant colour goes out as one vector, so all four values appear although only the
        // last one changed, from 1 to 0.5.
        EXPECT_TRUE(rec.has(
            GLStateRecorder::call("glTexEnvfv", {GL_TEXTURE_ENV_COLOR, 1, 0.5, 0.25, 0.5})));
        EXPECT_TRUE(
            rec.has(GLStateRecorder::call("glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA})));
        EXPECT_TRUE(rec.has(GLStateRecorder::call("glEnable", {GL_BLEND})));
        EXPECT_EQ(rec.count("glTexEnvi"), 0u);
    }
    // The combiner set up by the first draw is still in place, reading the constant colour as its
    // second source, even though the third draw sent no glTexEnvi at all.
    EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_SRC1_RGB), GL_CONSTANT);
    EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_TEXTURE_ENV_MODE), GL_COMBINE);
}

TEST_F(GameMaterialRenderers, AlphaScaleComparesOnlyItsFirstParameterAndBlendSharesTheFirstFactor)
{
    video::ITexture* a = solidTexture("a", 0xFFFFFFFF);
    video::IMaterialRenderer* alpha = renderer("R_Alpha_Scale");
    // m1 and m2 agree in the first parameter and differ only in the second, 0.1 against 0.9. m3
    // changes the first one to 0.75.
    const SMaterial m1 = withParams(gameMaterial("R_Alpha_Scale", a), 0.5f, 0.1f);
    const SMaterial m2 = withParams(gameMaterial("R_Alpha_Scale", a), 0.5f, 0.9f);
    const SMaterial m3 = withParams(gameMaterial("R_Alpha_Scale", a), 0.75f);
    // The second argument is the material that was set before. Passing true as the third makes
    // this a full setup, so the later calls with false have a known state to compare against.
    alpha->onSetMaterial(m1, m1, true, Driver);
    {
        GLStateRecorder rec;
        alpha->onSetMaterial(m2, m1, false, Driver);
        EXPECT_EQ(rec.count("glTexEnvfv"), 0u);
        alpha->onSetMaterial(m3, m2, false, Driver);
        // The one scale factor fills all four components of the constant colour.
        EXPECT_TRUE(rec.has(
            GLStateRecorder::call("glTexEnvfv", {GL_TEXTURE_ENV_COLOR, 0.75, 0.75, 0.75, 0.75})));
    }
    // No draw runs here, so the driver will not unset the renderer. It has to be done by hand
    // before another renderer is set.
    alpha->onUnsetMaterial();

    video::IMaterialRenderer* blend = renderer("texture_blend_material");
    const SMaterial b1 = withParams(gameMaterial("texture_blend_material", a, a), 0.25f);
    const SMaterial b2 = withParams(gameMaterial("texture_blend_material", a, a), 0.75f);
    // The previous material, m3, belongs to another renderer, so this is a change of type and not
    // just of parameters.
    blend->onSetMaterial(b1, m3, false, Driver);
    GLStateRecorder rec;
    blend->onSetMaterial(b2, b1, false, Driver);
    EXPECT_EQ(rec.count("glTexEnv"), 0u);
    blend->onUnsetMaterial();
}

TEST_F(GameMaterialRenderers, UnsettingRestoresTheListedState)
{
    video::ITexture* a = solidTexture("a", 0xFFFFFFFF);
    video::ITexture* b = solidTexture("b", 0xFFFFFFFF);
    // A 0 in one of the three GLint columns skips that check, whereas Blend is compared in every
    // row.
    const struct
    {
        const char* Name;
        GLint Unit0Mode, Unit1Mode; // 0: not checked
        GLint Unit1Operand2;
        bool Blend;
    } cases[] = {
        {"custom_renderer", 0, GL_MODULATE, 0, false},
        {"R_Decal_Reflection_2_Layer", 0, GL_MODULATE, 0, false},
        {"R_Transparent_Decal_Reflection_2_Layer", 0, GL_MODULATE, 0, false},
        {"R_Alpha_Scale", GL_MODULATE, 0, 0, false},
        {"R_Transparent_RGBA_Scale", GL_MODULATE, 0, 0, false},
        {"Only_Transparent_RGBA", 0, 0, 0, false},
        {"clip_plane_material", 0, 0, 0, false},
        {"texture_blend_material", 0, GL_MODULATE, GL_SRC_COLOR, false},
    };
    for (const auto& c : cases) {
        video::IMaterialRenderer* r = renderer(c.Name);
        const SMaterial m = withParams(gameMaterial(c.Name, a, b), 0.5f, 0.5f, 0.5f, 0.5f);
        // A full set followed at once by the unset, with no draw between them, so what is read
        // afterwards is what the unset left behind. The next row starts from that state too.
        r->onSetMaterial(m, m, true, Driver);
        r->onUnsetMaterial();
        if (c.Unit0Mode) {
            EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_TEXTURE_ENV_MODE), c.Unit0Mode) << c.Name;
        }
        if (c.Unit1Mode) {
            EXPECT_EQ(texEnvi(GL_TEXTURE1, GL_TEXTURE_ENV_MODE), c.Unit1Mode) << c.Name;
        }
        if (c.Unit1Operand2) {
            EXPECT_EQ(texEnvi(GL_TEXTURE1, GL_OPERAND2_RGB), c.Unit1Operand2) << c.Name;
        }
        EXPECT_EQ(isEnabled(GL_BLEND), c.Blend) << c.Name;
        EXPECT_FALSE(isEnabled(GL_CLIP_PLANE0)) << c.Name;
        // Bit 1, value 2, stands for texture stage 1. Generated coordinates left on there would
        // replace the second layer's own coordinates in the next material.
        EXPECT_EQ(Driver->getTextureGenStages() & 2u, 0u) << c.Name;
        EXPECT_EQ(Driver->getTextureGenMode(1), 0u) << c.Name;
        // The decal renderer leaves unit 1 active while it is set. Unsetting must go back to unit
        // 0, or later texture calls would land on the wrong unit.
        EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0) << c.Name;
    }
    EXPECT_EQ(texEnvf(GL_TEXTURE0, GL_ALPHA_SCALE), 1.f);
    EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_COMBINE_ALPHA), GL_MODULATE); // RGBA scale set it last
}

TEST_F(GameMaterialRenderers, DecalReflectionTurnsSphereMapCoordinatesOnForUnitOne)
{
    video::ITexture* a = solidTexture("a", 0xFFFFFFFF);
    video::IMaterialRenderer* r = renderer("R_Decal_Reflection_2_Layer");
    const SMaterial m = gameMaterial("R_Decal_Reflection_2_Layer", a, a);
    r->onSetMaterial(m, m, true, Driver);
    EXPECT_EQ(Driver->getTextureGenMode(1), 1u);
    EXPECT_EQ(Driver->getTextureGenStages() & 2u, 2u);
    // GL_DECAL mixes by the second texture's alpha, which is how alpha 128 over red gives 127,
    // 128, 0 in the drawing test.
    EXPECT_EQ(texEnvi(GL_TEXTURE1, GL_TEXTURE_ENV_MODE), GL_DECAL);
    // Unit 1 remains selected until the unset, which the test above expects to switch back to unit
    // 0.
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_FALSE(isEnabled(GL_BLEND));
    r->onUnsetMaterial();
}
