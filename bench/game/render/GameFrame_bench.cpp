// A mini-game-like frame: 200 sprites of one sprite sheet, each of its own
// alpha, and one instanced node of 500 units of a mesh, drawn through the
// render proxy's default pass and the OpenGL ES driver, beside a raw replay
// of the very GL calls that frame made (recorded once, then issued straight
// to GL). Times are per frame, GL work finished.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/collada/CResFileManager.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/video/gles/COpenGLESDriver.h"
#include "game/render/RenderPasses.h"
#include "game/render/S_RenderProxy.h"
#include "game/scene/CollectMeshSceneNode.h"
#include "game/scene/SpriteNode.h"
#include "tests/support/BenchContext.h"
#include "tests/support/GLReplay.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/SceneBuilder.h"

using namespace viz;

namespace
{

const int Sprites = 200;
const int Units = 500;

// Owns the whole scene for one benchmark run. Device is declared first because Driver is
// initialised from it, and members are destroyed in reverse, so the device goes last, after the
// destructor body has let go of everything drawn with it.
struct SGameFrame
{
    SGameFrame()
    {
        Manager = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
        scene::ICameraSceneNode* camera = Manager->addCameraSceneNode(
            nullptr, core::vector3df(0.f, 0.f, -10.f), core::vector3df(0.f, 0.f, 0.f));
        core::matrix4 ortho;
        // 8 by 12 units on a screen of 320 by 480 make 40 pixels a unit both ways, so a sprite of
        // 0.2 covers 8 pixels. The camera stands at z -10, which puts the scene's z 0 plane at
        // depth 10, between the near and far limits.
        ortho.buildProjectionMatrixOrthoLH(8.f, 12.f, 1.f, 100.f);
        camera->setProjectionMatrix(ortho, true);
        Manager->setAmbientLight(video::SColorf(1.f, 1.f, 1.f, 1.f));
        RenderPasses::initialize(Driver, Manager);
        RenderPasses::useDefaultPass(&Proxy);

        // Registered under a name before the sprites are made, so their setTexture can ask for it
        // by that name.
        Driver->addTexture("sheet.png", test::imageOf(video::ECF_A8R8G8B8, 2, 2,
                                                      test::words({0xFFFF0000, 0xFF00FF00,
                                                                   0xFF0000FF, 0xFFFFFF00}))
                                            .get());
        for (int i = 0; i < Sprites; ++i) {
            // The values run from 160 to 255 and then start again, so two sprites added one after
            // the other never share one.
            auto* sprite = new SpriteNode(160 + i % 96);
            Manager->getRootSceneNode()->addChild(sprite);
            // The parent holds its own reference after addChild. Dropping the creator's leaves the
            // root as owner, and the pointer stays usable below.
            sprite->drop();
            sprite->setTexture("sheet.png");
            sprite->setSize(0.2f, 0.2f);
            // Twenty columns by ten rows, centres from (-3.6, -5.5) to (4, -1): the lower part of
            // the view.
            sprite->setPosition(
                core::vector3df(-3.6f + 0.4f * (i % 20), -5.5f + 0.5f * (i / 20), 0.f));
        }

        // Made before the scene file is built and dropped only after the mesh root; keep that
        // order when changing either end.
        Cache = new collada::CResFileManager(nullptr);
        MeshRoot = test::buildScene(test::colouredQuadScene(200, 120, 40), "unit.bdae");
        scene::ISceneNode* parent = Manager->addEmptySceneNode();
        auto* units =
            new CollectMeshSceneNode(test::firstColladaMesh(MeshRoot), 1, core::vector3df(),
                                     core::quaternion(), core::vector3df(1.f, 1.f, 1.f));
        video::SMaterial material;
        // With culling off the quads are drawn whichever way they face the camera.
        material.setFlag(video::EMF_BACK_FACE_CULLING, false);
        units->setMaterial(material);
        for (int i = 0; i < Units; ++i) {
            // 25 columns by 20 rows, from (-3.8, 0.2) to (3.4, 5.52), above the sprites, so the
            // two groups don't cover each other.
            const f32 x = -3.8f + 0.3f * (i % 25), y = 0.2f + 0.28f * (i / 25);
            // Position, then a rotation of (0, 0, 0, 1), which turns nothing, then the scale.
            units->addUnit({x, y, 0.f, 0.f, 0.f, 0.f, 1.f, 0.06f, 0.06f, 0.06f});
        }
        parent->addChild(units);
        units->drop();
        Manager->getRootSceneNode()->updateAbsolutePosition(true);
    }

    ~SGameFrame()
    {
        // The passes were given the manager, so they are reset while it is still alive. The
        // manager goes before the mesh root, because its units node was built from that root's
        // mesh.
        RenderPasses::reset();
        Manager->drop();
        if (MeshRoot)
            MeshRoot->drop();
        Cache->drop();
    }

    // Kept apart from the clear and the finish so that the replay benchmark can record just the
    // calls the driver makes for the picture.
    void draw()
    {
        Driver->beginScene();
        Proxy.render();
        Driver->endScene();
    }

    void frame()
    {
        platform::gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw();
        platform::gl.glFinish();
    }

    test::DeviceGLDriver Device;
    video::COpenGLESDriver* Driver = Device.Driver;
    scene::ISceneManager* Manager = nullptr;
    collada::CResFileManager* Cache = nullptr;
    scene::ISceneNode* MeshRoot = nullptr;
    S_RenderProxy Proxy;
};

std::vector<GLubyte> screen()
{
    // Four bytes a pixel make rows of 1,280 bytes, a multiple of GL's default pack alignment of 4,
    // so there is no padding between rows.
    std::vector<GLubyte> pixels(320 * 480 * 4);
    platform::gl.glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void BM_GameFrame_RenderProxy(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    SGameFrame f;
    for (auto _ : state)
        f.frame();
    state.counters["draws"] = f.Driver->getDrawCallCount();
}
BENCHMARK(BM_GameFrame_RenderProxy)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_GameFrame_RawGLReplay(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    // Must stay alive through the replay loop too: the recorded calls refer to GL objects made for
    // this scene.
    SGameFrame f;
    // Two frames settle the driver's caches; the third is recorded.
    f.frame();
    f.frame();
    // Cleared outside the recording. The replay below starts from the same clear, so any
    // difference between the pictures comes from the calls themselves.
    platform::gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    test::GLReplay replay;
    replay.record();
    f.draw();
    replay.stop();
    platform::gl.glFinish();
    const std::vector<GLubyte> drawn = screen();

    platform::gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    replay.replay();
    platform::gl.glFinish();
    // Every byte has to match. SkipWithError only marks the run and does not leave the function,
    // so the return is needed to keep a wrong picture from being timed.
    if (screen() != drawn) {
        state.SkipWithError("the replay does not draw the frame's picture");
        return;
    }
    for (auto _ : state) {
        platform::gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        replay.replay();
        platform::gl.glFinish();
    }
    // The number of recorded calls, so that the time can be read per GL call.
    state.counters["calls"] = static_cast<double>(replay.size());
}
BENCHMARK(BM_GameFrame_RawGLReplay)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
