/*
 * Turns a text of drawing directives into named RGBA pictures, painted on the CPU. The reader
 * splits the text into words and hands them to one handler, which either starts a new picture or
 * checks a shape's words and paints it onto the picture started last. Shapes are laid down in the
 * order of their lines, so later ones cover earlier ones. Every painter ends in the same per-pixel
 * blend, which does the clipping; the painters therefore loop over a shape's full extent, even
 * where it lies outside the picture.
 */
#include "tools/content/PictureSource.h"

#include <algorithm>
#include <cmath>

#include "tools/content/ManifestReader.h"

namespace tools::content
{

namespace
{

// Also keeps a side within the uint16_t that the picture stores it in.
const long MaxSide = 1024;
//! How far a shape may reach past the picture's edges.
const long Reach = 2048;
//! Sub-samples a pixel side for the coverage of an ellipse's edge.
const int Samples = 4;

// Reads three words from index at as an opaque colour. The caller must have checked the word
// count, as the words are indexed unchecked; out is left alone on failure.
bool colorAt(const std::vector<std::string>& w, size_t at, swf::Rgba& out, std::string& error)
{
    long c[3];
    for (int i = 0; i < 3; ++i) {
        if (!ManifestReader::number(w[at + i], 0, 255, c[i])) {
            error = "colour channel outside 0-255";
            return false;
        }
    }
    out = {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]), 255};
    return true;
}

// Reads count words from index at, all held to the same range, so a directive with mixed ranges
// calls it once per range. On failure the earlier elements of out are already written.
bool numbers(const std::vector<std::string>& w, size_t at, size_t count, long low, long high,
             long* out, std::string& error)
{
    for (size_t i = 0; i < count; ++i) {
        if (!ManifestReader::number(w[at + i], low, high, out[i])) {
            error = "\"" + w[at + i] + "\" is not a number of " + std::to_string(low) + " to " +
                    std::to_string(high);
            return false;
        }
    }
    return true;
}

//! The colour a fraction t (0 to 1) down from the top colour to the bottom.
swf::Rgba mix(const swf::Rgba& top, const swf::Rgba& bottom, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // The uint8_t operands promote to int, so a falling channel works too: from 200 to 100 at t =
    // 0.25 gives 175.
    const auto channel = [t](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(a + (b - a) * t));
    };
    return {channel(top.R, bottom.R), channel(top.G, bottom.G), channel(top.B, bottom.B), 255};
}

//! Lays the colour over the pixel with the coverage (0 to 1).
void blend(SPicture& picture, long x, long y, const swf::Rgba& c, double coverage)
{
    // The one place where shapes are clipped. Leaving at zero coverage also keeps the division by
    // out below from being 0 / 0 on a transparent pixel.
    if (x < 0 || y < 0 || x >= picture.Width || y >= picture.Height || coverage <= 0)
        return;
    swf::Rgba& p = picture.Pixels[size_t(y) * picture.Width + size_t(x)];
    const double a = std::min(coverage, 1.0);
    // What still shows of the old pixel. Half coverage over a transparent pixel gives under = 0
    // and out = 0.5, so the colour stays pure and alpha becomes 128; over an opaque pixel it gives
    // out = 1 and the plain average of both colours.
    const double under = p.A / 255.0 * (1 - a);
    const double out = a + under;
    const auto channel = [&](uint8_t top, uint8_t bottom) {
        return static_cast<uint8_t>(std::lround((top * a + bottom * under) / out));
    };
    p = {channel(c.R, p.R), channel(c.G, p.G), channel(c.B, p.B),
         static_cast<uint8_t>(std::lround(out * 255))};
}

void paintRect(SPicture& picture, long x, long y, long w, long h, const swf::Rgba& top,
               const swf::Rgba& bottom)
{
    for (long row = y; row < y + h; ++row) {
        // Dividing by h - 1 makes the last row exactly the bottom colour: three rows get 0, 0.5
        // and 1. A single row takes the top colour instead of dividing by zero.
        const swf::Rgba c = mix(top, bottom, h > 1 ? double(row - y) / double(h - 1) : 0.0);
        for (long column = x; column < x + w; ++column)
            blend(picture, column, row, c, 1);
    }
}

