// Loads a written scene file of about 5 MB (150 meshes of 2,000 vertices
// in separate and interleaved streams, one node each) through the cache and
// builds its scene, beside reading the same file's bytes into memory, so
// the ratio shows what loading, relocating, checking and building add.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/SViriroreCreationParameters.h"
#include "engine/ViriroreDevice.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFileManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/EDriverTypes.h"
#include "engine/viz.h"
#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
namespace bdae = tools::bdae;

namespace
{

const int MeshCount = 150;
const int VertexCount = 2000;

bdae::SGeometry geometry(int i)
{
    bdae::SGeometry g;
    g.Name = "mesh" + std::to_string(i);
    std::vector<float> positions;
    std::vector<int16_t> packed;
    for (int v = 0; v < VertexCount; ++v) {
        const float x = static_cast<float>(v % 50), y = static_cast<float>(v / 50);
        positions.insert(positions.end(), {x, y, static_cast<float>(i)});
        packed.insert(packed.end(), {static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0});
    }
    bdae::SMeshBuffer b;
    for (int v = 0; v + 2 < VertexCount; ++v)
        b.Indices.insert(b.Indices.end(), {static_cast<uint16_t>(v), static_cast<uint16_t>(v + 1),
                                           static_cast<uint16_t>(v + 2)});
    b.LastVertex = VertexCount - 1;
    g.Buffers = {b};
    if (i % 2 == 0) {
        bdae::SStream stream;
        stream.ValueCount = VertexCount * 3;
        stream.Values = bdae::CSceneWriter::floats(positions);
        g.Streams = {stream};
    } else {
        g.Interleaved = true;
        g.VertexCount = VertexCount;
        g.Stride = 8;
        bdae::SInterleavedStream position;
        position.Type = 2;
        position.HasScaleOffset = true;
        g.Layout = {position};
        g.VertexData = bdae::CSceneWriter::shorts(packed);
    }
    return g;
}

struct SSceneFile
{
    std::string Path;
    size_t Size = 0;

    SSceneFile()
    {
        bdae::SScene s = test::quadScene();
        s.VisualScenes[0].Nodes.clear();
        for (int i = 0; i < MeshCount; ++i) {
            s.Geometries.push_back(geometry(i));
            bdae::SNode node;
            node.UID = "node" + std::to_string(i);
            node.Instances = {bdae::SInstance{
                3, "", "#" + s.Geometries.back().Name, {bdae::SBinding{"", "", 0}}, 0}};
            s.VisualScenes[0].Nodes.push_back(node);
        }
        const std::vector<uint8_t> bytes = bdae::CSceneWriter::write(s);
        Size = bytes.size();
        char pattern[] = "/tmp/viz_scene_bench_XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::abort();
        close(fd);
        Path = pattern;
    }
    ~SSceneFile() { std::remove(Path.c_str()); }
};

const SSceneFile& sceneFile()
{
    static SSceneFile f;
    return f;
}

// A device with the null driver for as long as it lives: its file system
// and scene cache serve the loads.
struct SNullDevice
{
    SNullDevice()
    {
        SViriroreCreationParameters params;
        params.DriverType = video::EDT_NULL;
        Device = createDeviceEx(params);
    }
    ~SNullDevice() { Device->drop(); }
    ViriroreDevice* Device;
};

void countBytes(benchmark::State& state, size_t size)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}

void BM_LoadAndBuildScene(benchmark::State& state)
{
    const SSceneFile& f = sceneFile();
    SNullDevice device;
    for (auto _ : state) {
        // The last holder's release unloads the file: every round loads anew.
        collada::CColladaDatabase database(f.Path.c_str(), nullptr);
        scene::ISceneNode* root = database.constructScene(true);
        if (!root || root->getChildren().size() != 1)
            std::abort();
        root->drop();
    }
    countBytes(state, f.Size);
}
BENCHMARK(BM_LoadAndBuildScene)->Unit(benchmark::kMillisecond);

void BM_LoadSceneFile(benchmark::State& state)
{
    const SSceneFile& f = sceneFile();
    SNullDevice device;
    for (auto _ : state) {
        collada::CColladaDatabase database(f.Path.c_str(), nullptr);
        if (!database.getResFile())
            std::abort();
    }
    countBytes(state, f.Size);
}
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMillisecond);

void BM_RawReadSceneBytes(benchmark::State& state)
{
    const SSceneFile& f = sceneFile();
    std::vector<char> buffer(f.Size);
    for (auto _ : state) {
        FILE* file = std::fopen(f.Path.c_str(), "rb");
        if (!file || std::fread(buffer.data(), 1, buffer.size(), file) != buffer.size())
            std::abort();
        std::fclose(file);
        benchmark::DoNotOptimize(buffer.data());
    }
    countBytes(state, f.Size);
}
BENCHMARK(BM_RawReadSceneBytes)->Unit(benchmark::kMillisecond);

} // namespace
