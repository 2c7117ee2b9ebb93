// Loads a written scene file of about 5 MB (150 meshes of 2,000 vertices
// in separate and interleaved streams, one node each) through the cache and
// builds its scene, beside reading the same file's bytes into memory, so
// the ratio shows what loading, relocating, checking and building add.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/support/SceneFile.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFileManager.h"
#include "engine/scene/ISceneNode.h"

using namespace viz;

namespace
{

const int MeshCount = 150;

const bench::SSceneFile& sceneFile()
{
    static bench::SSceneFile f(MeshCount);
    return f;
}

using bench::SNullDevice;

void BM_LoadAndBuildScene(benchmark::State& state)
{
    const bench::SSceneFile& f = sceneFile();
    SNullDevice device;
    for (auto _ : state) {
        // The last holder's release unloads the file: every round loads anew.
        collada::CColladaDatabase database(f.Path.c_str(), nullptr);
        scene::ISceneNode* root = database.constructScene(true);
        if (!root || root->getChildren().size() != 1)
            std::abort();
        root->drop();
    }
    bench::countBytes(state, f.Size);
}
BENCHMARK(BM_LoadAndBuildScene)->Unit(benchmark::kMillisecond);

void BM_LoadSceneFile(benchmark::State& state)
{
    const bench::SSceneFile& f = sceneFile();
    SNullDevice device;
    for (auto _ : state) {
        collada::CColladaDatabase database(f.Path.c_str(), nullptr);
        if (!database.getResFile())
            std::abort();
    }
    bench::countBytes(state, f.Size);
}
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMillisecond);

void BM_RawReadSceneBytes(benchmark::State& state)
{
    const bench::SSceneFile& f = sceneFile();
    std::vector<char> buffer(f.Size);
    for (auto _ : state) {
        FILE* file = std::fopen(f.Path.c_str(), "rb");
        if (!file || std::fread(buffer.data(), 1, buffer.size(), file) != buffer.size())
            std::abort();
        std::fclose(file);
        benchmark::DoNotOptimize(buffer.data());
    }
    bench::countBytes(state, f.Size);
}
BENCHMARK(BM_RawReadSceneBytes)->Unit(benchmark::kMillisecond);

} // namespace
