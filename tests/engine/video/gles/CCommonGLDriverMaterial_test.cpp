/*
 * Applies materials and checks the fixed-function GL state that results, without drawing. A
 * material is set on the driver and then pushed to GL, where the driver compares it with the one
 * applied last and with its cached texture stages. State therefore carries over from one apply to
 * the next within a test, and several tests rely on that to see a change or the lack of one. Where
 * calls matter more than state, a GL entry point is replaced by a counter for a moment.
 */
#include <gtest/gtest.h>

#include "engine/video/IMaterialRenderer.h"
#include "tests/support/GLDriverTest.h"
#include "tests/support/LogCapture.h"

using namespace viz;
using namespace viz::video;

namespace
{

class GLMaterialState : public test::GLDriverTest
{
protected:
    // The textures are members of the fixture, so the references must be gone before they are
    // destroyed. The driver keeps two materials, the one set and the one applied, and both are
    // replaced while it still exists, ahead of the base class's own teardown.
    void TearDown() override
    {
        // The driver's materials hold references to the fixture's textures.
        if (Driver) {
            Driver->setMaterial(SMaterial());
            Driver->AppliedMaterial = SMaterial();
        }
        GLDriverTest::TearDown();
    }

    // setMaterial alone only hands the material over; the second call brings GL in line with it,
    // as a 3D draw would need.
    void apply(const SMaterial& material)
    {
        Driver->setMaterial(material);
        Driver->setRenderStates3DMode();
    }

    static std::vector<GLfloat> materialColor(GLenum pname)
    {
        // Room for four values, zeroed, as GL_SHININESS fills only the first.
        GLfloat v[4] = {};
        platform::gl.glGetMaterialfv(GL_FRONT, pname, v);
        return std::vector<GLfloat>(v, v + 4);
    }

    static bool depthWrites()
    {
        GLboolean mask = GL_FALSE;
        platform::gl.glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        return mask == GL_TRUE;
    }

    // Runs the action with a counter in place of glBindTexture. The calls are not passed on, so
    // GL's real bindings stay as they were while the driver's cache moves on. Binds is static
    // because a lambda can become a plain function pointer only without captures.
    template <typename F> static int countBinds(F action)
    {
        Binds = 0;
        const auto real = platform::gl.glBindTexture;
        platform::gl.glBindTexture = [](GLenum, GLuint) { ++Binds; };
        action();
        platform::gl.glBindTexture = real;
        return Binds;
    }

