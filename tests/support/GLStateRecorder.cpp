/*
 * Logs a chosen set of GL state calls as text by swapping hooks into the global dispatch table for
 * the recorder's lifetime. A hook adds a line to the live recorder's Calls and then forwards to
 * the real function. Tests look lines up with count and has, ideally building the text with call
 * so that numbers are formatted the same way.
 */
#include "tests/support/GLStateRecorder.h"

#include <algorithm>
#include <cstdio>

namespace test
{

namespace
{

GLStateRecorder* ActiveStateRecorder = nullptr;
// Taken before the hooks are installed, so forwarding reaches GL and not the hooks again.
platform::SGLDispatch RealForStates;

void record(const char* name, std::initializer_list<double> args)
{
    // The pointer is set whenever a hook runs, because the hooks are in the table only while a
    // recorder lives.
    ActiveStateRecorder->Calls.push_back(GLStateRecorder::call(name, args));
}

void GL_APIENTRY texEnvi(GLenum target, GLenum pname, GLint value)
{
    // The target is left out of the text: setting GL_TEXTURE_ENV_MODE to GL_MODULATE is logged as
    // "glTexEnvi 8704 8448".
    record("glTexEnvi", {double(pname), double(value)});
    RealForStates.glTexEnvi(target, pname, value);
}

void GL_APIENTRY texEnvf(GLenum target, GLenum pname, GLfloat value)
{
    record("glTexEnvf", {double(pname), value});
    RealForStates.glTexEnvf(target, pname, value);
}

void GL_APIENTRY texEnvfv(GLenum target, GLenum pname, const GLfloat* v)
{
    // Reads four floats for any pname, so v must hold four.
    record("glTexEnvfv", {double(pname), v[0], v[1], v[2], v[3]});
    RealForStates.glTexEnvfv(target, pname, v);
}

void GL_APIENTRY blendFunc(GLenum src, GLenum dst)
{
    record("glBlendFunc", {double(src), double(dst)});
    RealForStates.glBlendFunc(src, dst);
}

void GL_APIENTRY enable(GLenum cap)
{
    record("glEnable", {double(cap)});
    RealForStates.glEnable(cap);
}

void GL_APIENTRY disable(GLenum cap)
{
    record("glDisable", {double(cap)});
    RealForStates.glDisable(cap);
}

void GL_APIENTRY activeTexture(GLenum unit)
{
    record("glActiveTexture", {double(unit)});
    RealForStates.glActiveTexture(unit);
}

void GL_APIENTRY clipPlanef(GLenum plane, const GLfloat* e)
{
    record("glClipPlanef", {double(plane), e[0], e[1], e[2], e[3]});
    RealForStates.glClipPlanef(plane, e);
}

void GL_APIENTRY viewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    record("glViewport", {double(x), double(y), double(w), double(h)});
    RealForStates.glViewport(x, y, w, h);
}

void GL_APIENTRY bindFramebuffer(GLenum target, GLuint name)
{
    record("glBindFramebufferOES", {double(target), double(name)});
    RealForStates.glBindFramebufferOES(target, name);
}

void GL_APIENTRY framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbTarget,
                                         GLuint name)
{
    record("glFramebufferRenderbufferOES",
           {double(target), double(attachment), double(rbTarget), double(name)});
    RealForStates.glFramebufferRenderbufferOES(target, attachment, rbTarget, name);
}

} // namespace

GLStateRecorder::GLStateRecorder() : Saved(platform::gl)
{
    RealForStates = platform::gl;
    ActiveStateRecorder = this;
    platform::SGLDispatch& gl = platform::gl;
    gl.glTexEnvi = texEnvi;
    gl.glTexEnvf = texEnvf;
    gl.glTexEnvfv = texEnvfv;
    gl.glBlendFunc = blendFunc;
    gl.glEnable = enable;
    gl.glDisable = disable;
    gl.glActiveTexture = activeTexture;
    gl.glClipPlanef = clipPlanef;
    gl.glViewport = viewport;
    // Framebuffer functions may be absent; a null entry stays null so that callers testing for it
    // still see it missing.
    if (RealForStates.glBindFramebufferOES)
        gl.glBindFramebufferOES = bindFramebuffer;
    if (RealForStates.glFramebufferRenderbufferOES)
        gl.glFramebufferRenderbufferOES = framebufferRenderbuffer;
}

GLStateRecorder::~GLStateRecorder()
{
    platform::gl = Saved;
    ActiveStateRecorder = nullptr;
}

std::string GLStateRecorder::call(const char* name, std::initializer_list<double> args)
{
    std::string text = name;
    char number[32];
    for (double a : args) {
        // %g keeps six significant digits and drops trailing zeros: 771 gives "771" and 0.5 gives
        // "0.5", but 1000000 gives "1e+06".
        std::snprintf(number, sizeof number, " %g", a);
        text += number;
    }
    return text;
}

std::size_t GLStateRecorder::count(const std::string& prefix) const
{
    return static_cast<std::size_t>(std::count_if(Calls.begin(), Calls.end(), [&](const auto& c) {
        // A plain text prefix, so "glTexEnvf" also counts glTexEnvfv calls; ending the prefix with
        // a space keeps them apart.
        return c.compare(0, prefix.size(), prefix) == 0;
    }));
}

bool GLStateRecorder::has(const std::string& text) const
{
    // Needs the whole text to match, arguments included.
    return std::find(Calls.begin(), Calls.end(), text) != Calls.end();
}

} // namespace test
