/*
 * Builds an off-screen framebuffer from a colour texture and renderbuffers, and frees them again.
 * Every call works on the current context, which must have its GL entry points loaded before
 * creation and be current again when the objects are freed. Creation starts by freeing any earlier
 * objects, and a framebuffer that turns out incomplete is torn down the same way. On success the
 * new framebuffer stays bound with the viewport covering it.
 */
#include "platform/CFrameTarget.h"

#include <cstdio>

#include "platform/gl/GLDispatch.h"

namespace platform
{

CFrameTarget::~CFrameTarget()
{
    destroy();
}

bool CFrameTarget::create(int width, int height, bool stencil)
{
    destroy();
    if (!gl.glGenFramebuffersOES || !gl.glFramebufferTexture2DOES) {
        std::fprintf(stderr, "platform: no framebuffer objects\n");
        return false;
    }
    // Set before attachDepthStencil(), which sizes its buffers from these members.
    Width = width;
    Height = height;

    gl.glGenTextures(1, &ColourTexture);
    gl.glBindTexture(GL_TEXTURE_2D, ColourTexture);
    // The default minifying filter needs mipmaps; with only level 0 given, the texture would be
    // incomplete for sampling.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer allocates the storage without filling it, so the contents are undefined
    // until something is drawn or cleared.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    nullptr);
    gl.glBindTexture(GL_TEXTURE_2D, 0);

    gl.glGenFramebuffersOES(1, &Framebuffer);
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, Framebuffer);
    gl.glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D,
                                 ColourTexture, 0);
    if (!attachDepthStencil(stencil)) {
        std::fprintf(stderr, "platform: framebuffer object of %dx%d is not complete\n", width,
                     height);
        destroy();
        return false;
    }
    gl.glViewport(0, 0, width, height);
    return true;
}

// A 16-bit depth buffer with a separate 8-bit stencil buffer where the
// implementation takes that combination; otherwise one packed
// depth-and-stencil buffer.
bool CFrameTarget::attachDepthStencil(bool stencil)
{
    // Works on the framebuffer create() has just bound. The depth buffer is attached first,
    // because both the plain and the stencil variant begin with it.
    gl.glGenRenderbuffersOES(1, &DepthBuffer);
    gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, DepthBuffer);
    gl.glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, Width, Height);
    gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                    GL_RENDERBUFFER_OES, DepthBuffer);
    if (!stencil)
        return gl.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;

    gl.glGenRenderbuffersOES(1, &StencilBuffer);
    gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, StencilBuffer);
    gl.glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_STENCIL_INDEX8_OES, Width, Height);
    gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_STENCIL_ATTACHMENT_OES,
                                    GL_RENDERBUFFER_OES, StencilBuffer);
    if (gl.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES) {
        StencilBits = 8;
        return true;
    }

    // The refused stencil buffer is detached and deleted, and its name zeroed so that destroy()
    // does not delete it a second time.
    gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_STENCIL_ATTACHMENT_OES,
                                    GL_RENDERBUFFER_OES, 0);
    gl.glDeleteRenderbuffersOES(1, &StencilBuffer);
    StencilBuffer = 0;
    gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, DepthBuffer);
    // Gives the existing depth renderbuffer new packed storage instead of making another. It is
    // then attached at both points, so StencilBuffer stays 0 and hasStencil() goes by StencilBits.
    gl.glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH24_STENCIL8_OES, Width, Height);
    gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                    GL_RENDERBUFFER_OES, DepthBuffer);
    gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_STENCIL_ATTACHMENT_OES,
                                    GL_RENDERBUFFER_OES, DepthBuffer);
    if (gl.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES)
        return false;
    StencilBits = 8;
    return true;
}

void CFrameTarget::destroy()
{
    // The entry points are tested too, so an object that never got a context can be destroyed. The
    // framebuffer goes first, which releases its hold on the attachments.
    if (Framebuffer && gl.glDeleteFramebuffersOES)
        gl.glDeleteFramebuffersOES(1, &Framebuffer);
    if (DepthBuffer && gl.glDeleteRenderbuffersOES)
        gl.glDeleteRenderbuffersOES(1, &DepthBuffer);
    if (StencilBuffer && gl.glDeleteRenderbuffersOES)
        gl.glDeleteRenderbuffersOES(1, &StencilBuffer);
    if (ColourTexture && gl.glDeleteTextures)
        gl.glDeleteTextures(1, &ColourTexture);
    // Zeroed names make a second call do nothing, which create() followed by the destructor relies
    // on.
    Framebuffer = ColourTexture = DepthBuffer = StencilBuffer = 0;
    StencilBits = 0;
}

} // namespace platform
