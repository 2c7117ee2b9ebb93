#pragma once

#include <benchmark/benchmark.h>

#include "engine/ProcessBuffer.h"
#include "engine/SViriroreCreationParameters.h"
#include "engine/video/gles/COpenGLESDriver.h"
#include "tests/support/GLTest.h"

namespace test
{

//! Makes the shared headless context current for a benchmark; false (and
//! the benchmark skipped) when there is none.
inline bool makeBenchContextCurrent(benchmark::State& state)
{
    platform::CHeadlessView* view = GLTest::sharedView();
    if (!view || !view->makeCurrent()) {
        state.SkipWithError("no headless OpenGL ES 1.1 context");
        return false;
    }
    return true;
}

//! The driver the way the device makes it, with its 64 KiB scratch heap.
struct SBenchDriver
{
    SBenchDriver()
    {
        viz::setProcessBufferHeapSize(0x10000);
        Driver = static_cast<viz::video::COpenGLESDriver*>(viz::video::createOpenGLES1Driver(
            viz::SViriroreCreationParameters(), nullptr, nullptr));
    }
    ~SBenchDriver()
    {
        if (Driver)
            Driver->drop();
        viz::setProcessBufferHeapSize(0);
    }
    SBenchDriver(const SBenchDriver&) = delete;
    SBenchDriver& operator=(const SBenchDriver&) = delete;
    viz::video::COpenGLESDriver* Driver = nullptr;
};

} // namespace test
