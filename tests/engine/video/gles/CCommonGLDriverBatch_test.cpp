/*
 * Tests dynamic batching in the GL driver, where draws are gathered in the batch buffer and go out
 * together as one triangle list. What waits is sent by flush(), by the end of the 2D mode or the
 * frame, by a material change the batch cannot share, and by a draw that does not fit.
 * GLCallRecorder logs the GL draws as they are made, so an empty log means that the work is still
 * waiting, and clear() separates the steps of a test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/video/gles/CBatchBuffer.h"
#include "tests/support/GLCallRecorder.h"
#include "tests/support/GLDrawTest.h"

using namespace viz;
using namespace viz::video;

namespace
{

class CommonGLDriverBatch : public test::GLDrawTest
{
protected:
    void SetUp() override
    {
        GLDrawTest::SetUp();
        // A fatal assertion returns only from the function it is in, so this set-up would
        // otherwise run on and use a driver that may not be there.
        if (!HasFatalFailure())
            Driver->setOption(EVDO_DYNAMIC_BATCHING, true);
    }

    // The primitive count is in triangles, not indices: a list needs three indices for each, while
    // a fan of four needs six in all.
    void drawTriangles(const std::vector<S3DVertex>& v, const std::vector<u16>& indices,
                       scene::E_PRIMITIVE_TYPE type, u32 primitives)
    {
        Driver->drawVertexPrimitiveList(v.data(), indices.data(), 0, static_cast<u32>(v.size()),
                                        primitives, EVT_STANDARD, type, EIT_16BIT, nullptr);
    }

    static std::vector<S3DVertex> triangle(f32 x, f32 y, f32 size, SColor c)
    {
        // The right angle is at (x, y), with legs of the given size along +x and +y.
        return {S3DVertex(x, y, 0, 0, 0, 1, c, 0, 0), S3DVertex(x + size, y, 0, 0, 0, 1, c, 0, 0),
                S3DVertex(x, y + size, 0, 0, 0, 1, c, 0, 0)};
    }
};

const test::SPixel BatchBlack{0, 0, 0, 0};
const test::SPixel BatchRed{255, 0, 0, 255};
const test::SPixel BatchWhite{255, 255, 255, 255};

TEST_F(CommonGLDriverBatch, ImagesSharingATextureGoOutInOneDraw)
{
    // Held by the materials that use them.
    auto* first = new test::FakeGLTexture;
    auto* second = new test::FakeGLTexture;
    const core::rect<s32> source(0, 0, 16, 16);
    test::GLCallRecorder calls;

    Driver->beginScene2D();
    Driver->draw2DImage(first, core::position2d<s32>(0, 0), source, nullptr,
                        SColor(255, 255, 255, 255), false);
    Driver->draw2DImage(first, core::position2d<s32>(40, 0), source, nullptr,
                        SColor(255, 255, 255, 255), false);
    EXPECT_TRUE(calls.Draws.empty());
    Driver->endScene2D();
    ASSERT_EQ(calls.Draws.size(), 1u);
    EXPECT_EQ(calls.Draws[0].Mode, GLenum(GL_TRIANGLES));
    EXPECT_EQ(calls.Draws[0].Count, 12);
    // Each quad is a strip of two triangles, 0 1 2 and 2 1 3. The second image has the same
    // pattern moved up by the four vertices of the first.
    EXPECT_EQ(calls.Draws[0].Indices, (std::vector<GLuint>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));

    // A texture change draws what came before it first.
    calls.clear();
    Driver->beginScene2D();
    Driver->draw2DImage(first, core::position2d<s32>(0, 0), source, nullptr,
                        SColor(255, 255, 255, 255), false);
    Driver->draw2DImage(second, core::position2d<s32>(40, 0), source, nullptr,
                        SColor(255, 255, 255, 255), false);
    EXPECT_EQ(calls.Draws.size(), 1u);
    Driver->endScene2D();
    ASSERT_EQ(calls.Draws.size(), 2u);
    EXPECT_EQ(calls.Draws[1].Count, 6);
    first->drop();
    second->drop();
}

TEST_F(CommonGLDriverBatch, FansGoOutAsTriangleLists)
{
    const std::vector<S3DVertex> v = triangle(0, 0, 0.5f, SColor(255, 255, 0, 0));
    const std::vector<S3DVertex> fan = {v[0], v[1], v[2], v[1], v[2], v[0]};
    test::GLCallRecorder calls;
    drawTriangles(v, {0, 1, 2}, scene::EPT_TRIANGLES, 1);
    // Three vertices are stored by now, so the fan's centre 0 becomes 3 and its rim 1 to 5 becomes
    // 4 to 8.
    drawTriangles(fan, {0, 1, 2, 3, 4, 5}, scene::EPT_TRIANGLE_FAN, 4);
    Driver->flush();
    ASSERT_EQ(calls.Draws.size(), 1u);
    EXPECT_EQ(calls.Draws[0].Mode, GLenum(GL_TRIANGLES));
    EXPECT_EQ(calls.Draws[0].Indices,
              (std::vector<GLuint>{0, 1, 2, 3, 4, 5, 3, 5, 6, 3, 6, 7, 3, 7, 8}));
    EXPECT_EQ(Driver->getBatchBuffer()->getIndexCount(), 0u);
}

TEST_F(CommonGLDriverBatch, WorldTransformsAreBakedIntoTheBatch)
{
    core::CMatrix4<f32> world;
    world.setTranslation(core::vector3d<f32>(-0.5f, -0.5f, 0));
    Driver->setTransform(ETS_WORLD, world);
    drawTriangles(triangle(0, 0, 0.4f, SColor(255, 255, 0, 0)), {0, 1, 2}, scene::EPT_TRIANGLES, 1);
    EXPECT_EQ(Driver->getBatchBuffer()->getPosition(0), core::vector3d<f32>(-0.5f, -0.5f, 0));

    // A world matrix set afterwards neither flushes nor moves what is batched.
    world.setTranslation(core::vector3d<f32>(0.5f, 0.5f, 0));
    Driver->setTransform(ETS_WORLD, world);
    EXPECT_EQ(Driver->getBatchBuffer()->getIndexCount(), 3u);
    Driver->endScene();
    EXPECT_EQ(readPixel(pixelX(-0.4f), pixelY(-0.4f)), BatchRed);
    // This point would be red if the later matrix were applied on top of the baked one: -0.5 + 0.5
    // would bring the triangle back to the origin, where it covers (0.1, 0.1).
    EXPECT_EQ(readPixel(pixelX(0.1f), pixelY(0.1f)), BatchBlack);
}

TEST_F(CommonGLDriverBatch, WhatCannotBeBatchedIsDrawnAtOnce)
{
    const std::vector<S3DVertex> small = triangle(0, 0, 0.5f, SColor(255, 255, 0, 0));
    test::GLCallRecorder calls;

    // More indices than the whole index storage holds: what waits goes out
    // first, then the draw on its own.
    drawTriangles(small, {0, 1, 2}, scene::EPT_TRIANGLES, 1);
    // All indices are 1, which is valid for three vertices and gives triangles without area; only
    // their number matters.
    const std::vector<u16> many(3 * 700, 1);
    drawTriangles(small, many, scene::EPT_TRIANGLES, 700);
    ASSERT_EQ(calls.Draws.size(), 2u);
    EXPECT_EQ(calls.Draws[0].Count, 3);
    EXPECT_EQ(calls.Draws[1].Count, 2100);

    // A draw that fits only an empty batch empties it first.
    calls.clear();
    drawTriangles(small, {0, 1, 2}, scene::EPT_TRIANGLES, 1);
    // 682 triangles take 2046 indices. They fit an empty batch, but not together with the three
    // that are waiting, which would make 2049.
    const std::vector<u16> most(3 * 682, 1);
    drawTriangles(small, most, scene::EPT_TRIANGLES, 682);
    ASSERT_EQ(calls.Draws.size(), 1u);
    // The one GL draw was the small triangle; the large draw is now waiting in the emptied batch.
    EXPECT_EQ(Driver->getBatchBuffer()->getIndexCount(), 3u * 682);
    Driver->flush();

    // Outside a frame the batch has no storage.
    Driver->endScene();
    // Cleared after the frame has ended, so that the log holds the next draw alone.
    calls.clear();
    drawTriangles(small, {0, 1, 2}, scene::EPT_TRIANGLES, 1);
    EXPECT_EQ(calls.Draws.size(), 1u);
    Driver->beginScene();

    // With batching off every draw is made at once.
    Driver->setOption(EVDO_DYNAMIC_BATCHING, false);
    calls.clear();
    drawTriangles(small, {0, 1, 2}, scene::EPT_TRIANGLES, 1);
    EXPECT_EQ(calls.Draws.size(), 1u);
}

TEST_F(CommonGLDriverBatch, MaterialChangesFlushUnlessTheyCanShareTheBatch)
{
    const std::vector<S3DVertex> v = triangle(0, 0, 0.5f, SColor(255, 255, 0, 0));
    test::GLCallRecorder calls;
    drawTriangles(v, {0, 1, 2}, scene::EPT_TRIANGLES, 1);
    SMaterial same = flatMaterial();
    same.DiffuseColor = SColor(255, 1, 2, 3); // vertex colours drive it
    Driver->setMaterial(same);
    EXPECT_TRUE(calls.Draws.empty());

    SMaterial other = flatMaterial();
    // The thickness is not carried by the vertices, so the waiting triangle has to be drawn under
    // the old material before the new one takes over.
    other.Thickness = 3.f;
    Driver->setMaterial(other);
    EXPECT_EQ(calls.Draws.size(), 1u);
}

TEST_F(CommonGLDriverBatch, LinesGoOverTheQuadsDrawnBeforeThem)
{
    Driver->beginScene2D();
    Driver->draw2DRectangle(SColor(255, 255, 255, 255), core::rect<s32>(10, 10, 60, 60), nullptr);
    // A line cannot join a list of triangles. The waiting quad has to go out before it, or it
    // would be drawn later and cover the line at (30, 30).
    Driver->draw2DLine(core::position2d<s32>(0, 30), core::position2d<s32>(100, 30),
                       SColor(255, 255, 0, 0));
    Driver->endScene2D();
    Driver->endScene();
    EXPECT_EQ(readPixel(30, 30), BatchRed);
    EXPECT_EQ(readPixel(30, 20), BatchWhite);
    EXPECT_EQ(readPixel(80, 20), BatchBlack);
}

} // namespace
