// A floor of 100,352 triangles drawn through an octree node and through the plain mesh
// node, by the scene manager and the OpenGL ES driver, once with about an eighth of the
// floor in view and once with all of it. Times are microseconds a frame, GL work
// finished; "indices" counts the indices sent a frame.
#include <benchmark/benchmark.h>

#include "engine/scene/COctTreeSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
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

const u32 Cells = 224; // 224 × 224 × 2 triangles
const f32 CellSize = 2.0f;

struct SFloorScene
{
    explicit SFloorScene(bool octree, bool allInView)
    {
        Manager = new CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
        ISceneManager* scene = Manager;
        Mesh = test::floorMesh(Cells, Cells, CellSize, 0.0f);
        Mesh->getMeshBuffer(0)->getMaterial().setFlag(video::EMF_LIGHTING, false);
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
        // Straight down: from 133 units a 72° view sees about an eighth of the floor.
        const f32 side = Cells * CellSize;
        const vector3df over = allInView ? vector3df(side / 2, 500, side / 2)
                                         : vector3df(side / 4, 133, side / 4);
        ICameraSceneNode* camera =
            scene->addCameraSceneNode(nullptr, over, vector3df(over.X, 0, over.Z));
        camera->setUpVector(vector3df(0, 0, 1));
        camera->setFarValue(2000.0f);
        Manager->update(0.0f);
    }
    ~SFloorScene()
    {
        Manager->drop();
        Mesh->drop();
    }

    void frame()
    {
        platform::gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Driver->beginScene();
        Manager->drawAll();
        Driver->endScene();
        platform::gl.glFinish();
    }

    test::DeviceGLDriver Device;
    video::COpenGLESDriver* Driver = Device.Driver;
    CSceneManager* Manager;
    SMesh* Mesh;
    ISceneNode* Node;
};

void run(benchmark::State& state, bool octree, bool allInView)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    SFloorScene s(octree, allInView);
    for (auto _ : state)
        s.frame();
    u32 indices = s.Mesh->getMeshBuffer(0)->getIndexCount();
    if (octree)
        indices = static_cast<COctTreeSceneNode*>(s.Node)->getStandardTree()->getIndexData()[0]
                      .CurrentSize;
    state.counters["indices"] = indices;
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

} // namespace

BENCHMARK(BM_MeshNode_EighthInView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OctTree_EighthInView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeshNode_AllInView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OctTree_AllInView)->Unit(benchmark::kMicrosecond);
