#pragma once

// Every OpenGL ES 1.1 entry point the system calls, as one X-macro list.
// VIZ_GL_CORE entries are exported by libGLESv1_CM; VIZ_GL_EXT entries are
// extension functions that must be looked up through eglGetProcAddress and
// stay null when the implementation lacks them.
// clang-format off
#define VIZ_GL_FUNCTIONS(VIZ_GL_CORE, VIZ_GL_EXT) \
    VIZ_GL_CORE(void, glAlphaFunc, (GLenum func, GLfloat ref)) \
    VIZ_GL_CORE(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)) \
    VIZ_GL_CORE(void, glClearDepthf, (GLfloat d)) \
    VIZ_GL_CORE(void, glClipPlanef, (GLenum p, const GLfloat *eqn)) \
    VIZ_GL_CORE(void, glColor4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)) \
    VIZ_GL_CORE(void, glDepthRangef, (GLfloat n, GLfloat f)) \
    VIZ_GL_CORE(void, glFogf, (GLenum pname, GLfloat param)) \
    VIZ_GL_CORE(void, glFogfv, (GLenum pname, const GLfloat *params)) \
    VIZ_GL_CORE(void, glFrustumf, (GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f)) \
    VIZ_GL_CORE(void, glGetClipPlanef, (GLenum plane, GLfloat *equation)) \
    VIZ_GL_CORE(void, glGetFloatv, (GLenum pname, GLfloat *data)) \
    VIZ_GL_CORE(void, glGetLightfv, (GLenum light, GLenum pname, GLfloat *params)) \
    VIZ_GL_CORE(void, glGetMaterialfv, (GLenum face, GLenum pname, GLfloat *params)) \
    VIZ_GL_CORE(void, glGetTexEnvfv, (GLenum target, GLenum pname, GLfloat *params)) \
    VIZ_GL_CORE(void, glGetTexParameterfv, (GLenum target, GLenum pname, GLfloat *params)) \
    VIZ_GL_CORE(void, glLightModelf, (GLenum pname, GLfloat param)) \
    VIZ_GL_CORE(void, glLightModelfv, (GLenum pname, const GLfloat *params)) \
    VIZ_GL_CORE(void, glLightf, (GLenum light, GLenum pname, GLfloat param)) \
    VIZ_GL_CORE(void, glLightfv, (GLenum light, GLenum pname, const GLfloat *params)) \
    VIZ_GL_CORE(void, glLineWidth, (GLfloat width)) \
    VIZ_GL_CORE(void, glLoadMatrixf, (const GLfloat *m)) \
    VIZ_GL_CORE(void, glMaterialf, (GLenum face, GLenum pname, GLfloat param)) \
    VIZ_GL_CORE(void, glMaterialfv, (GLenum face, GLenum pname, const GLfloat *params)) \
    VIZ_GL_CORE(void, glMultMatrixf, (const GLfloat *m)) \
    VIZ_GL_CORE(void, glMultiTexCoord4f, (GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q)) \
    VIZ_GL_CORE(void, glNormal3f, (GLfloat nx, GLfloat ny, GLfloat nz)) \
    VIZ_GL_CORE(void, glOrthof, (GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f)) \
    VIZ_GL_CORE(void, glPointParameterf, (GLenum pname, GLfloat param)) \
    VIZ_GL_CORE(void, glPointParameterfv, (GLenum pname, const GLfloat *params)) \
    VIZ_GL_CORE(void, glPointSize, (GLfloat size)) \
    VIZ_GL_CORE(void, glPolygonOffset, (GLfloat factor, GLfloat units)) \
    VIZ_GL_CORE(void, glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z)) \
    VIZ_GL_CORE(void, glScalef, (GLfloat x, GLfloat y, GLfloat z)) \
    VIZ_GL_CORE(void, glTexEnvf, (GLenum target, GLenum pname, GLfloat param)) \
    VIZ_GL_CORE(void, glTexEnvfv, (GLenum target, GLenum pname, const GLfloat *params)) \
    VIZ_GL_CORE(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param)) \
    VIZ_GL_CORE(void, glTexParameterfv, (GLenum target, GLenum pname, const GLfloat *params)) \
    VIZ_GL_CORE(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z)) \
    VIZ_GL_CORE(void, glActiveTexture, (GLenum texture)) \
    VIZ_GL_CORE(void, glAlphaFuncx, (GLenum func, GLfixed ref)) \
    VIZ_GL_CORE(void, glBindBuffer, (GLenum target, GLuint buffer)) \
    VIZ_GL_CORE(void, glBindTexture, (GLenum target, GLuint texture)) \
    VIZ_GL_CORE(void, glBlendFunc, (GLenum sfactor, GLenum dfactor)) \
    VIZ_GL_CORE(void, glBufferData, (GLenum target, GLsizeiptr size, const void *data, GLenum usage)) \
    VIZ_GL_CORE(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void *data)) \
    VIZ_GL_CORE(void, glClear, (GLbitfield mask)) \
    VIZ_GL_CORE(void, glClearColorx, (GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha)) \
    VIZ_GL_CORE(void, glClearDepthx, (GLfixed depth)) \
    VIZ_GL_CORE(void, glClearStencil, (GLint s)) \
    VIZ_GL_CORE(void, glClientActiveTexture, (GLenum texture)) \
    VIZ_GL_CORE(void, glClipPlanex, (GLenum plane, const GLfixed *equation)) \
    VIZ_GL_CORE(void, glColor4ub, (GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha)) \
    VIZ_GL_CORE(void, glColor4x, (GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha)) \
    VIZ_GL_CORE(void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)) \
    VIZ_GL_CORE(void, glColorPointer, (GLint size, GLenum type, GLsizei stride, const void *pointer)) \
    VIZ_GL_CORE(void, glCompressedTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void *data)) \
    VIZ_GL_CORE(void, glCompressedTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void *data)) \
    VIZ_GL_CORE(void, glCopyTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border)) \
    VIZ_GL_CORE(void, glCopyTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height)) \
    VIZ_GL_CORE(void, glCullFace, (GLenum mode)) \
    VIZ_GL_CORE(void, glDeleteBuffers, (GLsizei n, const GLuint *buffers)) \
    VIZ_GL_CORE(void, glDeleteTextures, (GLsizei n, const GLuint *textures)) \
    VIZ_GL_CORE(void, glDepthFunc, (GLenum func)) \
    VIZ_GL_CORE(void, glDepthMask, (GLboolean flag)) \
    VIZ_GL_CORE(void, glDepthRangex, (GLfixed n, GLfixed f)) \
    VIZ_GL_CORE(void, glDisable, (GLenum cap)) \
    VIZ_GL_CORE(void, glDisableClientState, (GLenum array)) \
    VIZ_GL_CORE(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count)) \
    VIZ_GL_CORE(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void *indices)) \
    VIZ_GL_CORE(void, glEnable, (GLenum cap)) \
    VIZ_GL_CORE(void, glEnableClientState, (GLenum array)) \
    VIZ_GL_CORE(void, glFinish, (void)) \
    VIZ_GL_CORE(void, glFlush, (void)) \
    VIZ_GL_CORE(void, glFogx, (GLenum pname, GLfixed param)) \
    VIZ_GL_CORE(void, glFogxv, (GLenum pname, const GLfixed *param)) \
    VIZ_GL_CORE(void, glFrontFace, (GLenum mode)) \
    VIZ_GL_CORE(void, glFrustumx, (GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f)) \
    VIZ_GL_CORE(void, glGetBooleanv, (GLenum pname, GLboolean *data)) \
    VIZ_GL_CORE(void, glGetBufferParameteriv, (GLenum target, GLenum pname, GLint *params)) \
    VIZ_GL_CORE(void, glGetClipPlanex, (GLenum plane, GLfixed *equation)) \
    VIZ_GL_CORE(void, glGenBuffers, (GLsizei n, GLuint *buffers)) \
    VIZ_GL_CORE(void, glGenTextures, (GLsizei n, GLuint *textures)) \
    VIZ_GL_CORE(GLenum, glGetError, (void)) \
    VIZ_GL_CORE(void, glGetFixedv, (GLenum pname, GLfixed *params)) \
    VIZ_GL_CORE(void, glGetIntegerv, (GLenum pname, GLint *data)) \
    VIZ_GL_CORE(void, glGetLightxv, (GLenum light, GLenum pname, GLfixed *params)) \
    VIZ_GL_CORE(void, glGetMaterialxv, (GLenum face, GLenum pname, GLfixed *params)) \
    VIZ_GL_CORE(void, glGetPointerv, (GLenum pname, void **params)) \
    VIZ_GL_CORE(const GLubyte *, glGetString, (GLenum name)) \
    VIZ_GL_CORE(void, glGetTexEnviv, (GLenum target, GLenum pname, GLint *params)) \
    VIZ_GL_CORE(void, glGetTexEnvxv, (GLenum target, GLenum pname, GLfixed *params)) \
    VIZ_GL_CORE(void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint *params)) \
    VIZ_GL_CORE(void, glGetTexParameterxv, (GLenum target, GLenum pname, GLfixed *params)) \
    VIZ_GL_CORE(void, glHint, (GLenum target, GLenum mode)) \
    VIZ_GL_CORE(GLboolean, glIsBuffer, (GLuint buffer)) \
    VIZ_GL_CORE(GLboolean, glIsEnabled, (GLenum cap)) \
    VIZ_GL_CORE(GLboolean, glIsTexture, (GLuint texture)) \
    VIZ_GL_CORE(void, glLightModelx, (GLenum pname, GLfixed param)) \
    VIZ_GL_CORE(void, glLightModelxv, (GLenum pname, const GLfixed *param)) \
    VIZ_GL_CORE(void, glLightx, (GLenum light, GLenum pname, GLfixed param)) \
    VIZ_GL_CORE(void, glLightxv, (GLenum light, GLenum pname, const GLfixed *params)) \
    VIZ_GL_CORE(void, glLineWidthx, (GLfixed width)) \
    VIZ_GL_CORE(void, glLoadIdentity, (void)) \
    VIZ_GL_CORE(void, glLoadMatrixx, (const GLfixed *m)) \
    VIZ_GL_CORE(void, glLogicOp, (GLenum opcode)) \
    VIZ_GL_CORE(void, glMaterialx, (GLenum face, GLenum pname, GLfixed param)) \
    VIZ_GL_CORE(void, glMaterialxv, (GLenum face, GLenum pname, const GLfixed *param)) \
    VIZ_GL_CORE(void, glMatrixMode, (GLenum mode)) \
    VIZ_GL_CORE(void, glMultMatrixx, (const GLfixed *m)) \
    VIZ_GL_CORE(void, glMultiTexCoord4x, (GLenum texture, GLfixed s, GLfixed t, GLfixed r, GLfixed q)) \
    VIZ_GL_CORE(void, glNormal3x, (GLfixed nx, GLfixed ny, GLfixed nz)) \
    VIZ_GL_CORE(void, glNormalPointer, (GLenum type, GLsizei stride, const void *pointer)) \
    VIZ_GL_CORE(void, glOrthox, (GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f)) \
    VIZ_GL_CORE(void, glPixelStorei, (GLenum pname, GLint param)) \
    VIZ_GL_CORE(void, glPointParameterx, (GLenum pname, GLfixed param)) \
    VIZ_GL_CORE(void, glPointParameterxv, (GLenum pname, const GLfixed *params)) \
    VIZ_GL_CORE(void, glPointSizex, (GLfixed size)) \
    VIZ_GL_CORE(void, glPolygonOffsetx, (GLfixed factor, GLfixed units)) \
    VIZ_GL_CORE(void, glPopMatrix, (void)) \
    VIZ_GL_CORE(void, glPushMatrix, (void)) \
    VIZ_GL_CORE(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels)) \
    VIZ_GL_CORE(void, glRotatex, (GLfixed angle, GLfixed x, GLfixed y, GLfixed z)) \
    VIZ_GL_CORE(void, glSampleCoverage, (GLfloat value, GLboolean invert)) \
    VIZ_GL_CORE(void, glSampleCoveragex, (GLclampx value, GLboolean invert)) \
    VIZ_GL_CORE(void, glScalex, (GLfixed x, GLfixed y, GLfixed z)) \
    VIZ_GL_CORE(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height)) \
    VIZ_GL_CORE(void, glShadeModel, (GLenum mode)) \
    VIZ_GL_CORE(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask)) \
    VIZ_GL_CORE(void, glStencilMask, (GLuint mask)) \
    VIZ_GL_CORE(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass)) \
    VIZ_GL_CORE(void, glTexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void *pointer)) \
    VIZ_GL_CORE(void, glTexEnvi, (GLenum target, GLenum pname, GLint param)) \
    VIZ_GL_CORE(void, glTexEnvx, (GLenum target, GLenum pname, GLfixed param)) \
    VIZ_GL_CORE(void, glTexEnviv, (GLenum target, GLenum pname, const GLint *params)) \
    VIZ_GL_CORE(void, glTexEnvxv, (GLenum target, GLenum pname, const GLfixed *params)) \
    VIZ_GL_CORE(void, glTexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels)) \
    VIZ_GL_CORE(void, glTexParameteri, (GLenum target, GLenum pname, GLint param)) \
    VIZ_GL_CORE(void, glTexParameterx, (GLenum target, GLenum pname, GLfixed param)) \
    VIZ_GL_CORE(void, glTexParameteriv, (GLenum target, GLenum pname, const GLint *params)) \
    VIZ_GL_CORE(void, glTexParameterxv, (GLenum target, GLenum pname, const GLfixed *params)) \
    VIZ_GL_CORE(void, glTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *pixels)) \
    VIZ_GL_CORE(void, glTranslatex, (GLfixed x, GLfixed y, GLfixed z)) \
    VIZ_GL_CORE(void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, const void *pointer)) \
    VIZ_GL_CORE(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height)) \
    VIZ_GL_CORE(void, glPointSizePointerOES, (GLenum type, GLsizei stride, const void *pointer)) \
    VIZ_GL_EXT(void, glBindFramebufferOES, (GLenum target, GLuint framebuffer)) \
    VIZ_GL_EXT(void, glDeleteFramebuffersOES, (GLsizei n, const GLuint *framebuffers)) \
    VIZ_GL_EXT(void, glGenFramebuffersOES, (GLsizei n, GLuint *framebuffers)) \
    VIZ_GL_EXT(GLenum, glCheckFramebufferStatusOES, (GLenum target)) \
    VIZ_GL_EXT(void, glFramebufferRenderbufferOES, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer)) \
    VIZ_GL_EXT(void, glFramebufferTexture2DOES, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)) \
    VIZ_GL_EXT(void, glGetFramebufferAttachmentParameterivOES, (GLenum target, GLenum attachment, GLenum pname, GLint *params)) \
    VIZ_GL_EXT(GLboolean, glIsFramebufferOES, (GLuint framebuffer)) \
    VIZ_GL_EXT(void, glBindRenderbufferOES, (GLenum target, GLuint renderbuffer)) \
    VIZ_GL_EXT(void, glDeleteRenderbuffersOES, (GLsizei n, const GLuint *renderbuffers)) \
    VIZ_GL_EXT(void, glGenRenderbuffersOES, (GLsizei n, GLuint *renderbuffers)) \
    VIZ_GL_EXT(void, glRenderbufferStorageOES, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height)) \
    VIZ_GL_EXT(void, glGetRenderbufferParameterivOES, (GLenum target, GLenum pname, GLint *params)) \
    VIZ_GL_EXT(GLboolean, glIsRenderbufferOES, (GLuint renderbuffer)) \
    VIZ_GL_EXT(void, glGenerateMipmapOES, (GLenum target)) \
    VIZ_GL_EXT(void*, glMapBufferOES, (GLenum target, GLenum access)) \
    VIZ_GL_EXT(GLboolean, glUnmapBufferOES, (GLenum target)) \
    VIZ_GL_EXT(void, glCurrentPaletteMatrixOES, (GLuint matrixpaletteindex)) \
    VIZ_GL_EXT(void, glLoadPaletteFromModelViewMatrixOES, (void)) \
    VIZ_GL_EXT(void, glMatrixIndexPointerOES, (GLint size, GLenum type, GLsizei stride, const void *pointer)) \
    VIZ_GL_EXT(void, glWeightPointerOES, (GLint size, GLenum type, GLsizei stride, const void *pointer))
// clang-format on
