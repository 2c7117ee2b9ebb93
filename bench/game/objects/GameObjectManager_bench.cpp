// Loads a written scene file of about 2 MB (60 meshes of 2,000 vertices,
// one node each) as a game object through the game-object manager, beside
// building the same file's scene straight from the scene database, so the
// ratio shows what wrapping, culling set-up, mesh collection and the table
// add to a load.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/support/SceneFile.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/scene/ISceneNode.h"
#include "game/objects/GameObjectManager.h"

using namespace viz;

namespace
{

const int MeshCount = 60;

const bench::SSceneFile& sceneFile()
{
    static bench::SSceneFile f(MeshCount);
    return f;
}

void BM_LoadObject(benchmark::State& state)
{
    const bench::SSceneFile& f = sceneFile();
    bench::SNullDevice device;
    GameObjectManager manager(device.Device->getSceneManager());
    for (auto _ : state) {
        // Emptying the table lets the file go, so every round loads anew.
        GameObjectHandle object = manager.loadObject("dish", f.Path.c_str());
        if (!Loki::GetImpl(object) || !object->getMeshNode(MeshCount - 1))
            std::abort();
        object = GameObjectHandle();
        manager.removeAll();
    }
    bench::countBytes(state, f.Size);
}
BENCHMARK(BM_LoadObject)->Unit(benchmark::kMillisecond);

void BM_RawBuildFromDatabase(benchmark::State& state)
{
    const bench::SSceneFile& f = sceneFile();
    bench::SNullDevice device;
    for (auto _ : state) {
        collada::CColladaDatabase database(f.Path.c_str(),
                                           &collada::CColladaDatabase::DefaultFactory);
        scene::ISceneNode* root = database.constructScene(true);
        if (!root)
            std::abort();
        root->drop();
    }
    bench::countBytes(state, f.Size);
}
BENCHMARK(BM_RawBuildFromDatabase)->Unit(benchmark::kMillisecond);

} // namespace
