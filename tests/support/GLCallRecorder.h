#pragma once

#include <cstddef>
#include <vector>

#include "platform/gl/GLDispatch.h"

namespace test
{

//! Records the GL draws and buffer uploads made while it lives, passing
//! every call on to GL. One recorder at a time; the destructor puts the
//! dispatch table back.
class GLCallRecorder
{
public:
    struct SDraw
    {
        GLenum Mode;
        GLint First; // glDrawArrays only
        GLsizei Count;
        GLenum Type; // 0 for glDrawArrays
        //! The indices, when they were read from client memory.
        std::vector<GLuint> Indices;
    };

    struct SUpload
    {
        GLenum Target;
        bool Whole; // glBufferData, else glBufferSubData
        GLsizeiptr Size;
    };

    GLCallRecorder();
    ~GLCallRecorder();
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;

    //! Draws with the given mode.
    std::size_t count(GLenum mode) const;
    void clear();

    std::vector<SDraw> Draws;
    std::vector<SUpload> Uploads;
    int GeneratedBuffers = 0;
    int DeletedBuffers = 0;

private:
    platform::SGLDispatch Saved;
};

} // namespace test
