#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/gl/GLDispatch.h"

namespace test
{

//! Records every GL call made while it records, with its arguments, and
//! plays the list back against GL directly: the raw baseline of the same
//! calls for benchmarks. Arrays passed for matrices, colours and planes are
//! copied; vertex, index and buffer data must stay where they were.
//! Queries, object creation and deletion, uploads of texture images and
//! reads are passed on but not recorded. One recorder at a time.
class GLReplay
{
public:
    GLReplay() = default;
    ~GLReplay();
    GLReplay(const GLReplay&) = delete;
    GLReplay& operator=(const GLReplay&) = delete;

    //! Empties the list and records until stop.
    void record();
    void stop();
    //! Makes the recorded calls again, in order.
    void replay() const;

    std::size_t size() const { return Calls.size(); }

    std::vector<std::function<void()>> Calls;
    //! The function each recorded call goes to.
    std::vector<const char*> Names;

private:
    bool Recording = false;
    platform::SGLDispatch Saved;
};

} // namespace test
