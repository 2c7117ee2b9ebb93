/*
 * Drives a water surface node through a recording scene manager and driver and checks the vertex
 * heights it produces. The tests build a node over a small flat source mesh, set the global timer
 * and then register the node, because registration is where the heights are recomputed. Results
 * are read from the mesh the node shows, while the source stays flat and remains the reference for
 * positions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/CAttributes.h"
#include "engine/os.h"
#include "engine/scene/CGeometryCreator.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CWaterSurfaceSceneNode.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/scene/SMesh.h"
#include "tests/support/MeshDrawRecorder.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;

namespace
{

// One buffer with vertices at (0, 0, 0) and (10π/2, 0, 0), the first triangle repeated.
SMesh* twoPointMesh()
{
    SMesh* mesh = new SMesh;
    SMeshBuffer* buffer = new SMeshBuffer;
    for (f32 x : {0.f, 5.f * core::PI, 1.f})
        buffer->Vertices.push_back(video::S3DVertex(x, 0, 0, 0, 1, 0, video::SColor(), 0, 0));
    for (u16 i : {0, 1, 2})
        buffer->Indices.push_back(i);
    buffer->recalculateBoundingBox();
    mesh->addMeshBuffer(buffer);
    // The mesh holds its own reference, so the creating one is released here.
    buffer->drop();
    mesh->recalculateBoundingBox();
    return mesh;
}

struct WaterTest : test::MeshSceneTest
{
    // The timer is global, so a time set here would carry over into later tests.
    ~WaterTest() override { os::Timer::reset(); }

    CWaterSurfaceSceneNode* water(f32 height = 2.f, f32 speed = 300.f, f32 length = 10.f)
    {
        auto* node = static_cast<CWaterSurfaceSceneNode*>(
            Scene->addWaterSurfaceSceneNode(Source.get(), height, speed, length));
        node->setAutomaticCulling(EAC_OFF);
        return node;
    }
    // The time is set before registering, since registering reads the timer and rewrites the
    // vertices. The timer stays at timeMs afterwards.
    f32 heightAt(CWaterSurfaceSceneNode* node, u32 vertex, u32 timeMs)
    {
        os::Timer::setTime(timeMs);
        node->OnRegisterSceneNode();
        return node->getMesh()->getMeshBuffer(0)->getPosition(vertex).Y;
    }

    test::Ref<SMesh> Source{twoPointMesh()};
};

} // namespace

TEST_F(WaterTest, HeightsFollowTheTwoWaves)
{
    CWaterSurfaceSceneNode* node = water();
    EXPECT_EQ(node->getType(), ESNT_WATER_SURFACE);
    EXPECT_NE(node->getMesh(), Source.get());
    EXPECT_EQ(node->getSourceMesh(), Source.get());
    // The expected values fit height·(sin(x/length + t/speed) + cos(z/length + t/speed)). At time
    // 0 vertex 0 gives 2·(0 + 1) = 2, and vertex 1 with x/length = π/2 gives 2·(1 + 1) = 4.
    EXPECT_NEAR(heightAt(node, 0, 0), 2.f, 1e-5f);
    EXPECT_NEAR(heightAt(node, 1, 0), 4.f, 1e-5f);
    // 300·π/2 ms, to the millisecond.
    EXPECT_NEAR(heightAt(node, 0, 471), 2.f, 0.01f);
    EXPECT_EQ(Source->getMeshBuffer(0)->getPosition(0).Y, 0.f);
    EXPECT_EQ(Source->getMeshBuffer(0)->getPosition(1).Y, 0.f);
}

TEST_F(WaterTest, RegistersAutomaticallyThenByItsMaterials)
{
    CWaterSurfaceSceneNode* node = water();
    Smgr->drawAll();
    EXPECT_EQ(Smgr->passes(),
              (std::vector<E_SCENE_NODE_RENDER_PASS>{ESNRP_AUTOMATIC, ESNRP_SOLID}));
    EXPECT_EQ(Driver->drawsOf(node->getMesh()->getMeshBuffer(0)), 2u);

    node->setVisible(false);
    Smgr->Registrations.clear();
    const f32 before = node->getMesh()->getMeshBuffer(0)->getPosition(0).Y;
    // At 1000 ms the wave would put vertex 0 near -2.3, so an unchanged height shows that a hidden
    // node is not recomputed.
    os::Timer::setTime(1000);
    Smgr->drawAll();
    EXPECT_TRUE(Smgr->Registrations.empty());
    EXPECT_EQ(node->getMesh()->getMeshBuffer(0)->getPosition(0).Y, before);
}

TEST_F(WaterTest, ZeroSpeedOrLengthLeavesItsTermOut)
{
    CWaterSurfaceSceneNode* still = water(2.f, 0.f, 0.f);
    EXPECT_NEAR(heightAt(still, 1, 5000), 2.f, 1e-5f);
    CWaterSurfaceSceneNode* flat = water(2.f, 300.f, 0.f);
    // Vertex 1 has a nonzero x, so dividing by a length of 0 would give infinity, whose sine is
    // NaN.
    EXPECT_FALSE(std::isnan(heightAt(flat, 1, 471)));
}

TEST_F(WaterTest, AnotherMeshMovesOnlyWhatItSharesWithTheSource)
{
    CWaterSurfaceSceneNode* node = water();
    test::Ref<IMesh> bigger(CGeometryCreator::createHillPlaneMesh(
        core::dimension2d<f32>(1, 1), core::dimension2d<u32>(4, 4), nullptr, 0.f,
        core::dimension2d<f32>(1, 1), core::dimension2d<f32>(1, 1)));
    node->setMesh(bigger.get());
    os::Timer::setTime(0);
    node->OnRegisterSceneNode();
    const IMeshBuffer* shown = bigger->getMeshBuffer(0);
    EXPECT_NEAR(shown->getPosition(0).Y, 2.f, 1e-5f);
    // The source has three vertices, so index 3 is the first one the larger mesh does not share
    // with it.
    EXPECT_EQ(shown->getPosition(3).Y, 0.f);
}

TEST_F(WaterTest, AttributesNameTheSourceMesh)
{
    SAnimatedMesh* animated = new SAnimatedMesh(Source.get());
    Smgr->getMeshCache()->addMesh("sea.mesh", animated);
    animated->drop();
    CWaterSurfaceSceneNode* node = water();

    test::Ref<io::CAttributes> attributes(new io::CAttributes);
    node->serializeAttributes(attributes.get());
    EXPECT_EQ(attributes->getAttributeAsString("Mesh"), "sea.mesh");
    EXPECT_EQ(attributes->getAttributeAsFloat("WaveLength"), 10.f);

    IMesh* oldCopy = node->getMesh();
    // Holding the old copy keeps its address from being reused, which would make the pointer
    // comparison below meaningless.
    oldCopy->grab();
    attributes->setAttribute("WaveHeight", 1.f);
    node->deserializeAttributes(attributes.get());
    EXPECT_EQ(node->getSourceMesh(), Source.get());
    EXPECT_NE(node->getMesh(), oldCopy);
    EXPECT_NEAR(heightAt(node, 0, 0), 1.f, 1e-5f);
    oldCopy->drop();

    // With the cache empty, the source mesh has no name to write.
    Smgr->getMeshCache()->clear();
    test::Ref<io::CAttributes> unnamed(new io::CAttributes);
    node->serializeAttributes(unnamed.get());
    EXPECT_FALSE(unnamed->existsAttribute("Mesh"));
}
