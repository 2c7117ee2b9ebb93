/*
 * Builds a synthetic scene in memory, writes it to a uniquely named temporary file and ties that
 * file's life to an object, so that a loading benchmark can open it by path. The file object asks
 * the geometry builder for one mesh at a time and gives each a node that refers to it by name. The
 * null-driver device is a separate holder, and a small helper turns the recorded file size into
 * throughput figures.
 */
#pragma once

// A written scene file of meshes of 2,000 vertices each, in separate and
// interleaved streams in turn, one node each, for the scene-loading
// benchmarks; and a device of the null driver whose file system and scene
// cache serve the loads.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "engine/SViriroreCreationParameters.h"
#include "engine/ViriroreDevice.h"
#include "engine/video/EDriverTypes.h"
#include "engine/viz.h"
#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

namespace bench
{

const int SceneVertexCount = 2000;

//! Counts the file's bytes as processed each round and shows its size.
inline void countBytes(benchmark::State& state, size_t size)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}

// Lays the vertices on a grid 50 wide and 40 high: v = 123 gives x = 23, y = 2. An even i stores
// them as floats with z = i, an odd i as 16-bit integers.
inline tools::bdae::SGeometry sceneGeometry(int i)
{
    namespace bdae = tools::bdae;
    bdae::SGeometry g;
    g.Name = "mesh" + std::to_string(i);
    std::vector<float> positions;
    std::vector<int16_t> packed;
    for (int v = 0; v < SceneVertexCount; ++v) {
        const float x = static_cast<float>(v % 50), y = static_cast<float>(v / 50);
        positions.insert(positions.end(), {x, y, static_cast<float>(i)});
        packed.insert(packed.end(), {static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0});
    }
    bdae::SMeshBuffer b;
    // Each triangle starts one vertex after the one before, (0, 1, 2), then (1, 2, 3), which makes
    // 1,998 triangles. The highest index, 1,999, must fit uint16_t.
    for (int v = 0; v + 2 < SceneVertexCount; ++v)
        b.Indices.insert(b.Indices.end(), {static_cast<uint16_t>(v), static_cast<uint16_t>(v + 1),
                                           static_cast<uint16_t>(v + 2)});
    b.LastVertex = SceneVertexCount - 1;
    g.Buffers = {b};
    if (i % 2 == 0) {
        bdae::SStream stream;
        stream.ValueCount = SceneVertexCount * 3;
        stream.Values = bdae::CSceneWriter::floats(positions);
        g.Streams = {stream};
    } else {
        g.Interleaved = true;
        g.VertexCount = SceneVertexCount;
        // The four int16_t packed per vertex above take 8 bytes; change both together.
        g.Stride = 8;
        bdae::SInterleavedStream position;
        position.Type = 2;
        position.HasScaleOffset = true;
        g.Layout = {position};
        g.VertexData = bdae::CSceneWriter::shorts(packed);
    }
    return g;
}

//! The scene file of meshCount meshes in the temporary folder, removed again
//! when the object goes.
struct SSceneFile
{
    std::string Path;
    size_t Size = 0;

    explicit SSceneFile(int meshCount)
    {
        namespace bdae = tools::bdae;
        bdae::SScene s = test::quadScene();
        // Only the nodes go; geometries that quadScene brings stay in the file.
        s.VisualScenes[0].Nodes.clear();
        for (int i = 0; i < meshCount; ++i) {
            s.Geometries.push_back(sceneGeometry(i));
            bdae::SNode node;
            node.UID = "node" + std::to_string(i);
            // The reference is "#" plus the geometry's name, as in "#mesh3", so the geometry has
            // to be pushed before back() is read.
            node.Instances = {bdae::SInstance{
                3, "", "#" + s.Geometries.back().Name, {bdae::SBinding{"", "", 0}}, 0}};
            s.VisualScenes[0].Nodes.push_back(node);
        }
        const std::vector<uint8_t> bytes = bdae::CSceneWriter::write(s);
        Size = bytes.size();
        // mkstemp replaces the X's in place, so this must be a writable array; afterwards it holds
        // the real path.
        char pattern[] = "/tmp/viz_scene_bench_XXXXXX";
        const int fd = mkstemp(pattern);
        // A short write aborts too, so no benchmark loads a truncated file.
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::abort();
        close(fd);
        Path = pattern;
    }
    ~SSceneFile() { std::remove(Path.c_str()); }
    // A copy would remove the same path a second time, while the other object still needs it.
    SSceneFile(const SSceneFile&) = delete;
    SSceneFile& operator=(const SSceneFile&) = delete;
};

struct SNullDevice
{
    SNullDevice()
    {
        viz::SViriroreCreationParameters params;
        params.DriverType = viz::video::EDT_NULL;
        Device = viz::createDeviceEx(params);
    }
    ~SNullDevice() { Device->drop(); }
    SNullDevice(const SNullDevice&) = delete;
    SNullDevice& operator=(const SNullDevice&) = delete;
    viz::ViriroreDevice* Device;
};

} // namespace bench
