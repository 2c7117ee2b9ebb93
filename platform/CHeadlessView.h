#pragma once

#include <EGL/egl.h>

#include "platform/CFrameTarget.h"
#include "platform/IGLView.h"

namespace platform
{

//! A view without a window: an OpenGL ES 1.1 context on Mesa's surfaceless
//! EGL platform, drawing into a framebuffer object. Used by tests, CI and
//! `cookgame --headless`.
class CHeadlessView : public IGLView
{
public:
    CHeadlessView() = default;
    ~CHeadlessView() override;

    //! Creates the context and a width × height framebuffer; false with a
    //! message on standard error when EGL or GL refuses.
    bool create(int width, int height, bool stencil);

    bool makeCurrent() override;
    unsigned framebuffer() const override { return Target.framebuffer(); }
    int width() const override { return Target.width(); }
    int height() const override { return Target.height(); }
    void present() override {}
    bool pumpEvents() override { return true; }
    bool isHeadless() const override { return true; }

private:
    void destroy();

    EGLDisplay Display = EGL_NO_DISPLAY;
    EGLContext Context = EGL_NO_CONTEXT;
    CFrameTarget Target;
};

} // namespace platform
