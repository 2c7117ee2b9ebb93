// A 257 × 257 terrain of 17-vertex patches drawn by the scene manager and the OpenGL ES
// driver while the camera moves across it (LODs chosen and indices built every frame),
// beside one raw draw of the whole grid at full detail from the same camera. Times are
// microseconds a frame, GL work finished; "indices" counts the indices drawn a frame and
// "index_pass_allocs" the heap allocations of one index pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/CountingAllocations.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CTerrainSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/gles/COpenGLESDriver.h"
#include "tests/support/BenchContext.h"
#include "tests/support/GLTest.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;

namespace
{

const u32 Side = 257;

struct STerrainScene
{
    STerrainScene()
    {
        Manager = new CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
        ISceneManager* scene = Manager;
        Camera =
            scene->addCameraSceneNode(nullptr, vector3df(128, 40, -20), vector3df(128, 0, 100));
        Camera->setFarValue(2000.0f);
        const test::Bytes map = test::makeBmp24(Side, Side, test::gradientRgb(Side, Side));
        test::Ref<io::IReadFile> file(test::readFileOver(map, "hills.bmp"));
        Terrain = new CTerrainSceneNode(nullptr, -1, 5, ETPS_17, vector3df(0, 0, 0),
                                        core::quaternion(), vector3df(1, 0.1f, 1));
        Manager->addChild(Terrain);
        Terrain->drop();
        Terrain->loadHeightMap(file.get(), video::SColor(255, 255, 255, 255), 2);
        Terrain->setMaterialFlag(video::EMF_LIGHTING, false);
        Manager->update(0.0f);
    }
    ~STerrainScene() { Manager->drop(); }

    //! Moves the camera a step around a circle of the terrain: 12 units a frame.
    void moveCamera()
    {
        Angle += 0.1f;
        const vector3df at(128 + 120 * std::cos(Angle), 40, 128 + 120 * std::sin(Angle));
        Camera->setPosition(at);
        Camera->setTarget(vector3df(128, 0, 128));
        Camera->updateAbsolutePosition();
    }

    void frame()
    {
        moveCamera();
        test::drawSceneFrame(Driver, Manager);
    }

    test::DeviceGLDriver Device;
    video::COpenGLESDriver* Driver = Device.Driver;
    CSceneManager* Manager;
    ICameraSceneNode* Camera;
    CTerrainSceneNode* Terrain;
    f32 Angle = 0.0f;
};

void BM_Terrain_MovingCamera(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    test::keepLargeBlocksOnTheHeap();
    STerrainScene s;
    // The first frame builds the GL pipeline's code; it is not part of the measure.
    s.frame();
    u64 indices = 0, frames = 0;
    for (auto _ : state) {
        s.frame();
        indices += s.Terrain->getIndexCount();
        ++frames;
    }
    state.counters["indices"] = static_cast<double>(indices) / static_cast<double>(frames);
    const long before = bench::Allocations.load();
    s.Terrain->preRenderIndicesCalculations();
    state.counters["index_pass_allocs"] = static_cast<double>(bench::Allocations.load() - before);
}

void BM_Terrain_WholeGridRawGL(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    test::keepLargeBlocksOnTheHeap();
    STerrainScene s;
    // Every cell of the grid at full detail, as one list.
    std::vector<u32> indices;
    for (u32 r = 0; r + 1 < Side; ++r)
        for (u32 c = 0; c + 1 < Side; ++c) {
            const u32 a = r * Side + c, b = a + 1, d = a + Side, e = d + 1;
            for (u32 i : {d, a, e, e, a, b})
                indices.push_back(i);
        }
    const auto* v =
        static_cast<const video::S3DVertex2TCoords*>(s.Terrain->getRenderBuffer()->getVertices());
    const auto& gl = platform::gl;
    test::setRawColouredDrawState();
    gl.glVertexPointer(3, GL_FLOAT, sizeof(video::S3DVertex2TCoords), &v->Pos);
    gl.glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(video::S3DVertex2TCoords), &v->Color);
    const auto draw = [&]() {
        s.moveCamera();
        s.Camera->OnRegisterSceneNode();
        gl.glMatrixMode(GL_PROJECTION);
        gl.glLoadMatrixf(s.Camera->getProjectionMatrix().pointer());
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glLoadMatrixf(s.Camera->getViewMatrix().pointer());
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                          indices.data());
        gl.glFinish();
    };
    draw();
    for (auto _ : state)
        draw();
    gl.glDisableClientState(GL_COLOR_ARRAY);
    state.counters["indices"] = static_cast<double>(indices.size());
}

} // namespace

BENCHMARK(BM_Terrain_WholeGridRawGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Terrain_MovingCamera)->Unit(benchmark::kMicrosecond);
