#pragma once

namespace platform
{

//! A framebuffer object with a colour texture (RGBA8), a 16-bit depth buffer
//! and, where asked, an 8-bit stencil buffer. The view draws into it instead
//! of the window system's buffer, so headless and windowed runs draw alike.
class CFrameTarget
{
public:
    CFrameTarget() = default;
    ~CFrameTarget();
    CFrameTarget(const CFrameTarget&) = delete;
    CFrameTarget& operator=(const CFrameTarget&) = delete;

    //! Creates the objects in the current context; false (and a message on
    //! standard error) when the framebuffer is not complete.
    bool create(int width, int height, bool stencil);
    void destroy();

    unsigned framebuffer() const { return Framebuffer; }
    unsigned colourTexture() const { return ColourTexture; }
    int width() const { return Width; }
    int height() const { return Height; }
    bool hasStencil() const { return StencilBits > 0; }

private:
    bool attachDepthStencil(bool stencil);

    unsigned Framebuffer = 0;
    unsigned ColourTexture = 0;
    unsigned DepthBuffer = 0;
    unsigned StencilBuffer = 0;
    int Width = 0;
    int Height = 0;
    int StencilBits = 0;
};

} // namespace platform
