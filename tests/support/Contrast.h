#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace test
{

//! An sRGB colour.
struct SRgb8
{
    uint8_t R = 0, G = 0, B = 0;
};

//! An sRGB channel's linear value, 0 to 1.
inline double linearChannel(uint8_t channel)
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (size_t i = 0; i < values.size(); ++i) {
            const double v = double(i) / 255.0;
            values[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    return table[channel];
}

//! A colour of that opacity (0 to 1) laid over a ground, rounded to sRGB.
inline SRgb8 laidOver(const SRgb8& colour, double alpha, const SRgb8& ground)
{
    const auto lay = [alpha](uint8_t top, uint8_t under) {
        return uint8_t(std::lround(under + (top - under) * alpha));
    };
    return {lay(colour.R, ground.R), lay(colour.G, ground.G), lay(colour.B, ground.B)};
}

//! The relative luminance of an sRGB colour as WCAG 2 defines it: 0 (black)
//! to 1 (white).
inline double relativeLuminance(const SRgb8& c)
{
    return 0.2126 * linearChannel(c.R) + 0.7152 * linearChannel(c.G) + 0.0722 * linearChannel(c.B);
}

//! The contrast of two relative luminances: (L1 + 0.05) / (L2 + 0.05), the
//! lighter over the darker; 1 to 21.
inline double luminanceContrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

//! The contrast of two colours as WCAG 2 measures it, 1 to 21.
inline double contrastRatio(const SRgb8& a, const SRgb8& b)
{
    return luminanceContrast(relativeLuminance(a), relativeLuminance(b));
}

} // namespace test
