#pragma once

#include <benchmark/benchmark.h>

#include "tests/support/DeviceGLDriver.h"

namespace test
{

//! Makes the shared headless context current for a benchmark; false (and
//! the benchmark skipped) when there is none.
inline bool makeBenchContextCurrent(benchmark::State& state)
{
    if (!makeSharedContextCurrent()) {
        state.SkipWithError("no headless OpenGL ES 1.1 context");
        return false;
    }
    return true;
}

} // namespace test
