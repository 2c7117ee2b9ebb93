#pragma once

#include <GLES/gl.h>
#include <GLES/glext.h>

#include "platform/gl/GLFunctions.h"

namespace platform
{

//! The one table through which the system calls OpenGL ES. Tests swap single
//! entries to count or fake calls and restore the table afterwards.
struct SGLDispatch
{
#define VIZ_GL_MEMBER(ret, name, params) ret(GL_APIENTRY* name) params = nullptr;
    VIZ_GL_FUNCTIONS(VIZ_GL_MEMBER, VIZ_GL_MEMBER)
#undef VIZ_GL_MEMBER
};

extern SGLDispatch gl;

//! Fills the table: core entries from libGLESv1_CM, extension entries through
//! eglGetProcAddress (EGL must be initialised). Extension entries the
//! implementation lacks stay null. Safe to call again.
void loadGL();

} // namespace platform
