#pragma once

// Runs a benchmark's frame warm: first a number of times untimed, so that
// caches, pools and atlases are filled, then once an iteration, reporting
// the allocations an iteration makes (the program includes
// CountingAllocations.h).

#include <benchmark/benchmark.h>

#include "bench/support/CountingAllocations.h"

namespace bench
{

template <class Frame> void runWarm(benchmark::State& state, const Frame& frame, int warm = 400)
{
    for (int i = 0; i < warm; ++i)
        frame();
    const long before = Allocations;
    for (auto _ : state)
        frame();
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(Allocations - before),
                                                  benchmark::Counter::kAvgIterations);
}

} // namespace bench
