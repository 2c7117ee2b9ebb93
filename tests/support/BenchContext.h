#pragma once

#include <benchmark/benchmark.h>

#include <malloc.h>

#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"
#include "platform/gl/GLDispatch.h"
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

//! One frame of the scene drawn into the cleared framebuffer, the GL work finished.
inline void drawSceneFrame(viz::video::IVideoDriver* driver, viz::scene::ISceneManager* manager)
{
    platform::gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    driver->beginScene();
    manager->drawAll();
    driver->endScene();
    platform::gl.glFinish();
}

//! The raw baselines' GL state: positions and colours from client arrays, unlit, untextured,
//! depth-tested.
inline void setRawColouredDrawState()
{
    const auto& gl = platform::gl;
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glEnableClientState(GL_COLOR_ARRAY);
    gl.glDisableClientState(GL_NORMAL_ARRAY);
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glDisable(GL_LIGHTING);
    gl.glDisable(GL_TEXTURE_2D);
    gl.glEnable(GL_DEPTH_TEST);
}

/*! Keeps large blocks on the heap. The GL library takes and frees large blocks every draw;
    from the heap they cost every variant alike, instead of page faults that depend on the
    heap's history. */
inline void keepLargeBlocksOnTheHeap()
{
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

} // namespace test