void paintEllipse(SPicture& picture, long cx, long cy, long rx, long ry, const swf::Rgba& top,
                  const swf::Rgba& bottom)
{
    // The pixel (x, y) covers x to x + 1: an ellipse centred on cx spans
    // cx - rx to cx + rx.
    for (long y = cy - ry; y < cy + ry; ++y) {
        // There are 2 * ry rows, so the last one gets t = 1. A radius of at least 1, which the
        // parser ensures, keeps this divisor and those below above zero.
        const swf::Rgba c = mix(top, bottom, double(y - (cy - ry)) / double(2 * ry - 1));
        for (long x = cx - rx; x < cx + rx; ++x) {
            int inside = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    // Samples sit at the middle of each quarter of the pixel: 0.125, 0.375, 0.625
                    // and 0.875. With both radii 1, the pixel at (cx, cy) has 13 of its 16 samples
                    // inside and is drawn with coverage 13/16.
                    const double dx = (x + (sx + 0.5) / Samples - cx) / double(rx);
                    const double dy = (y + (sy + 0.5) / Samples - cy) / double(ry);
                    inside += dx * dx + dy * dy <= 1.0;
                }
            }
            blend(picture, x, y, c, double(inside) / (Samples * Samples));
        }
    }
}

//! A triangle through three corners (pixel corners, as a rectangle's), its
//! edges smoothed; the colours fade over its height.
void paintTriangle(SPicture& picture, const long* corners, const swf::Rgba& top,
                   const swf::Rgba& bottom)
{
    const double x[3] = {double(corners[0]), double(corners[2]), double(corners[4])};
    const double y[3] = {double(corners[1]), double(corners[3]), double(corners[5])};
    // Twice the signed area; its sign tells which way the corners turn. Zero means the corners lie
    // on one line and nothing is drawn.
    const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area == 0)
        return;
    // Which side of the edge from corner a to corner b the point lies on,
    // counted positive inside whichever way the corners turn.
    const auto side = [&](int a, int b, double px, double py) {
        // For corners (0,0), (4,0), (0,4) the area is 16, and the point (1,1) gives 4 for the
        // first edge, so it is inside. With two corners swapped, both the product and the area
        // change sign and the result stays positive.
        return ((x[b] - x[a]) * (py - y[a]) - (px - x[a]) * (y[b] - y[a])) * (area > 0 ? 1 : -1);
    };
    const long x0 = static_cast<long>(std::floor(std::min({x[0], x[1], x[2]})));
    const long x1 = static_cast<long>(std::ceil(std::max({x[0], x[1], x[2]})));
    const long y0 = static_cast<long>(std::floor(std::min({y[0], y[1], y[2]})));
    const long y1 = static_cast<long>(std::ceil(std::max({y[0], y[1], y[2]})));
    for (long row = y0; row < y1; ++row) {
        const swf::Rgba c =
            mix(top, bottom, y1 - y0 > 1 ? double(row - y0) / double(y1 - y0 - 1) : 0);
        for (long column = x0; column < x1; ++column) {
            int inside = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    const double px = column + (sx + 0.5) / Samples;
                    const double py = row + (sy + 0.5) / Samples;
                    // A sample right on an edge counts as inside.
                    inside += side(0, 1, px, py) >= 0 && side(1, 2, px, py) >= 0 &&
                              side(2, 0, px, py) >= 0;
                }
            }
            blend(picture, column, row, c, double(inside) / (Samples * Samples));
        }
    }
}

} // namespace

