#pragma once

#include "platform/CFrameTarget.h"
#include "platform/CSdlInput.h"
#include "platform/IGLView.h"

struct SDL_Window;

namespace platform
{

//! A desktop window of the landscape size (the framebuffer's height × width)
//! with an OpenGL ES 1.1 context. The game draws into its portrait
//! framebuffer object; present() shows it turned a quarter turn, as the phone
//! shows it held sideways.
class CWindowView : public IGLView
{
public:
    CWindowView() = default;
    ~CWindowView() override;

    //! Opens the window and creates the context; false when there is no
    //! display or no OpenGL ES 1 context to be had.
    bool create(int width, int height, bool stencil, const char* title);

    bool makeCurrent() override;
    unsigned framebuffer() const override { return Target.framebuffer(); }
    int width() const override { return Target.width(); }
    int height() const override { return Target.height(); }
    void present() override;
    //! False once the window is closed, or once the display can no longer
    //! serve it (its connection cut, the window destroyed from outside, an X
    //! request failed).
    bool pumpEvents() override;
    bool isHeadless() const override { return false; }

    //! Called from inside Xlib when the display connection is cut, to end
    //! the program's work in order; the process then exits with 0, since
    //! nothing more can be asked of the display. Without one, Xlib ends the
    //! process itself.
    static void setConnectionLostHandler(void (*handler)());

    SDL_Window* window() const { return Window; }
    //! The window's touches, tilt and life-cycle events, gathered by pumpEvents().
    CSdlInput& input() { return Input; }

private:
    void followOrientation();
    void destroy();

    SDL_Window* Window = nullptr;
    void* Context = nullptr;
    CFrameTarget Target;
    CSdlInput Input;
    //! The window stands upright (portrait) rather than landscape.
    bool Upright = false;
};

} // namespace platform
