/*
 * Tests 2D drawing through the GL driver: what beginScene2D changes and endScene2D puts back, how
 * the 2D material type is chosen, and which quads rectangles and images turn into. Between the two
 * calls the quads collect in the driver's batch, where the tests read positions, colours and
 * texture coordinates before they are sent out. The vertex count runs on from draw to draw, hence
 * totals such as 4, 8 and 12. The landscape test reads pixels of the framebuffer instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/video/gles/CBatchBuffer.h"
#include "tests/support/GLCallRecorder.h"
#include "tests/support/GLDrawTest.h"

using namespace viz;
using namespace viz::video;

namespace
{

class CommonGLDriver2D : public test::GLDrawTest
{
protected:
    scene::CBatchBuffer* batch() const { return Driver->getBatchBuffer(); }

    // The colour of batch vertex i (positions and colours only).
    u32 batchColor(u32 i) const
    {
        u32 color;
        std::memcpy(&color, batch()->getVertexBuffer() + i * batch()->getVertexStride() + 12, 4);
        return color;
    }
};

// The background has zero alpha too, so it differs from opaque black.
const test::SPixel Black{0, 0, 0, 0};
const test::SPixel Red{255, 0, 0, 255};

TEST_F(CommonGLDriver2D, LandscapeRectanglesLandWhereTheQuarterTurnPutsThem)
{
    // The orientation is chosen before beginScene2D, which installs the projection.
    Driver->setOrthoOrientation(EOO_270);
    test::GLCallRecorder calls;
    Driver->beginScene2D();
    Driver->draw2DRectangle(SColor(255, 255, 0, 0), core::rect<s32>(10, 20, 110, 70), nullptr);
    Driver->endScene2D();
    Driver->endScene();

    EXPECT_EQ(calls.Draws.size(), 1u);
    // The draw is counted as a 2D one only; the general counter stays at zero.
    EXPECT_EQ(Driver->getDrawCall2DCount(), 1u);
    EXPECT_EQ(Driver->getDrawCallCount(), 0u);
    // (x, y) of the landscape picture lands on (320 - y, x) of the framebuffer.
    EXPECT_EQ(readPixel(252, 12), Red);
    // The rectangle covers x from 320 - 70 = 250 to 320 - 20 = 300 and y from 10 to 110, and the
    // probes sit a few pixels inside and outside these edges. The last one, (60, 45), is the
    // middle of the rectangle as it would lie without the turn.
    EXPECT_EQ(readPixel(298, 108), Red);
    EXPECT_EQ(readPixel(247, 60), Black);
    EXPECT_EQ(readPixel(303, 60), Black);
    EXPECT_EQ(readPixel(275, 113), Black);
    EXPECT_EQ(readPixel(60, 45), Black);
}

TEST_F(CommonGLDriver2D, TheModeSwapsTransformsAndForcesBatchingForItsDuration)
{
    // The matrices all differ and none is the identity, so a restore that mixed up two of them
    // would show.
    core::CMatrix4<f32> view, world, projection, texture;
    view.setTranslation(core::vector3d<f32>(1, 2, 3));
    world.setScale(2.f);
    projection.setRotationDegrees(core::vector3d<f32>(0, 0, 30));
    texture.setTextureTranslate(0.5f, 0.f);
    Driver->setTransform(ETS_VIEW, view);
    Driver->setTransform(ETS_WORLD, world);
    Driver->setTransform(ETS_PROJECTION, projection);
    Driver->setTransform(ETS_TEXTURE_0, texture);
    Driver->setTransform(ETS_TEXTURE_2, texture);

    Driver->beginScene2D();
    EXPECT_TRUE(Driver->getOption(EVDO_DYNAMIC_BATCHING));
    const f32* m = Driver->getTransform(ETS_PROJECTION).pointer();
    // x is scaled by 2 / 320 and y by -2 / 480, which puts y = 0 at the top. The offsets contain a
    // shift of 0.375 pixels: -1 + 0.375 × 0.00625 = -0.9976563 and 1 - 0.375 × 2 / 480 =
    // 0.9984375.
    EXPECT_FLOAT_EQ(m[0], 0.00625f);
    EXPECT_FLOAT_EQ(m[5], -2.f / 480.f);
    EXPECT_FLOAT_EQ(m[10], 0.5f);
    EXPECT_NEAR(m[12], -0.9976563f, 1e-7f);
    EXPECT_NEAR(m[13], 0.9984375f, 1e-7f);
    EXPECT_FLOAT_EQ(m[14], 0.5f);
    EXPECT_TRUE(Driver->getTransform(ETS_VIEW).getDefinitelyIdentityMatrix());
    EXPECT_TRUE(Driver->getTransform(ETS_TEXTURE_0).isIdentity());
    EXPECT_EQ(Driver->getTransform(ETS_TEXTURE_2), texture);
    const SMaterial& material = batch()->getMaterial();
    EXPECT_EQ(material.Flags & (EMF_LIGHTING | EMF_ZBUFFER | EMF_ZWRITE_ENABLE), 0u);
    // The GL state has followed already, before anything is drawn.
    EXPECT_FALSE(isEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(isEnabled(GL_COLOR_MATERIAL));

    Driver->endScene2D();
    EXPECT_FALSE(Driver->getOption(EVDO_DYNAMIC_BATCHING));
    EXPECT_EQ(Driver->getTransform(ETS_VIEW), view);
    EXPECT_EQ(Driver->getTransform(ETS_WORLD), world);
    EXPECT_EQ(Driver->getTransform(ETS_PROJECTION), projection);
    // Texture matrix 0 is not put back, unlike the other three, so a caller who needs it after 2D
    // drawing has to set it again.
    EXPECT_TRUE(Driver->getTransform(ETS_TEXTURE_0).isIdentity());
}

TEST_F(CommonGLDriver2D, AlphaFlagsChooseTheTwoDimensionalType)
{
    auto* texture = new test::FakeGLTexture;
    Driver->beginScene2D();
    const SMaterial& material = batch()->getMaterial();
    // Alpha wanted by either the texture or the vertices is enough for the alpha type. That is why
    // turning vertex alpha off changes nothing until the texture is gone as well.
    Driver->set2DTexture(texture, true);
    EXPECT_EQ(material.MaterialType, EMT_2D_ALPHA);
    EXPECT_EQ(batch()->getVertexComponentMask() & EVCM_TCOORD0, u32(EVCM_TCOORD0));
    Driver->set2DUseVertexAlpha(false);
    EXPECT_EQ(material.MaterialType, EMT_2D_ALPHA);
    // Without a texture the coordinates also leave the vertex layout.
    Driver->set2DTexture(nullptr, false);
    EXPECT_EQ(material.MaterialType, EMT_SOLID);
    EXPECT_EQ(batch()->getVertexComponentMask() & EVCM_TCOORD0, 0u);
    Driver->set2DUseVertexAlpha(true);
    EXPECT_EQ(material.MaterialType, EMT_2D_ALPHA);
    Driver->set2DUseVertexAlpha(false);
    EXPECT_EQ(material.MaterialType, EMT_SOLID);
    Driver->endScene2D();
    texture->drop();

    struct Case
    {
        s32 Type;
        u32 Flags;
        s32 ExpectedType;
        u32 ExpectedFlags;
    };
    const std::vector<Case> cases = {
        {EMT_LIGHTMAP_M2, EMF_FRONT_FACE_CULLING | EMF_FOG_ENABLE, EMT_LIGHTMAP_M2,
         EMF_FRONT_FACE_CULLING | EMF_FOG_ENABLE},
        {EMT_LIGHTMAP_M2, EMF_LIGHTING | EMF_ZBUFFER | EMF_ZWRITE_ENABLE, EMT_SOLID,
         EMF_COLOR_MATERIAL_IN_USE},
        {EMT_SOLID, EMF_BACK_FACE_CULLING | EMF_USE_2D_VERTEX_ALPHA, EMT_2D_ALPHA,
         EMF_USE_2D_VERTEX_ALPHA},
    };
    for (const Case& c : cases) {
        SMaterial m;
        m.MaterialType = c.Type;
        m.Flags = c.Flags;
        // The caller's material is changed in place. Front-face culling and fog alone leave it as
        // it is, type included. Lighting and the depth flags are removed, and the lightmap type
        // gives way to solid with vertex colours in use. In the last case back-face culling goes
        // and the vertex alpha flag selects the alpha type.
        Driver->set2DMaterial(m);
        EXPECT_EQ(m.MaterialType, c.ExpectedType) << c.Flags;
        EXPECT_EQ(m.Flags, c.ExpectedFlags) << c.Flags;
    }
}

TEST_F(CommonGLDriver2D, RectanglesBecomeQuadsWithTheirCornerColours)
{
    Driver->beginScene2D();
    const SColor a(255, 1, 0, 0), b(255, 2, 0, 0), c(255, 3, 0, 0), d(255, 4, 0, 0);
    // The colours are given for the upper left, lower left, upper right and lower right corner,
    // which is the reverse of the vertex order.
    Driver->draw2DRectangle(core::rect<s32>(10, 20, 30, 40), a, b, c, d, nullptr);
    ASSERT_EQ(batch()->getVertexCount(), 4u);
    // Vertices: lower right, upper right, lower left, upper left.
    EXPECT_EQ(batch()->getPosition(0), core::vector3d<f32>(30, 40, 0));
    EXPECT_EQ(batch()->getPosition(3), core::vector3d<f32>(10, 20, 0));
    EXPECT_EQ(batchColor(3), a.color);
    EXPECT_EQ(batchColor(2), b.color);
    EXPECT_EQ(batchColor(1), c.color);
    EXPECT_EQ(batchColor(0), d.color);

    // A plain rectangle outside its clip still goes out, with no area.
    const core::rect<s32> clip(100, 100, 200, 200);
    Driver->draw2DRectangle(SColor(255, 9, 9, 9), core::rect<s32>(0, 0, 50, 50), &clip);
    ASSERT_EQ(batch()->getVertexCount(), 8u);
    EXPECT_EQ(batch()->getPosition(4), core::vector3d<f32>(50, 50, 0));
    EXPECT_EQ(batch()->getPosition(7), core::vector3d<f32>(50, 50, 0));
    Driver->endScene2D();
}

TEST_F(CommonGLDriver2D, ImagesTakeTheirTextureRectangleClippedAndFlippedForTargets)
{
    auto* target = new test::FakeGLTexture(EDT_OGLES1_DRIVER, core::dimension2d<s32>(64, 32));
    target->setRenderTargetBit(true);
    Driver->beginScene2D();
    // For a render target t is turned over: the upper left corner gets 1 and the lower right one
    // 0.
    Driver->draw2DImage(target, core::rect<s32>(0, 0, 64, 32), core::rect<s32>(0, 0, 64, 32),
                        nullptr, nullptr, false);
    ASSERT_EQ(batch()->getVertexCount(), 4u);
    EXPECT_EQ(batch()->getTCoords(3, 0), core::vector2d<f32>(0, 1));
    EXPECT_EQ(batch()->getTCoords(0, 0), core::vector2d<f32>(1, 0));

    // The right half clipped away takes the right half of the texture along.
    target->setRenderTargetBit(false);
    const core::rect<s32> clip(0, 0, 32, 100);
    Driver->draw2DImage(target, core::position2d<s32>(0, 0), core::rect<s32>(0, 0, 64, 32), &clip,
                        SColor(255, 255, 255, 255), false);
    ASSERT_EQ(batch()->getVertexCount(), 8u);
    // The clip leaves 32 of 64 pixels, so the right edge moves to x = 32 and s to 32 / 64 = 0.5.
    // With the target bit off, t is 1 at the bottom.
    EXPECT_EQ(batch()->getPosition(4), core::vector3d<f32>(32, 32, 0));
    EXPECT_EQ(batch()->getTCoords(4, 0), core::vector2d<f32>(0.5f, 1));
    // Clipped away whole, an image draws nothing.
    const core::rect<s32> away(200, 200, 300, 300);
    Driver->draw2DImage(target, core::position2d<s32>(0, 0), core::rect<s32>(0, 0, 64, 32), &away,
                        SColor(255, 255, 255, 255), false);
    // Unlike the plain rectangle, which still adds four vertices without area, the image adds
    // none.
    EXPECT_EQ(batch()->getVertexCount(), 8u);

    // Runs of source rectangles stop at the first inverted one.
    core::array<core::rect<s32>> rects;
    rects.push_back(core::rect<s32>(0, 0, 8, 8));
    rects.push_back(core::rect<s32>(8, 8, 0, 16));
    core::array<s32> indices;
    indices.push_back(0);
    indices.push_back(1);
    indices.push_back(0);
    // Entry 0 draws its quad. Entry 1 has its right edge at 0, left of 8, and ends the run, so the
    // valid third entry is not reached and the count is 8 + 4 = 12.
    Driver->draw2DImage(target, core::position2d<s32>(0, 0), rects, indices, nullptr,
                        SColor(255, 255, 255, 255), false);
    EXPECT_EQ(batch()->getVertexCount(), 12u);
    Driver->endScene2D();
    target->drop();
}

} // namespace