// Out is emptied first and is not emptied again on failure, so its content is only meaningful when
// this returns true.
bool PictureSource::parse(const std::string& text, const std::string& name, Pictures& out,
                          std::string& error)
{
    out.clear();
    SPicture* current = nullptr;
    // Word counts here include the directive itself, while the messages count only the words after
    // it.
    const auto handle = [&](const std::vector<std::string>& w, std::string& message) {
        const std::string& what = w[0];
        if (what == "picture") {
            long size[2];
            if (w.size() != 4 && w.size() != 7) {
                message = "\"picture\" takes a name, a width, a height and a colour or none";
                return false;
            }
            if (!ManifestReader::plainName(w[1])) {
                message = "\"" + w[1] + "\" is not a plain name";
                return false;
            }
            if (!numbers(w, 2, 2, 1, MaxSide, size, message))
                return false;
            // Must come before out[w[1]], which would create the entry and hide a duplicate.
            if (out.count(w[1])) {
                message = "a second picture \"" + w[1] + "\"";
                return false;
            }
            SPicture& picture = out[w[1]];
            picture.Width = static_cast<uint16_t>(size[0]);
            picture.Height = static_cast<uint16_t>(size[1]);
            // Without a colour the picture starts fully transparent, and shapes blended onto it
            // keep their smoothed edges in alpha.
            swf::Rgba fill{0, 0, 0, 0};
            if (w.size() == 7 && !colorAt(w, 4, fill, message))
                return false;
            picture.Pixels.assign(size_t(size[0]) * size_t(size[1]), fill);
            current = &picture;
            return true;
        }
        if (what != "rect" && what != "ellipse" && what != "grid" && what != "triangle") {
            message = "unknown directive \"" + what + "\"";
            return false;
        }
        if (!current) {
            message = "\"" + what + "\" before any \"picture\"";
            return false;
        }
        if (what == "triangle") {
            long corners[6];
            swf::Rgba top, bottom;
            if (w.size() != 10 && w.size() != 13) {
                message = "\"triangle\" takes 9 or 12 words";
                return false;
            }
            // Six coordinates in words 1 to 6, then the top colour from 7 and an optional bottom
            // colour from 10. One colour alone fills evenly, since bottom starts as a copy of top.
            if (!numbers(w, 1, 6, -Reach, Reach, corners, message) || !colorAt(w, 7, top, message))
                return false;
            bottom = top;
            if (w.size() == 13 && !colorAt(w, 10, bottom, message))
                return false;
            paintTriangle(*current, corners, top, bottom);
            return true;
        }
        // A grid has exactly one form: x, y, width, height, step and one colour. The others take
        // four numbers and one or two colours.
        const size_t low = what == "grid" ? 9 : 8, high = what == "grid" ? 9 : 11;
        if (w.size() != low && w.size() != high) {
            message = "\"" + what + "\" takes " + std::to_string(low - 1) +
                      (high != low ? " or " + std::to_string(high - 1) : std::string()) + " words";
            return false;
        }
        long v[5] = {};
        swf::Rgba top, bottom;
        if (what == "grid") {
            // The position may be negative, but width, height and step start at 1; a step of 0
            // would divide by zero in the remainder below.
            if (!numbers(w, 1, 2, -Reach, Reach, v, message) ||
                !numbers(w, 3, 3, 1, Reach, v + 2, message) || !colorAt(w, 6, top, message))
                return false;
            for (long y = v[1]; y < v[1] + v[3]; ++y) {
                for (long x = v[0]; x < v[0] + v[2]; ++x) {
                    // Lines are one pixel wide and counted from the grid's own corner: width 9
                    // with step 4 draws columns 0, 4 and 8, while width 8 has no closing line on
                    // the right.
                    if ((x - v[0]) % v[4] == 0 || (y - v[1]) % v[4] == 0)
                        blend(*current, x, y, top, 1);
                }
            }
            return true;
        }
        if (!numbers(w, 1, 2, -Reach, Reach, v, message) ||
            !numbers(w, 3, 2, 1, Reach, v + 2, message) || !colorAt(w, 5, top, message))
            return false;
        bottom = top;
        if (w.size() == high && !colorAt(w, 8, bottom, message))
            return false;
        // The same four numbers mean a top left corner and a size for a rectangle, but a centre
        // and two radii for an ellipse.
        if (what == "rect")
            paintRect(*current, v[0], v[1], v[2], v[3], top, bottom);
        else
            paintEllipse(*current, v[0], v[1], v[2], v[3], top, bottom);
        return true;
    };
    return ManifestReader::read(text, name, handle, error);
}

} // namespace tools::content
