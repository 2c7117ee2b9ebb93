#pragma once

#include <cstdint>
#include <vector>

namespace platform
{

//! The view that owns the OpenGL ES 1.1 context and the portrait framebuffer
//! the game draws into (the phone's GL view). The framebuffer is always a
//! framebuffer object of width() × height(); present() shows it.
class IGLView
{
public:
    virtual ~IGLView() = default;

    //! Makes the context current and binds the view's framebuffer.
    virtual bool makeCurrent() = 0;
    //! GL name of the view's framebuffer object.
    virtual unsigned framebuffer() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    //! Shows the finished frame: a window turns it to landscape, headless does nothing.
    virtual void present() = 0;
    //! Handles pending window-system events; false once the user asked to quit.
    virtual bool pumpEvents() = 0;
    virtual bool isHeadless() const = 0;

    //! The framebuffer as RGBA rows from the top, width() × height().
    std::vector<uint8_t> readPortrait();
    //! The framebuffer turned as a person holding the phone in landscape sees
    //! it: RGBA rows from the top, height() × width().
    std::vector<uint8_t> readLandscape();
};

} // namespace platform
