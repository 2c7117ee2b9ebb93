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
    //! serve it (the window destroyed from outside, shown or hidden, a
    //! request on it failed, its connection cut). Xlib's handlers that would
    //! exit from inside the call that met the failure are replaced while the
    //! window lives: the game ends in its frame loop, as a close ends it.
    bool pumpEvents() override;
    bool isHeadless() const override { return false; }

    SDL_Window* window() const { return Window; }
    //! The status the process ends with should the display's loss end it
    //! while the window is let go (the run's own, set before it goes).
    static void setEndStatus(int status);
    //! X errors the game takes no notice of are printed too.
    static void setDebugLog(bool on);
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
