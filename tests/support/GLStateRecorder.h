#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/gl/GLDispatch.h"

namespace test
{

//! Records the GL state calls made while it lives, as text such as
//! "glBlendFunc 770 771" or "glTexEnvfv 8960 8705 0.5 1 1 1", and passes
//! each on to GL. Covers the texture environment, blending, enables, the
//! active unit, clip planes, the viewport and framebuffer binding. One
//! recorder at a time; the destructor puts the dispatch table back.
class GLStateRecorder
{
public:
    GLStateRecorder();
    ~GLStateRecorder();
    GLStateRecorder(const GLStateRecorder&) = delete;
    GLStateRecorder& operator=(const GLStateRecorder&) = delete;

    //! The text a call with these arguments is recorded as.
    static std::string call(const char* name, std::initializer_list<double> args);

    //! Recorded calls whose text starts with the prefix.
    std::size_t count(const std::string& prefix) const;
    bool has(const std::string& text) const;

    std::vector<std::string> Calls;

private:
    platform::SGLDispatch Saved;
};

} // namespace test
