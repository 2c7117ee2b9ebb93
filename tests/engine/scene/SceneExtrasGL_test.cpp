/*
 * Draws small scenes through the GL driver and judges them by single pixels read back from the
 * framebuffer, together with counters the nodes keep. The fixture builds a scene manager on the
 * driver of its base class; a test adds a camera, hands its node to the manager through adopt,
 * draws with drawFrame and then reads pixels. Index counts and levels of detail are read after the
 * frame. Vertex colours are drawn unlit where flat is used, so that exact colour comparisons hold.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/os.h"
#include "engine/scene/COctTreeSceneNode.h"
#include "engine/scene/CParticleSystemSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CTerrainSceneNode.h"
#include "engine/scene/CVolumeLightSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/video/SMaterial.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;
using test::Ref;
using test::SPixel;

namespace
{

// Alpha is 0 here and 255 in the red, so the two differ in more than one channel.
const SPixel ExtrasClear{0, 0, 0, 0};
const SPixel ExtrasRed{255, 0, 0, 255};

//! A scene over the GL driver, drawn into the cleared framebuffer.
class SceneExtrasGL : public test::GLDrawTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because the manager needs its Driver; TearDown goes the other
        // way and drops the manager before the base class finishes.
        GLDrawTest::SetUp();
        Manager = new CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
        os::Timer::reset();
    }
    void TearDown() override
    {
        Manager->drop();
        os::Timer::reset();
        GLDrawTest::TearDown();
    }

    void drawFrame()
    {
        // The scene is updated before anything is drawn. Depth is cleared along with colour, as
        // depths left from an earlier frame could hide the next one in tests that draw twice.
        Manager->update(0.0f);
        clearScreen();
        platform::gl.glClear(GL_DEPTH_BUFFER_BIT);
        Driver->beginScene();
        Manager->drawAll();
        Driver->endScene();
    }

    template <class Node> Node* adopt(Node* node)
    {
        Manager->addChild(node);
        // The manager holds the node from here on, so the returned pointer is good for as long as
        // the node stays in the scene. The absolute position is brought up to date at once, for
        // work done before the first frame.
        node->drop();
        node->updateAbsolutePosition();
        return node;
    }

    //! Vertex colours as they are, seen from both sides.
    static void flat(ISceneNode* node)
    {
        node->setMaterialFlag(video::EMF_LIGHTING, false);
        node->setMaterialFlag(video::EMF_BACK_FACE_CULLING, false);
    }

    ISceneManager* scene() { return Manager; }

    CSceneManager* Manager = nullptr;
};

//! A red wall of 80 × 10 square cells of 5 units in the plane z = 50, from x = 0 to 400.
SMesh* wall()
{
    std::vector<vector3df> positions;
    std::vector<u16> indices;
    for (u32 y = 0; y <= 10; ++y)
        for (u32 x = 0; x <= 80; ++x)
            positions.push_back(vector3df(5.0f * x, 5.0f * y - 25.0f, 50.0f));
    for (u32 y = 0; y < 10; ++y)
        for (u32 x = 0; x < 80; ++x) {
            // Rows hold 81 vertices, one more than the cells, so a + 81 is the vertex above a.
            // With 81 × 11 = 891 vertices the largest index is 890, well within u16.
            const u16 a = static_cast<u16>(y * 81 + x);
            for (u16 i :
                 {a, static_cast<u16>(a + 81), static_cast<u16>(a + 1), static_cast<u16>(a + 1),
                  static_cast<u16>(a + 81), static_cast<u16>(a + 82)})
                indices.push_back(i);
        }
    SMesh* mesh = test::meshOf(positions, indices);
    SMeshBuffer* buffer = static_cast<SMeshBuffer*>(mesh->getMeshBuffer(0));
    for (u32 i = 0; i < buffer->Vertices.size(); ++i)
        buffer->Vertices[i].Color = video::SColor(255, 255, 0, 0);
    return mesh;
}

} // namespace

TEST_F(SceneExtrasGL, AnOctTreeHalfInViewDrawsThatHalfFromFewerIndices)
{
    scene()->addCameraSceneNode(nullptr, vector3df(0, 0, 0), vector3df(0, 0, 50));
    Ref<SMesh> mesh(wall());
    auto* node = adopt(new COctTreeSceneNode(-1, 128));
    node->createTree(mesh.get());
    flat(node);
    drawFrame();

    // The wall starts at the middle of the view and runs out of it on the side of +X,
    // which the driver shows on the left.
    EXPECT_EQ(readPixel(Width / 4, Height / 2), ExtrasRed);
    EXPECT_EQ(readPixel(3, Height / 4), ExtrasRed);
    EXPECT_EQ(readPixel(Width * 3 / 4, Height / 2), ExtrasClear);
    EXPECT_EQ(readPixel(Width / 4, 3), ExtrasClear);
    const auto& data = node->getStandardTree()->getIndexData()[0];
    // The whole wall has 80 × 10 cells of 6 indices, 4800. The current size must be above 0 but
    // below 2400, which shows that parts out of view were left out and not merely clipped.
    EXPECT_EQ(data.MaxSize, 4800u);
    EXPECT_GT(data.CurrentSize, 0u);
    EXPECT_LT(data.CurrentSize, data.MaxSize / 2);
}

TEST_F(SceneExtrasGL, AStillRedParticleShowsAtItsCentreAndFallsUnderGravity)
{
    scene()->addCameraSceneNode(nullptr, vector3df(0, 0, -50), vector3df(0, 0, 0));
    auto* node = adopt(new CParticleSystemSceneNode(false, -1));
    flat(node);
    node->getMaterial(0)->setFlag(video::EMF_ZBUFFER, false);
    const video::SColor red(255, 255, 0, 0);
    IParticleEmitter* emitter = static_cast<IParticleSystemSceneNode*>(node)->createPointEmitter(
        vector3df(0, 0, 0), 1000, 1000, red, red, 100000, 100000, 0);
    node->setEmitter(emitter);
    emitter->drop();
    os::Timer::setTime(1000);
    // At 1000 a second the interval is 1 ms, and the 2 ms between the calls exceed it. The point
    // emitter gives at most one particle a call, and the two calls together must leave exactly
    // one.
    node->doParticleSystem(1000);
    node->doParticleSystem(1002);
    // Without an emitter the later step cannot add particles; the one present has 100000 ms to
    // live and outlasts the test.
    node->setEmitter(nullptr);
    ASSERT_EQ(node->getNumberOfParticles(), 1u);

    drawFrame();
    EXPECT_EQ(readPixel(Width / 2, Height / 2), ExtrasRed);
    for (int x : {2, Width - 3})
        for (int y : {2, Height - 3})
            EXPECT_EQ(readPixel(x, y), ExtrasClear) << x << ", " << y;
    // A 5 × 5 quad at 50 units covers about 16 pixels either side.
    EXPECT_EQ(readPixel(Width / 2 + 12, Height / 2), ExtrasRed);
    EXPECT_EQ(readPixel(Width / 2 + 22, Height / 2), ExtrasClear);

    // A second under a gravity of 0.01 a millisecond brings it 10 units (66 pixels) down.
    IParticleGravityAffector* gravity =
        static_cast<IParticleSystemSceneNode*>(node)->createGravityAffector(vector3df(0, -0.01f, 0),
                                                                            0);
    node->addAffector(gravity);
    gravity->drop();
    // The step is 2002 - 1002 = 1000 ms. The vector acts as a velocity, 0.01 × 1000 = 10 units,
    // not as an acceleration. The last pixel below, 24 past the new centre, is outside the quad
    // again.
    node->doParticleSystem(2002);
    drawFrame();
    EXPECT_EQ(readPixel(Width / 2, Height / 2), ExtrasClear);
    EXPECT_EQ(readPixel(Width / 2, Height / 2 + 66), ExtrasRed);
    EXPECT_EQ(readPixel(Width / 2, Height / 2 + 90), ExtrasClear);
}

TEST_F(SceneExtrasGL, AFlatTerrainAcrossThreeLODsLeavesNoGapAtAGrazingAngle)
{
    // Three bytes a pixel, all 0, give a terrain of height 0, which the camera looks across from 3
    // units above.
    test::Bytes black(257 * 257 * 3, 0);
    test::Bytes bitmap = test::makeBmp24(257, 257, black);
    Ref<io::IReadFile> file(test::readFileOver(bitmap, "flat.bmp"));
    ICameraSceneNode* camera =
        scene()->addCameraSceneNode(nullptr, vector3df(128, 3, 0), vector3df(128, 3, 100));
    camera->setFarValue(1000.0f);
    auto* node = adopt(new CTerrainSceneNode(nullptr, -1, 3, ETPS_17));
    ASSERT_TRUE(node->loadHeightMap(file.get(), video::SColor(255, 255, 0, 0)));
    flat(node);
    drawFrame();

    core::array<s32> lods;
    node->getCurrentLODOfPatches(lods);
    std::set<s32> seen(lods.const_pointer(), lods.const_pointer() + lods.size());
    // Only the presence of the three levels is demanded; the set may hold other values as well.
    EXPECT_TRUE(seen.count(0) && seen.count(1) && seen.count(2));
    // At full detail 16 × 16 patches of 16 × 16 cells with 6 indices a cell, 1536 a patch, would
    // be drawn, so a smaller count shows that coarser levels are in use.
    EXPECT_LT(node->getIndexCount(), 16u * 16u * 1536u);

    // Below the horizon every pixel is terrain; above it the clear colour.
    u32 gaps = 0;
    // At the particle test's scale, 6.6 pixels a unit at distance 50, a row 8 pixels below the
    // middle meets the ground about 124 units ahead. Rows closer to the horizon would look towards
    // the terrain's edges, where clear pixels are no gap.
    for (int y = Height / 2 + 8; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if (readPixel(x, y) != ExtrasRed)
                ++gaps;
    EXPECT_EQ(gaps, 0u);
    EXPECT_EQ(readPixel(Width / 2, Height / 4), ExtrasClear);
}

TEST_F(SceneExtrasGL, AShaftBlendsItsFootColourOverBlack)
{
    ICameraSceneNode* camera =
        scene()->addCameraSceneNode(nullptr, vector3df(0, 3, 0), vector3df(0, 0, 0));
    // The camera looks straight down the Y axis, and an up vector parallel to the view would leave
    // its orientation undefined, so Z is used.
    camera->setUpVector(vector3df(0, 0, 1));
    adopt(new CVolumeLightSceneNode(-1, 1, 1, video::SColor(255, 0, 230, 180),
                                    video::SColor(0, 0, 0, 0)));
    drawFrame();
    // Source colour times itself plus black times the source alpha.
    const SPixel centre = readPixel(Width / 2, Height / 2);
    EXPECT_EQ(centre.R, 0);
    // 230 × 230 / 255 is 207 and 180 × 180 / 255 is 127; the black background adds nothing. The
    // margin of 2 allows for rounding in the blend.
    EXPECT_NEAR(centre.G, 230 * 230 / 255, 2);
    EXPECT_NEAR(centre.B, 180 * 180 / 255, 2);
    EXPECT_EQ(readPixel(2, 2), ExtrasClear);
}
