#pragma once

#include <cstdint>

namespace tools::swf
{

//! A colour; written as RGB (alpha dropped) or RGBA depending on the record.
struct Rgba
{
    uint8_t R = 255;
    uint8_t G = 255;
    uint8_t B = 255;
    uint8_t A = 255;
};

//! A rectangle in twips (20 to a pixel).
struct Rect
{
    int32_t XMin = 0;
    int32_t XMax = 0;
    int32_t YMin = 0;
    int32_t YMax = 0;

    //! The rectangle from the origin to width by height pixels.
    static Rect pixels(int32_t width, int32_t height) { return {0, width * 20, 0, height * 20}; }
};

//! A 2-D transform: a point (x, y) maps to (ScaleX·x + Skew1·y + TranslateX,
//! Skew0·x + ScaleY·y + TranslateY). Scales and skews are 16.16 values when
//! written, translations whole twips.
struct Matrix
{
    double ScaleX = 1;
    double ScaleY = 1;
    double Skew0 = 0;
    double Skew1 = 0;
    int32_t TranslateX = 0;
    int32_t TranslateY = 0;

    static Matrix translate(int32_t x, int32_t y)
    {
        Matrix m;
        m.TranslateX = x;
        m.TranslateY = y;
        return m;
    }
    static Matrix scale(double sx, double sy, int32_t x = 0, int32_t y = 0)
    {
        Matrix m = translate(x, y);
        m.ScaleX = sx;
        m.ScaleY = sy;
        return m;
    }
    //! The gradient matrix that maps the gradient square (−16384..16384 on
    //! both axes) onto the box.
    static Matrix gradientBox(const Rect& box)
    {
        return scale((box.XMax - box.XMin) / 32768.0, (box.YMax - box.YMin) / 32768.0,
                     (box.XMin + box.XMax) / 2, (box.YMin + box.YMax) / 2);
    }
};

//! A colour transform: each channel becomes channel·Mult + Add. Multipliers
//! are 8.8 values when written (1.0 is 256), offsets whole numbers.
struct ColorTransform
{
    double MultR = 1;
    double MultG = 1;
    double MultB = 1;
    double MultA = 1;
    int32_t AddR = 0;
    int32_t AddG = 0;
    int32_t AddB = 0;
    int32_t AddA = 0;

    bool hasMult() const { return MultR != 1 || MultG != 1 || MultB != 1 || MultA != 1; }
    bool hasAdd() const { return AddR != 0 || AddG != 0 || AddB != 0 || AddA != 0; }
};

} // namespace tools::swf
