#include "platform/gl/UnseenFrames.h"

#include "platform/gl/GLDispatch.h"

namespace platform
{

namespace
{

struct SSaved
{
    decltype(SGLDispatch::glDrawArrays) DrawArrays = nullptr;
    decltype(SGLDispatch::glDrawElements) DrawElements = nullptr;
    decltype(SGLDispatch::glClear) Clear = nullptr;
    GLint View = 0;
    bool On = false;
} Saved;

bool drawingToView()
{
    GLint bound = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    return bound == Saved.View;
}

void GL_APIENTRY drawArrays(GLenum mode, GLint first, GLsizei count)
{
    if (!drawingToView())
        Saved.DrawArrays(mode, first, count);
}

void GL_APIENTRY drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    if (!drawingToView())
        Saved.DrawElements(mode, count, type, indices);
}

void GL_APIENTRY clear(GLbitfield mask)
{
    if (!drawingToView())
        Saved.Clear(mask);
}

} // namespace

bool viewDrawsLeftOut()
{
    return Saved.On && drawingToView();
}

void skipViewDraws(unsigned viewFramebuffer, bool skip)
{
    if (skip == Saved.On)
        return;
    if (skip) {
        Saved.DrawArrays = gl.glDrawArrays;
        Saved.DrawElements = gl.glDrawElements;
        Saved.Clear = gl.glClear;
        Saved.View = static_cast<GLint>(viewFramebuffer);
        gl.glDrawArrays = drawArrays;
        gl.glDrawElements = drawElements;
        gl.glClear = clear;
    } else {
        gl.glDrawArrays = Saved.DrawArrays;
        gl.glDrawElements = Saved.DrawElements;
        gl.glClear = Saved.Clear;
    }
    Saved.On = skip;
}

} // namespace platform
