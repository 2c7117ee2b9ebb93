/*
 * Defines the GL table and fills it by expanding one X-macro list.
 */
#include "platform/gl/GLDispatch.h"

#include <EGL/egl.h>

namespace platform
{

SGLDispatch gl;

void loadGL()
{
// The leading :: names the linked library's function.
#define VIZ_GL_LOAD_CORE(ret, name, params) gl.name = &::name;
#define VIZ_GL_LOAD_EXT(ret, name, params) \
    gl.name = reinterpret_cast<decltype(gl.name)>(eglGetProcAddress(#name));
    VIZ_GL_FUNCTIONS(VIZ_GL_LOAD_CORE, VIZ_GL_LOAD_EXT)
#undef VIZ_GL_LOAD_CORE
#undef VIZ_GL_LOAD_EXT
}

} // namespace platform
