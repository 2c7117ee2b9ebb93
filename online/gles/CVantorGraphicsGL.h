#pragma once

#include "online/gles/CVantorGraphics.h"

namespace vantor
{

//! The section's graphics over OpenGL ES 1.1: every region, rectangle, line
//! and triangle is one draw call at once, in 16.16 fixed-point vertices. The
//! 2-D pass turns the landscape screen onto the portrait surface, half a turn
//! more with the landscape-right flag.
class CVantorGraphicsGL : public CVantorGraphics
{
public:
    CVantorGraphicsGL();

    void SetClip(int x, int y, int width, int height) override;
    void ResetClip() override;
    uint32_t ToNativeColor(uint32_t) override { return 0; }
    uint32_t ToRGB24Color(uint32_t) override { return 0; }
    void SetPixel(int, int, uint32_t) override {}
    void DrawRegion_NoClip_NoTranslat(const CVantorImage* image, int sx, int sy, int width,
                                      int height, int transform, int x, int y,
                                      unsigned value) override;
    void FillRect(int x, int y, int width, int height) override;
    void DrawArc(int, int, int, int) override {}
    void DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2) override;
    void DrawCircle(int, int, int) override {}
    void FillCircle(int, int, int) override {}
    //! One untextured triangle; not clipped.
    void FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) override;
    void BeginDraw2D(int width, int height) override;
    void EndDraw2D() override;
    //! Scales around (cx, cy), clipped at the clip's pixels on the screen
    //! whatever the factor; a factor of 0 or not finite leaves an empty clip
    //! until EndScale.
    void BeginScale(float sx, float sy, int cx, int cy) override;
    void EndScale() override;
    void BeginScaleIn3D(float sx, float sy, int cx, int cy) override;
    void EndScaleIn3D() override;
    void EnableBatch(bool enable) override { m_bBatch = enable; }
    void BeginDraw3D() override;
    void EndDraw3D() override;
    void BeginRotate(float angle, int cx, int cy) override;
    void EndRotate() override;
    void FillHLineT() override {}

    //! Depth of the next shape, 16.16 fixed point.
    int m_iDepth = 0;
    bool m_bBatch = false;

private:
    //! Sets the clip to the saved one seen through a scale; cut: widened to
    //! whole scaled pixels, with the GL scissor on the saved one.
    void scaleClip(float sx, float sy, float tx, float ty, bool cut);
    //! The GL scissor on a clip of the landscape screen, in the 2-D pass.
    void scissor(const SClip& clip);
    void setColor();
};

//! The GL state the section starts from.
class CVantorGlRenderer
{
public:
    //! Smooth shading, no depth test, culling on, nicest perspective, the
    //! portrait viewport, no lighting or blending, identity projection, and
    //! the model-view stack emptied down to its bottom entry. True.
    static bool Init();
    static bool InvertAspect() { return Init(); }
};

} // namespace vantor
