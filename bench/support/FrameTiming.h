#pragma once

// Times whole frames: a second of frames to warm up, then each timed frame
// with the GL work finished, reporting the C heap allocations a frame makes
// and how many of them the OpenGL driver makes itself. The program includes
// bench/support/CountingAllocations.h in exactly one source.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/CountingAllocations.h"
#include "platform/gl/GLDispatch.h"

namespace bench
{

//! Waits for the GL work queued so far.
inline void finishGL()
{
    uint8_t pixel[4];
    platform::gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

template <typename Frame> void timeFrames(benchmark::State& state, Frame frame)
{
    for (int i = 0; i < 60; ++i)
        frame();
    findDriverCode();
    const long before = Allocations.load();
    const long driverBefore = DriverAllocations.load();
    for (auto _ : state) {
        frame();
        finishGL();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = (Allocations.load() - before) / frames;
    state.counters["GL driver allocs/frame"] = (DriverAllocations.load() - driverBefore) / frames;
}

} // namespace bench
