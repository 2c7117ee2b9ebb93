// Evaluates the animator of a written scene of 200 animated nodes with 10
// tracks each (positions, rotations and scales of 20 keys) once a frame,
// beside a plain loop doing the same key search and interpolation over
// the same values copied into arrays, so the ratio shows what the tracks,
// targets and timeline add. Allocations are counted at the C heap.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/support/CountingAllocations.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/CSceneNodeAnimator.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/ISceneNode.h"
#include "tests/support/AnimationSceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
namespace bdae = tools::bdae;

namespace
{

const int Nodes = 200;
const int Tracks = 10;
const int Keys = 20;

// The scene built from memory through a cache without a device.
struct SAnimatedScene
{
    SAnimatedScene()
        : Bytes(bdae::CSceneWriter::write(test::manyAnimatedNodes(Nodes, Tracks, Keys))),
          Cache(new collada::CResFileManager(nullptr))
    {
        io::IReadFile* file = io::createMemoryReadFile(Bytes.data(), static_cast<s32>(Bytes.size()),
                                                       "many.bdae", false);
        Root = collada::CColladaDatabase::constructScene(
            file, true, &collada::CColladaDatabase::DefaultFactory);
        file->drop();
        if (!Root || Root->getAnimators().empty())
            std::abort();
        Animator = static_cast<collada::CSceneNodeAnimator*>(Root->getAnimators()[0]);
        Animator->getTimelineCtrl()->setLoop(true);
        if (Animator->getTargetCount() != Nodes * Tracks)
            std::abort();
    }
    ~SAnimatedScene()
    {
        Root->drop();
        Cache->drop();
    }

    std::vector<uint8_t> Bytes;
    collada::CResFileManager* Cache;
    scene::ISceneNode* Root;
    collada::CSceneNodeAnimator* Animator;
};

void BM_AnimatorFrame(benchmark::State& state)
{
    const long start = bench::Allocations.load();
    SAnimatedScene scene;
    // Shows that the count sees the heap: building the scene allocates.
    state.counters["allocs_to_build"] = static_cast<double>(bench::Allocations.load() - start);
    u32 clock = 0;
    for (int i = 0; i < 10; ++i)
        scene.Animator->applyAnimationValues(clock += 16);
    const long before = bench::Allocations.load();
    for (auto _ : state) {
        scene.Animator->applyAnimationValues(clock += 16);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations.load() - before) /
                                         static_cast<double>(state.iterations());
    state.counters["tracks"] = Nodes * Tracks;
}
BENCHMARK(BM_AnimatorFrame)->Unit(benchmark::kMicrosecond);

// The same search and linear interpolation of three floats per track over
// plain arrays (rotations mixed linearly too).
void BM_PlainInterpolationFrame(benchmark::State& state)
{
    std::vector<s32> times(Keys);
    for (int k = 0; k < Keys; ++k)
        times[k] = k * 100;
    std::vector<float> values(static_cast<size_t>(Nodes) * Tracks * Keys * 4);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i % 97);
    std::vector<float> out(static_cast<size_t>(Nodes) * Tracks * 4);
    const s32 length = (Keys - 1) * 100;
    s32 clock = 0;
    for (auto _ : state) {
        clock += 16;
        const s32 t = clock % length;
        for (int track = 0; track < Nodes * Tracks; ++track) {
            s32 i = Keys - 1, lo = 1;
            while (lo <= i) {
                const s32 mid = (lo + i) >> 1;
                if (t < times[mid])
                    i = mid - 1;
                else
                    lo = mid + 1;
            }
            const float f = i == Keys - 1 ? 0.f
                                          : static_cast<float>(t - times[i]) /
                                                static_cast<float>(times[i + 1] - times[i]);
            const float* a = &values[(static_cast<size_t>(track) * Keys + i) * 4];
            const float* b = i == Keys - 1 ? a : a + 4;
            float* o = &out[static_cast<size_t>(track) * 4];
            for (int c = 0; c < 4; ++c)
                o[c] = a[c] + f * (b[c] - a[c]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainInterpolationFrame)->Unit(benchmark::kMicrosecond);

} // namespace
