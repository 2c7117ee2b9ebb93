// A floor strip of 100,352 triangles drawn through an octree node and through the plain
// mesh node, by the scene manager and the OpenGL ES driver, once with about an eighth of
// the strip in view and once with all of it. Times are microseconds a frame, GL work
// finished; "indices" counts the indices sent a frame. Two references for the eighth:
// a mesh node holding only the rows in view (the least any culling can send, the same
// pixels drawn) and the octree's own query alone.
#include <benchmark/benchmark.h>

#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/COctTreeSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/scene/SMesh.h"
#include "engine/video/SMaterial.h"
#include "engine/video/gles/COpenGLESDriver.h"
#include "tests/support/BenchContext.h"
#include "tests/support/GLTest.h"
#include "tests/support/MeshBuilder.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;

namespace
{

// A strip 32 cells wide and 1568 long in two buffers of 784 rows, 50,176 triangles each
// (a draw takes at most 65,535).
const u32 Width = 32;
const u32 Length = 1568;
const f32 CellSize = 2.0f;
// The rows the eighth view sees: 392 units centred a quarter along the strip.
const u32 RowsInView = 196;
const u32 FirstRowInView = Length / 4 - RowsInView / 2;

//! The strip from the origin towards +X and +Z, its halves in two buffers.
SMesh* stripOfTwoHalves()
{
    SMesh* mesh = new SMesh;
    for (u32 half = 0; half < 2; ++half) {
        SMesh* part = test::floorMesh(Width, Length / 2, CellSize, 0.0f);
        SMeshBuffer* buffer = static_cast<SMeshBuffer*>(part->getMeshBuffer(0));
        for (u32 i = 0; i < buffer->Vertices.size(); ++i)
            buffer->Vertices[i].Pos.Z += half * (Length / 2) * CellSize;
        buffer->recalculateBoundingBox();
        buffer->getMaterial().setFlag(video::EMF_LIGHTING, false);
        mesh->addMeshBuffer(buffer);
        part->drop();
    }
    mesh->recalculateBoundingBox();
    return mesh;
}

//! Only the rows the eighth view sees, as one buffer.
SMesh* rowsInView()
{
    SMesh* mesh = test::floorMesh(Width, RowsInView, CellSize, 0.0f);
    SMeshBuffer* buffer = static_cast<SMeshBuffer*>(mesh->getMeshBuffer(0));
    for (u32 i = 0; i < buffer->Vertices.size(); ++i)
        buffer->Vertices[i].Pos.Z += FirstRowInView * CellSize;
    buffer->recalculateBoundingBox();
    buffer->getMaterial().setFlag(video::EMF_LIGHTING, false);
    mesh->recalculateBoundingBox();
    return mesh;
}

struct SFloorScene
{
    SFloorScene(bool octree, bool allInView, bool onlyRowsInView = false)
    {
        Manager = new CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
        ISceneManager* scene = Manager;
        Mesh = onlyRowsInView ? rowsInView() : stripOfTwoHalves();
        if (octree) {
            COctTreeSceneNode* node = new COctTreeSceneNode(-1, 128);
            Manager->addChild(node);
            node->drop();
            node->createTree(Mesh);
            Node = node;
        } else {
            Node = scene->addMeshSceneNode(Mesh);
        }
        Node->setMaterialFlag(video::EMF_LIGHTING, false);
        // Straight down, the view's height along the strip: from 270 units a 72° view sees
        // 392 of its 3136 units, an eighth; from 2300 all of it.
        const f32 length = Length * CellSize;
        const vector3df over =
            allInView ? vector3df(Width, 2300, length / 2) : vector3df(Width, 270, length / 4);
        ICameraSceneNode* camera =
            scene->addCameraSceneNode(nullptr, over, vector3df(over.X, 0, over.Z));
        camera->setUpVector(vector3df(0, 0, 1));
        camera->setFarValue(5000.0f);
        Manager->update(0.0f);
    }
    ~SFloorScene()
    {
        Manager->drop();
        Mesh->drop();
    }

    void frame() { test::drawSceneFrame(Driver, Manager); }

    test::DeviceGLDriver Device;
    video::COpenGLESDriver* Driver = Device.Driver;
    CSceneManager* Manager;
    SMesh* Mesh;
    ISceneNode* Node;
};

void run(benchmark::State& state, bool octree, bool allInView, bool onlyRowsInView = false)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    test::keepLargeBlocksOnTheHeap();
    SFloorScene s(octree, allInView, onlyRowsInView);
    // The first frame builds the GL pipeline's code; it is not part of the measure.
    s.frame();
    for (auto _ : state)
        s.frame();
    u32 indices = 0;
    for (u32 i = 0; i < s.Mesh->getMeshBufferCount(); ++i)
        indices += octree ? static_cast<COctTreeSceneNode*>(s.Node)
                                ->getStandardTree()
                                ->getIndexData()[i]
                                .CurrentSize
                          : s.Mesh->getMeshBuffer(i)->getIndexCount();
    state.counters["indices"] = indices;
    // Every frame must show the floor: the middle of the view is white.
    GLubyte pixel[4] = {0, 0, 0, 0};
    platform::gl.glReadPixels(test::GLTest::Width / 2, test::GLTest::Height / 2, 1, 1, GL_RGBA,
                              GL_UNSIGNED_BYTE, pixel);
    if (pixel[0] != 255)
        state.SkipWithError("the floor was not drawn");
}

void BM_OctTree_EighthInView(benchmark::State& state)
{
    run(state, true, false);
}
void BM_MeshNode_EighthInView(benchmark::State& state)
{
    run(state, false, false);
}
void BM_OctTree_AllInView(benchmark::State& state)
{
    run(state, true, true);
}
void BM_MeshNode_AllInView(benchmark::State& state)
{
    run(state, false, true);
}

void BM_MeshNode_OnlyRowsInView(benchmark::State& state)
{
    run(state, false, false, true);
}

//! The octree's part of an eighth-in-view frame: the query that refills its index lists.
void BM_OctTree_QueryEighthInView(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    SFloorScene s(true, false);
    s.frame(); // sets the camera's frustum
    COctTreeSceneNode* node = static_cast<COctTreeSceneNode*>(s.Node);
    // The node hands out its tree read-only; the query only refills the index lists.
    OctTree<video::S3DVertex>* tree =
        const_cast<OctTree<video::S3DVertex>*>(node->getStandardTree());
    const SViewFrustum frustum = *s.Manager->getActiveCamera()->getViewFrustum();
    for (auto _ : state) {
        tree->calculatePolys(frustum);
        benchmark::DoNotOptimize(tree->getIndexData());
    }
    state.counters["indices"] =
        tree->getIndexData()[0].CurrentSize + tree->getIndexData()[1].CurrentSize;
    state.counters["nodes"] = node->getTreeNodeCount();
}

} // namespace

BENCHMARK(BM_MeshNode_EighthInView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OctTree_EighthInView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeshNode_OnlyRowsInView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OctTree_QueryEighthInView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeshNode_AllInView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OctTree_AllInView)->Unit(benchmark::kMicrosecond);
