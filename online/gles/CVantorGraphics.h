#pragma once

#include <cstdint>

namespace vantor
{

class CVantorImage;

//! The section's immediate 2-D drawing on its 480 × 320 landscape screen
//! (origin top left, y down): a clip rectangle, a current colour (ARGB),
//! picture regions with eight transforms and anchors, rectangles, lines and
//! triangles, and passes that scale, turn or switch to a 3-D view.
//!
//! Transforms: 0 as stored, 1 mirrored in y, 2 mirrored in x, 3 half turn,
//! 4 quarter turn and mirror in y, 5 quarter turn, 6 three-quarter turn,
//! 7 quarter turn and mirror in x. Anchors: 1 horizontal centre, 2 vertical
//! centre, 4 left, 8 right, 16 top, 32 bottom; 0 is top-left.
//!
//! The base supplies a clip that stays inside the target image, a software
//! triangle and empty passes; a null image draws nothing.
class CVantorGraphics
{
public:
    struct SClip
    {
        int16_t left, top, right, bottom;
    };

    CVantorGraphics() = default;
    virtual ~CVantorGraphics() {}

    virtual void SetClip(int x, int y, int width, int height);
    virtual void ResetClip();
    virtual void SaveClip();
    virtual void LoadClip();
    virtual uint32_t ToNativeColor(uint32_t color) = 0;
    virtual uint32_t ToRGB24Color(uint32_t color) = 0;
    virtual void SetPixel(int x, int y, uint32_t color) = 0;
    //! Clips the region, then draws what is left of it.
    virtual void DrawRegion(const CVantorImage* image, int sx, int sy, int width, int height,
                            int transform, int x, int y, unsigned value);
    virtual void DrawImage(const CVantorImage* image, int x, int y, int anchor);
    virtual void DrawRegion_NoClip_NoTranslat(const CVantorImage* image, int sx, int sy, int width,
                                              int height, int transform, int x, int y,
                                              unsigned value) = 0;
    virtual void FillRect(int x, int y, int width, int height) = 0;
    virtual void DrawArc(int x, int y, int width, int height) = 0;
    //! Clips the segment (Cohen–Sutherland), then draws it.
    virtual void DrawLine(int x1, int y1, int x2, int y2);
    virtual void DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2) = 0;
    virtual void DrawCircle(int x, int y, int radius) = 0;
    virtual void FillCircle(int x, int y, int radius) = 0;
    virtual void FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3);
    virtual void BeginDraw2D(int width, int height) {}
    virtual void EndDraw2D() {}
    virtual void BeginScale(float sx, float sy, int cx, int cy) {}
    virtual void EndScale() {}
    virtual void BeginScaleIn3D(float sx, float sy, int cx, int cy) {}
    virtual void EndScaleIn3D() {}
    virtual void EnableBatch(bool enable) {}
    virtual void BeginDraw3D() {}
    virtual void EndDraw3D() {}
    virtual void BeginRotate(float angle, int cx, int cy) {}
    virtual void EndRotate() {}
    virtual void FillHLineT() = 0;

    //! The flags of a transform: bit 0 mirror in x, 1 mirror in y, 2 quarter
    //! turn; 0 for a transform out of range.
    static int TransformToFlag(int transform);

    SClip m_clip = {0, 0, 480, 320};
    SClip m_savedClip = {0, 0, 480, 320};
    float m_scale3D[2] = {1, 1};
    float m_offset3D[2] = {0, 0};
    uint32_t m_color = 0xFF000000;
    CVantorImage* m_pTarget = nullptr;
    bool m_bModulate = false;
};

} // namespace vantor
