/*
 * Swaps six entries of the global GL dispatch table for functions that note the call and then pass
 * it to GL. GL entry points carry no user pointer, so the functions reach the recorder through
 * Active and the real calls through Real. Only calls made through platform::gl while the recorder
 * lives are seen.
 */
#include "tests/support/GLCallRecorder.h"

namespace test
{

namespace
{

GLCallRecorder* Active = nullptr;
platform::SGLDispatch Real;

void GL_APIENTRY recordDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    GLCallRecorder::SDraw draw{mode, 0, count, type, {}};
    GLint elementBuffer = 0;
    // With an element buffer bound, indices is an offset into that buffer and must not be read as
    // an address. The query goes to the real table.
    Real.glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    if (!elementBuffer && indices)
        for (GLsizei i = 0; i < count; ++i)
            draw.Indices.push_back(type == GL_UNSIGNED_INT
                                       ? static_cast<const GLuint*>(indices)[i]
                                       : static_cast<const GLushort*>(indices)[i]);
    Active->Draws.push_back(draw);
    Real.glDrawElements(mode, count, type, indices);
}

void GL_APIENTRY recordDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    Active->Draws.push_back({mode, first, count, 0, {}});
    Real.glDrawArrays(mode, first, count);
}

void GL_APIENTRY recordBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    Active->Uploads.push_back({target, true, size});
    Real.glBufferData(target, size, data, usage);
}

void GL_APIENTRY recordBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size,
                                     const void* data)
{
    Active->Uploads.push_back({target, false, size});
    Real.glBufferSubData(target, offset, size, data);
}

void GL_APIENTRY recordGenBuffers(GLsizei n, GLuint* buffers)
{
    // Counts names, not calls: one call for 3 buffers adds 3.
    Active->GeneratedBuffers += n;
    Real.glGenBuffers(n, buffers);
}

void GL_APIENTRY recordDeleteBuffers(GLsizei n, const GLuint* buffers)
{
    Active->DeletedBuffers += n;
    Real.glDeleteBuffers(n, buffers);
}

} // namespace

GLCallRecorder::GLCallRecorder() : Saved(platform::gl)
{
    // Copied before any entry is replaced; otherwise the recording functions would call
    // themselves.
    Real = platform::gl;
    Active = this;
    platform::gl.glDrawElements = recordDrawElements;
    platform::gl.glDrawArrays = recordDrawArrays;
    platform::gl.glBufferData = recordBufferData;
    platform::gl.glBufferSubData = recordBufferSubData;
    platform::gl.glGenBuffers = recordGenBuffers;
    platform::gl.glDeleteBuffers = recordDeleteBuffers;
}

GLCallRecorder::~GLCallRecorder()
{
    // The whole table goes back, so other changes made to it in the meantime are lost too.
    platform::gl = Saved;
    Active = nullptr;
}

std::size_t GLCallRecorder::count(GLenum mode) const
{
    std::size_t n = 0;
    for (const SDraw& draw : Draws)
        if (draw.Mode == mode)
            ++n;
    return n;
}

void GLCallRecorder::clear()
{
    // Forgets the records only; recording goes on.
    Draws.clear();
    Uploads.clear();
    GeneratedBuffers = 0;
    DeletedBuffers = 0;
}

} // namespace test