    static int Binds;
    test::FakeGLTexture Texture;
    test::FakeGLTexture OtherTexture;
};

int GLMaterialState::Binds = 0;

TEST_F(GLMaterialState, FixedFunctionSwitchesFollowTheMaterial)
{
    SMaterial material;
    material.setFlag(EMF_LIGHTING, false);
    material.setFlag(EMF_GOURAUD_SHADING, false);
    material.setFlag(EMF_FOG_ENABLE, true);
    material.setFlag(EMF_NORMALIZE_NORMALS, true);
    material.setFlag(EMF_ZBUFFER, false);
    // One value drives both the point size and the line width.
    material.Thickness = 3.f;
    apply(material);
    EXPECT_FALSE(isEnabled(GL_LIGHTING));
    EXPECT_EQ(getInteger(GL_SHADE_MODEL), GL_FLAT);
    EXPECT_TRUE(isEnabled(GL_FOG));
    EXPECT_TRUE(isEnabled(GL_NORMALIZE));
    EXPECT_FALSE(isEnabled(GL_DEPTH_TEST));
    EXPECT_FLOAT_EQ(getFloats(GL_POINT_SIZE, 1)[0], 3.f);
    EXPECT_FLOAT_EQ(getFloats(GL_LINE_WIDTH, 1)[0], 3.f);

    // With both flags off culling is disabled and the mode is not compared, so the last Mode has
    // no effect.
    const struct
    {
        bool Front, Back;
        bool Enabled;
        GLenum Mode;
    } culling[] = {{true, true, true, GL_FRONT_AND_BACK},
                   {true, false, true, GL_FRONT},
                   {false, true, true, GL_BACK},
                   {false, false, false, GL_BACK}};
    for (const auto& c : culling) {
        SMaterial m;
        m.setFlag(EMF_FRONT_FACE_CULLING, c.Front);
        m.setFlag(EMF_BACK_FACE_CULLING, c.Back);
        apply(m);
        EXPECT_EQ(isEnabled(GL_CULL_FACE), c.Enabled) << c.Front << c.Back;
        if (c.Enabled) {
            EXPECT_EQ(getInteger(GL_CULL_FACE_MODE), static_cast<GLint>(c.Mode));
        }
    }

    // The position in this table is the ZBufferFunc value: 0 gives GL_NEVER, 3 gives GL_LEQUAL.
    const GLenum functions[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    for (u32 f = 0; f < 8; ++f) {
        SMaterial m;
        m.ZBufferFunc = f;
        // The field is written directly rather than through a setter, so the change is marked by
        // hand.
        m.DirtyFlags |= EMD_OTHER;
        apply(m);
        EXPECT_EQ(getInteger(GL_DEPTH_FUNC), static_cast<GLint>(functions[f])) << f;
    }
}

TEST_F(GLMaterialState, LitMaterialsSendTheirColoursOnce)
{
    SMaterial lit;
    // SColor takes alpha first, so this is opaque red. The four colours differ, which exposes a
    // mix-up between them.
    lit.AmbientColor = SColor(255, 255, 0, 0);
    lit.DiffuseColor = SColor(255, 0, 255, 0);
    // 51 of 255 is the 0.2 expected from GL below.
    lit.EmissiveColor = SColor(255, 0, 0, 51);
    lit.SpecularColor = SColor(255, 0, 0, 255);
    lit.setFlag(EMF_COLOR_MATERIAL, false);
    ASSERT_FALSE(lit.Flags & EMF_COLOR_MATERIAL_IN_USE);
    apply(lit);
    EXPECT_TRUE(isEnabled(GL_LIGHTING));
    EXPECT_FALSE(isEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(materialColor(GL_AMBIENT), std::vector<GLfloat>({1, 0, 0, 1}));
    EXPECT_EQ(materialColor(GL_DIFFUSE), std::vector<GLfloat>({0, 1, 0, 1}));
    EXPECT_EQ(materialColor(GL_EMISSION), std::vector<GLfloat>({0, 0, 0.2f, 1}));
    // Without shininess the specular colour is never sent.
    EXPECT_EQ(materialColor(GL_SPECULAR), std::vector<GLfloat>({0, 0, 0, 1}));

    // Colour material takes the colours from the vertices ...
    SMaterial vertexColored = lit;
    vertexColored.setFlag(EMF_COLOR_MATERIAL, true);
    apply(vertexColored);
    EXPECT_TRUE(isEnabled(GL_COLOR_MATERIAL));

    // ... and when it goes, both colours are sent again.
    platform::gl.glDisable(GL_COLOR_MATERIAL);
    // Differs from both colours of lit, so the checks fail if the driver relies on having sent
    // them before. GL_COLOR_MATERIAL is off meanwhile, since GL otherwise takes these two colours
    // from the vertex colour.
    const GLfloat junk[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    platform::gl.glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, junk);
    platform::gl.glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, junk);
    // Back to the state the driver left, so that its record and GL agree again before the next
    // apply.
    platform::gl.glEnable(GL_COLOR_MATERIAL);
    apply(lit);
    EXPECT_FALSE(isEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(materialColor(GL_AMBIENT), std::vector<GLfloat>({1, 0, 0, 1}));
    EXPECT_EQ(materialColor(GL_DIFFUSE), std::vector<GLfloat>({0, 1, 0, 1}));

    SMaterial shiny = lit;
    // A shininess above zero is what makes the driver send the specular colour, blue in this case.
    shiny.Shininess = 20.f;
    shiny.DirtyFlags |= EMD_OTHER;
    apply(shiny);
    EXPECT_FLOAT_EQ(materialColor(GL_SHININESS)[0], 20.f);
    EXPECT_EQ(materialColor(GL_SPECULAR), std::vector<GLfloat>({0, 0, 1, 1}));
}

TEST_F(GLMaterialState, TransparentMaterialsWriteNoDepthUnlessAsked)
{
    SMaterial transparent;
    transparent.MaterialType = EMT_TRANSPARENT_ALPHA_CHANNEL;
    apply(transparent);
    EXPECT_FALSE(depthWrites());

    // Not transparent, though alpha-tested.
    SMaterial cutOut;
    // Applied between the two transparent checks, this also shows that depth writes come back on
    // after a transparent material.
    cutOut.MaterialType = EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
    apply(cutOut);
    EXPECT_TRUE(depthWrites());

    Driver->setOption(EVDO_TRANSPARENT_DEPTH_WRITE, true);
    apply(transparent);
    EXPECT_TRUE(depthWrites());
}

TEST_F(GLMaterialState, BasicStatesLeaveUnitZeroActive)
{
    // Starts from another unit, so that unit 0 at the end is the work of the call and not a
    // leftover.
    Driver->setActiveTexture(GL_TEXTURE2);
    ASSERT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    Driver->setBasicRenderStates(SMaterial(), SMaterial(), true);
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // The driver's record must match GL, or a later switch could be skipped as already done.
    EXPECT_EQ(Driver->ActiveTextureUnit, static_cast<GLenum>(GL_TEXTURE0));
}

TEST_F(GLMaterialState, TexturesBindToTheirStagesThroughTheCache)
{
    Texture.clearSamplerDirty();
    // The first call binds once; the second finds the same texture on stage 1 and binds nothing.
    EXPECT_EQ(countBinds([&] { EXPECT_TRUE(Driver->setTexture(1, &Texture)); }), 1);
    EXPECT_EQ(countBinds([&] { EXPECT_TRUE(Driver->setTexture(1, &Texture)); }), 0);
    EXPECT_EQ(Driver->getCurrentTexture(1), &Texture);
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_TRUE(isEnabled(GL_TEXTURE_2D));

    // Clears the stages from 0 upwards, so stage 1 is emptied too.
    EXPECT_TRUE(Driver->disableTextures(0));
    EXPECT_EQ(Driver->getCurrentTexture(1), nullptr);
    EXPECT_FALSE(isEnabled(GL_TEXTURE_2D));

    // Stages count from 0, so the unit count is the first invalid one.
    EXPECT_FALSE(Driver->setTexture(static_cast<u32>(Driver->TextureUnitCount), &Texture));

    test::LogCapture log;
    // Made for another driver type. It is refused with an error, and the stage ends up empty.
    test::FakeGLTexture foreign(EDT_COMMON_GL);
    EXPECT_FALSE(Driver->setTexture(0, &foreign));
    EXPECT_EQ(Driver->getCurrentTexture(0), nullptr);
    EXPECT_EQ(log.count("Fatal Error: Tried to set a texture not owned by this driver.", ELL_ERROR),
              1u);
}

TEST_F(GLMaterialState, LODBiasIsSentWhenItChanges)
{
    Texture.setLODBias(0.5f);
    Driver->setTexture(0, &Texture);
    EXPECT_FLOAT_EQ(Driver->getTexEnvCache(0).LODBias, 0.5f);
    // A different texture with the same bias, so the cached value has to stay at 0.5.
    OtherTexture.setLODBias(0.5f);
    Driver->setTexture(0, &OtherTexture);
    EXPECT_FLOAT_EQ(Driver->getTexEnvCache(0).LODBias, 0.5f);
    // Mesa's OpenGL ES 1.1 may lack the LOD-bias extension; its error is not ours.
    platform::gl.glGetError();
}

TEST_F(GLMaterialState, MaterialOfAnUnregisteredTypeDrawsWithoutARenderer)
{
    SMaterial solid;
    // This type turns blending on, which gives the next material something visible to undo.
    solid.MaterialType = EMT_TRANSPARENT_ADD_COLOR;
    apply(solid);
    ASSERT_TRUE(isEnabled(GL_BLEND));

    SMaterial unknown;
    // No renderer is registered under 40; the later -1 tries the same from below the valid range.
    // Both must still be recorded as applied, without a lookup outside the list.
    unknown.MaterialType = 40;
    unknown.setTexture(0, &Texture);
    apply(unknown);
    // The last renderer was unset; nothing else reached GL.
    EXPECT_FALSE(isEnabled(GL_BLEND));
    EXPECT_EQ(Driver->AppliedMaterial.MaterialType, 40);

    unknown.MaterialType = -1;
    apply(unknown);
    EXPECT_EQ(Driver->AppliedMaterial.MaterialType, -1);
}

TEST_F(GLMaterialState, TheSameMaterialAppliesNothingTwice)
{
    SMaterial material;
    material.setTexture(0, &Texture);
    apply(material);

    int texEnvCalls = 0;
    // The replacement lambda may not capture, but it can use a static local, so the counter is
    // reached through this pointer.
    static int* counter = nullptr;
    counter = &texEnvCalls;
    const auto real = platform::gl.glTexEnvi;
    platform::gl.glTexEnvi = [](GLenum, GLenum, GLint) { ++*counter; };
    // The material equals the one applied just before, so neither counter may move.
    const int binds = countBinds([&] { apply(material); });
    platform::gl.glTexEnvi = real;
    EXPECT_EQ(binds, 0);
    EXPECT_EQ(texEnvCalls, 0);
}

} // namespace
