/*
 * Paints small RGBA pictures by role. A table gives each role a shape and a starting style, the
 * options override parts of it, and the shape is then filled into the picture at whatever size the
 * caller made it. Shapes are tests of a point: coverage samples them for each pixel and blend lays
 * the colour over what is there. Shape, pictogram and label are painted in that order, so the
 * later ones lie on top. A pictogram or label that fails does so after the shape was painted, so
 * out is of use only when paint returns true.
 */
#include "tools/online/PicturePainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace tools::online
{

// All bytes zero means fully transparent, so the first colour blended onto a pixel is taken over
// unmixed. The cast comes first to keep the product from being computed as int.
SPicture::SPicture(int width, int height)
    : Width(width), Height(height), Pixels(size_t(width) * height * 4, 0)
{}

// Lays a colour over a pixel, both with colour values not multiplied by their alpha. White at
// coverage 0.5 over an empty pixel gives a = 0.5 and out = 0.5: the colour stays 255 and the alpha
// becomes 128.
void SPicture::blend(int x, int y, const uint8_t rgba[4], float coverage)
{
    // Points outside are dropped here, so glyphs and shapes may run over the border without the
    // callers clipping them.
    if (x < 0 || y < 0 || x >= Width || y >= Height || coverage <= 0)
        return;
    const float a = std::min(1.0f, coverage) * rgba[3] / 255.0f;
    uint8_t* p = &Pixels[(size_t(y) * Width + x) * 4];
    const float under = p[3] / 255.0f;
    const float out = a + under * (1 - a);
    // Dividing by the joint alpha takes the weighting out of the colour again; where nothing
    // covers the pixel there is no colour to divide, hence the 0.
    for (int i = 0; i < 3; ++i)
        p[i] = out > 0 ? uint8_t(std::lround((rgba[i] * a + p[i] * under * (1 - a)) / out)) : 0;
    p[3] = uint8_t(std::lround(out * 255));
}

namespace
{

// A shape as a test of a point in pixels, y growing downwards. Being plain functions, shapes can
// be joined or cut out of each other before a single fill.
typedef std::function<bool(float x, float y)> Inside;

struct SColour
{
    // Opaque black to begin with; a colour of six digits leaves the alpha as it stands here.
    uint8_t c[4] = {0, 0, 0, 255};
};

// Reads "RRGGBB" or "RRGGBBAA"; the last pair of "FFD76A70" gives the alpha 112. An empty text is
// false and leaves out alone, which paint uses to tell that a style has no such colour.
bool parseColour(const std::string& text, SColour& out)
{
    if (text.size() != 6 && text.size() != 8)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        const std::string pair = text.substr(i, 2);
        if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        out.c[i / 2] = uint8_t(std::stoul(pair, nullptr, 16));
    }
    return true;
}

// Lightens or darkens without touching the alpha. The clamp stops a channel from wrapping: 0x3D
// darkened by 80 is 0, not 237.
SColour shade(const SColour& c, int by)
{
    SColour out = c;
    for (int i = 0; i < 3; ++i)
        out.c[i] = uint8_t(std::clamp(int(c.c[i]) + by, 0, 255));
    return out;
}

// Gives a at t = 0 and b at t = 1, alpha included. t has to stay within 0 to 1, or a channel could
// leave the range of a byte.
SColour mix(const SColour& a, const SColour& b, float t)
{
    SColour out;
    for (int i = 0; i < 4; ++i)
        out.c[i] = uint8_t(std::lround(a.c[i] + (b.c[i] - a.c[i]) * t));
    return out;
}

//! A box with rounded corners; the flags say which corners are round (bit 0
//! top left, 1 top right, 2 bottom left, 3 bottom right).
Inside roundBox(float x0, float y0, float x1, float y1, float r, int corners = 15)
{
    return [=](float x, float y) {
        // The right and bottom sides are open, so a point on the border of two adjoining boxes
        // belongs to one of them. With r = 0 no point counts as lying in a corner and the box is
        // plain.
        if (x < x0 || y < y0 || x >= x1 || y >= y1)
            return false;
        const bool left = x < x0 + r, right = x >= x1 - r, top = y < y0 + r, bottom = y >= y1 - r;
        const int corner = top && left       ? 0
                           : top && right    ? 1
                           : bottom && left  ? 2
                           : bottom && right ? 3
                                             : -1;
        if (corner < 0 || !(corners & (1 << corner)))
            return true;
        // A point in the square of a rounded corner must lie within r of the arc's centre, which
        // sits r inwards from both sides.
        const float cx = left ? x0 + r : x1 - r, cy = top ? y0 + r : y1 - r;
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
}

Inside ellipse(float cx, float cy, float rx, float ry)
{
    return [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1;
    };
}

// Even-odd test: a point is inside when a ray to its right crosses the outline an odd number of
// times. Starting j at the last point closes the outline.
Inside polygon(std::vector<std::pair<float, float>> points)
{
    return [points](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto& [xi, yi] = points[i];
            const auto& [xj, yj] = points[j];
            // Comparing both ends with the same '>' counts a shared corner once and skips level
            // edges, whose height of 0 would otherwise be a divisor.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                in = !in;
        }
        return in;
    };
}

Inside star(float cx, float cy, float outer)
{
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, by turns at the full radius and at 0.45 of it. The first
        // angle is -90 degrees, which points up because y grows downwards.
        const float r = i % 2 ? outer * 0.45f : outer;
        const float a = float(M_PI) * (-0.5f + i / 5.0f);
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return polygon(points);
}

// A thick line with round ends: t is the nearest place on the line, held between the ends, and the
// point must lie within half of it. The two ends must differ, as their squared distance is a
// divisor.
Inside segment(float x0, float y0, float x1, float y1, float half)
{
    return [=](float x, float y) {
        const float dx = x1 - x0, dy = y1 - y0;
        const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
        const float px = x0 + t * dx - x, py = y0 + t * dy - y;
        return px * px + py * py <= half * half;
    };
}

Inside either(Inside a, Inside b)
{
    return [a, b](float x, float y) { return a(x, y) || b(x, y); };
}

Inside without(Inside a, Inside b)
{
    return [a, b](float x, float y) { return a(x, y) && !b(x, y); };
}

//! The share of a pixel's 4 × 4 samples inside.
float coverage(const Inside& inside, int px, int py)
{
    int hits = 0;
    // The samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel each way, so edges are
    // smoothed in steps of 1/16; a pixel half covered by an upright edge gets 8 hits, 0.5.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            hits += inside(px + (i + 0.5f) / 4, py + (j + 0.5f) / 4);
    return hits / 16.0f;
}

//! Fills a shape with a vertical gradient from top to bottom.
void fill(SPicture& out, const Inside& inside, const SColour& top, const SColour& bottom)
{
    for (int y = 0; y < out.Height; ++y) {
        // The gradient spans the picture's height, not the shape's: with 5 rows, row 1 takes a
        // quarter of the way to bottom. A single row takes top, avoiding a division by 0.
        const SColour c = mix(top, bottom, out.Height > 1 ? float(y) / (out.Height - 1) : 0);
        for (int x = 0; x < out.Width; ++x)
            out.blend(x, y, c.c, coverage(inside, x, y));
    }
}

void fill(SPicture& out, const Inside& inside, const SColour& colour)
{
    fill(out, inside, colour, colour);
}

//! The style a role starts from.
struct SStyle
{
    // NONE paints no shape and leaves the picture to the pictogram and label. BOX and CIRCLE share
    // one branch in paint.
    enum EShape
    {
        NONE,
        BOX,
        CIRCLE,
        STAR,
        CUP,
        LOCK,
        PERSON,
        ENVELOPE,
        SPINNER
    } Shape = BOX;
    // Empty texts have a meaning: no Top leaves the inside clear, no Bottom makes the fill flat in
    // the colour of Top, and no Edge drops the border.
    std::string Top = "", Bottom = "", Edge = "", Ink = "FFFFFF";
    // In pixels. The radius is cut to half the picture when painting, so the 99 of "track" gives
    // fully round ends at ordinary sizes.
    float Radius = 0, EdgeWidth = 0;
    bool Gloss = false;
    //! Buttons take a tint and derive their gradient, edge and pressed look.
    int Tinted = 0; // 0 no, 1 raised, 2 pressed
};

const std::map<std::string, SStyle>& roles()
{
    // The values follow the order of SStyle's fields, so a new field in the middle would shift
    // them all. The table is shared by all calls; paint changes a copy.
    static const std::map<std::string, SStyle> table = {
        {"page", {SStyle::BOX, "26406E", "0C1628", "", "FFFFFF", 0, 0, false, 0}},
        {"band", {SStyle::BOX, "3A5F9C", "1E3564", "", "FFFFFF", 0, 0, false, 0}},
        {"panel", {SStyle::BOX, "243E6C", "16294A", "3E5F96", "FFFFFF", 10, 2, false, 0}},
        {"card", {SStyle::BOX, "2E4D82", "1F365F", "7098D4", "FFFFFF", 8, 1, false, 0}},
        {"field", {SStyle::BOX, "1C3056", "152441", "82ACE4", "FFFFFF", 7, 1, false, 0}},
        {"input", {SStyle::BOX, "08111F", "101D36", "4C70AA", "FFFFFF", 5, 1, false, 0}},
        {"button", {SStyle::BOX, "", "", "", "FFFFFF", 9, 1, true, 1}},
        {"pressed", {SStyle::BOX, "", "", "", "FFFFFF", 9, 1, false, 2}},
        {"disabled", {SStyle::BOX, "646E80", "474F5E", "2E3440", "A2AABA", 9, 1, false, 0}},
        {"check", {SStyle::BOX, "0D1830", "16264A", "A4C6F4", "6EE07A", 5, 2, false, 0}},
        {"glow", {SStyle::BOX, "FFD76A70", "FFB02870", "FFD76A", "FFFFFF", 10, 2, false, 0}},
        {"rect", {SStyle::BOX, "4C70AA", "", "", "FFFFFF", 0, 0, false, 0}},
        {"frame", {SStyle::BOX, "", "", "82ACE4", "FFFFFF", 6, 2, false, 0}},
        {"track", {SStyle::BOX, "08111F", "101D36", "4C70AA", "FFFFFF", 99, 1, false, 0}},
        {"knob", {SStyle::CIRCLE, "F2F6FF", "9DB8E4", "2C4878", "FFFFFF", 0, 1, false, 0}},
        {"dot", {SStyle::CIRCLE, "FFFFFF", "", "", "FFFFFF", 0, 0, false, 0}},
        {"star", {SStyle::STAR, "FFE27A", "F2B520", "", "FFFFFF", 0, 0, false, 0}},
        {"cup", {SStyle::CUP, "FFE27A", "E0A010", "", "FFFFFF", 0, 0, false, 0}},
        {"lock", {SStyle::LOCK, "9AA6BC", "5E6A80", "", "FFFFFF", 0, 0, false, 0}},
        {"person", {SStyle::PERSON, "BFD0EA", "7F94B8", "", "FFFFFF", 0, 0, false, 0}},
        {"envelope", {SStyle::ENVELOPE, "F4F1E6", "D8D2BE", "6A5E40", "FFFFFF", 0, 0, false, 0}},
        {"spinner", {SStyle::SPINNER, "6E8CC0", "", "FFFFFF", "FFFFFF", 0, 0, false, 0}},
        {"bubble", {SStyle::BOX, "F4F6F0", "E4E8DE", "9AA48E", "202020", 10, 1, false, 0}},
        {"swatch", {SStyle::BOX, "000000", "", "FFFFFF", "FFFFFF", 5, 2, false, 0}},
        {"text", {SStyle::NONE, "", "", "", "FFFFFF", 0, 0, false, 0}},
    };
    return table;
}

// An option that is absent counts as success and leaves out alone, so the caller puts the default
// there first. The whole text must be a number: "12px" stops at the 'p' and fails.
bool number(const PicturePainter::Options& options, const char* key, float low, float high,
            float& out, std::string& error)
{
    const auto found = options.find(key);
    if (found == options.end())
        return true;
    char* end = nullptr;
    const float value = std::strtof(found->second.c_str(), &end);
    // Written so that "nan" fails too: it compares false with everything.
    if (found->second.empty() || *end || !(value >= low && value <= high)) {
        error = std::string(key) + "=" + found->second + " is out of range";
        return false;
    }
    out = value;
    return true;
}

// Splits "<colour>,<colour>", the second part going to second. Without a comma second keeps what
// the caller had in it, but is checked all the same. An absent option succeeds and changes
// nothing.
bool colourOption(const PicturePainter::Options& options, const char* key, std::string& out,
                  std::string& second)
{
    const auto found = options.find(key);
    if (found == options.end())
        return true;
    const size_t comma = found->second.find(',');
    out = found->second.substr(0, comma);
    if (comma != std::string::npos)
        second = found->second.substr(comma + 1);
    SColour check;
    return parseColour(out, check) && (second.empty() || parseColour(second, check));
}

// Turns UTF-8 into code points. For the bytes C3 A4 extra is 1, the mask 0x1F leaves 3, and 3 << 6
// | 0x24 gives 0xE4. A sequence cut off by the end of the text yields the bits read so far.
std::vector<uint32_t> decode(const std::string& text)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t code = extra ? c & (0x3F >> extra) : c;
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            code = code << 6 | (text[i + k] & 0x3F);
        out.push_back(code);
        i += size_t(extra) + 1;
    }
    return out;
}

} // namespace

bool PicturePainter::knownRole(const std::string& role)
{
    return roles().count(role) != 0;
}

// A box's gradient runs downwards, so between its corners all columns are alike unless a pictogram
// or label lies on it. The limit of 20 also rules out "track" with its own radius of 99. A bad
// radius option leaves the role's value, and the message is dropped.
bool PicturePainter::repeatsAcross(const std::string& role, const Options& options,
                                   const std::string& label)
{
    const auto found = roles().find(role);
    float radius = found == roles().end() ? 0 : found->second.Radius;
    std::string error;
    number(options, "radius", 0, 200, radius, error);
    return found != roles().end() && found->second.Shape == SStyle::BOX && label.empty() &&
           !options.count("glyph") && radius <= 20;
}

bool PicturePainter::glyph(uint32_t character, int pixels, const uint8_t ink[4], SPicture& out,
                           int cx, int cy, std::string& error)
{
    GlyphFace::SGlyph g;
    if (!m_symbols.setPixelSize(pixels) || !m_symbols.render(character, g)) {
        error = "the symbol font has no character " + std::to_string(character);
        return false;
    }
    // The glyph's ink, not its cell, is centred.
    const int x0 = cx - g.width / 2, y0 = cy - g.height / 2;
    // The coverage holds one byte per pixel, width bytes to a row.
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            out.blend(x0 + x, y0 + y, ink, g.coverage[size_t(y) * g.width + x] / 255.0f);
    return true;
}

bool PicturePainter::label(const std::string& text, const Options& options, const uint8_t ink[4],
                           SPicture& out, std::string& error)
{
    float size = 14;
    if (!number(options, "size", 6, 64, size, error))
        return false;
    const auto placeOption = options.find("place");
    const std::string place = placeOption == options.end() ? "centre" : placeOption->second;
    if (place != "centre" && place != "bottom" && place != "right") {
        error = "place=" + place + " is not centre, bottom or right";
        return false;
    }
    // Glyphs are drawn per character, so a multi-byte sequence must become one code before
    // anything is measured.
    const std::vector<uint32_t> characters = decode(text);
    const int pad = 6;
    // The largest size from the one asked for down to 8 at which the text
    // fits on one line, else on two broken at a space.
    for (int pixels = int(size); pixels >= 8; --pixels) {
        if (!m_labels.setPixelSize(pixels))
            break;
        std::vector<std::vector<GlyphFace::SGlyph>> lines(1);
        std::vector<int> widths(1, 0);
        std::vector<size_t> spaces;
        std::vector<GlyphFace::SGlyph> all;
        for (uint32_t c : characters) {
            GlyphFace::SGlyph g;
            // A character the font lacks is drawn as '?'; the label fails when that is missing
            // too.
            if (!m_labels.render(c, g) && !m_labels.render('?', g)) {
                error = "the label font cannot draw " + text;
                return false;
            }
            if (c == ' ')
                spaces.push_back(all.size());
            all.push_back(std::move(g));
        }
        // Adds up the advances from "from" up to but not including "to", so a break at space s
        // uses the ranges up to s and from s + 1, and the space itself takes no room in either
        // line.
        auto widthOf = [&](size_t from, size_t to) {
            int w = 0;
            for (size_t i = from; i < to; ++i)
                w += all[i].advance;
            return w;
        };
        const int room = out.Width - 2 * pad;
        std::vector<std::pair<size_t, size_t>> runs;
        if (widthOf(0, all.size()) <= room) {
            runs.push_back({0, all.size()});
        } else {
            // The space that makes the wider line narrowest.
            int best = -1;
            for (size_t s : spaces) {
                // With glyphs all one unit wide, "aaa bb cc" broken at index 3 has lines of 3 and
                // 5, at index 6 lines of 6 and 2; index 3 wins with 5. On a tie the earlier space
                // stays.
                const int wide = std::max(widthOf(0, s), widthOf(s + 1, all.size()));
                if (wide <= room &&
                    (best < 0 || wide < std::max(widthOf(0, size_t(best)),
                                                 widthOf(size_t(best) + 1, all.size()))))
                    best = int(s);
            }
            // No break fits at this size, so the next smaller one is tried. A text without spaces
            // can do nothing but shrink.
            if (best < 0)
                continue;
            runs.push_back({0, size_t(best)});
            runs.push_back({size_t(best) + 1, all.size()});
        }
        const int lineHeight = m_labels.lineHeight();
        // Nothing has been drawn yet, so a size given up here or above leaves no trace in out.
        if (int(runs.size()) * lineHeight > out.Height)
            continue;
        const int block = int(runs.size()) * lineHeight;
        int top = (out.Height - block) / 2;
        // "bottom" moves the block vertically and "right" moves the lines sideways; each keeps the
        // other direction centred.
        if (place == "bottom")
            top = out.Height - block - 3;
        for (size_t r = 0; r < runs.size(); ++r) {
            const int w = widthOf(runs[r].first, runs[r].second);
            int pen = place == "right" ? out.Width - pad - w : (out.Width - w) / 2;
            // The baseline lies the ascender below the line's top. A glyph's top is measured
            // upwards from it, hence the subtraction when drawing.
            const int baseline = top + int(r) * lineHeight + m_labels.ascender();
            for (size_t i = runs[r].first; i < runs[r].second; ++i) {
                const GlyphFace::SGlyph& g = all[i];
                for (int y = 0; y < g.height; ++y)
                    for (int x = 0; x < g.width; ++x) {
                        const float cover = g.coverage[size_t(y) * g.width + x] / 255.0f;
                        out.blend(pen + g.left + x, baseline - g.top + y, ink, cover);
                    }
                // The pen moves by the advance, not the ink's width, so a space without ink still
                // takes its room.
                pen += g.advance;
            }
        }
        return true;
    }
    error = "the label \"" + text + "\" does not fit " + std::to_string(out.Width) + " x " +
            std::to_string(out.Height);
    return false;
}

bool PicturePainter::paint(const std::string& role, const Options& options, const std::string& text,
                           int index, SPicture& out, std::string& error)
{
    static const char* const known[] = {"fill",    "edge",      "edgew", "radius", "alpha",
                                        "glyph",   "glyphsize", "ink",   "size",   "place",
                                        "corners", "tint",      "gx",    "gy"};
    // An unknown option is an error rather than ignored, so a misspelt key cannot silently leave
    // the role's default in place.
    for (const auto& [key, value] : options)
        if (std::find(std::begin(known), std::end(known), key) == std::end(known)) {
            error = "unknown option " + key;
            return false;
        }
    const auto found = roles().find(role);
    if (found == roles().end()) {
        error = "unknown role " + role;
        return false;
    }
    SStyle style = found->second;
    std::string tint = "3D7FD0", unused;
    // Unless "glyphsize" says otherwise, a pictogram takes 60 % of the shorter side: 24 pixels in
    // a picture of 100 x 40.
    float alpha = 255, glyphSize = std::min(out.Width, out.Height) * 0.6f;
    if (!colourOption(options, "fill", style.Top, style.Bottom) ||
        !colourOption(options, "edge", style.Edge, unused) ||
        !colourOption(options, "ink", style.Ink, unused) ||
        !colourOption(options, "tint", tint, unused)) {
        error = "colours are RRGGBB or RRGGBBAA in hexadecimal";
        return false;
    }
    // One colour means a flat fill. Without this the role's own Bottom would stay, and "page" with
    // fill=FF0000 would still run down to 0C1628.
    if (options.count("fill") && !options.at("fill").empty() &&
        options.at("fill").find(',') == std::string::npos)
        style.Bottom = style.Top;
    if (!number(options, "radius", 0, 200, style.Radius, error) ||
        !number(options, "edgew", 0, 20, style.EdgeWidth, error) ||
        !number(options, "alpha", 0, 255, alpha, error) ||
        !number(options, "glyphsize", 4, 200, glyphSize, error))
        return false;
    int corners = 15;
    if (options.count("corners")) {
        const std::string& c = options.at("corners");
        // The bits are those of roundBox: 3 is the two top corners, 12 the two bottom ones.
        corners = c == "top" ? 3 : c == "bottom" ? 12 : c == "none" ? 0 : c == "all" ? 15 : -1;
        if (corners < 0) {
            error = "corners=" + c + " is not top, bottom, none or all";
            return false;
        }
    }
    SColour top, bottom, edge, ink;
    if (style.Tinted) {
        SColour base;
        parseColour(tint, base);
        // A raised button runs from a lighter top to the tint itself, 3D7FD0 giving 5193E4 at the
        // top. A pressed one is darker throughout and darkest at the top.
        top = style.Tinted == 1 ? shade(base, 20) : shade(base, -70);
        bottom = style.Tinted == 1 ? base : shade(base, -30);
        edge = shade(base, -80);
        style.Edge = "x";
    } else {
        parseColour(style.Top, top);
        if (!parseColour(style.Bottom, bottom))
            bottom = top;
    }
    // A failed parse leaves the opaque black a colour starts with, so a role without a fill, such
    // as "frame", has to be made clear here.
    if (!options.count("fill") && style.Top.empty() && !style.Tinted)
        top.c[3] = bottom.c[3] = 0;
    // A given fill replaces the gradient derived from the tint, while the edge stays derived.
    if (options.count("fill") && style.Tinted) {
        parseColour(style.Top, top);
        if (!parseColour(style.Bottom, bottom))
            bottom = top;
    }
    // Without an edge colour the width must be 0 as well, or the box would keep a black border and
    // a smaller inside.
    if (!style.Tinted && !parseColour(style.Edge, edge))
        style.EdgeWidth = 0;
    parseColour(style.Ink, ink);
    // "alpha" scales each colour's own alpha rather than replacing it: 112 at alpha=128 becomes
    // 56.
    for (SColour* c : {&top, &bottom, &edge, &ink})
        c->c[3] = uint8_t(c->c[3] * alpha / 255);

    const float w = float(out.Width), h = float(out.Height);
    // Arcs larger than half a side would overlap, so a radius of 99 becomes 12 in a picture 24
    // high.
    const float r = std::min({style.Radius, w / 2, h / 2});
    const float e = style.EdgeWidth;
    switch (style.Shape) {
    case SStyle::NONE:
        break;
    case SStyle::BOX:
    case SStyle::CIRCLE: {
        // A circle is a box rounded by half its shorter side, so a picture of 60 x 20 gives a pill
        // with ends of radius 10.
        const float rr = style.Shape == SStyle::CIRCLE ? std::min(w, h) / 2 : r;
        Inside outer = roundBox(0, 0, w, h, rr, corners);
        // A slice of a taller box keeps its sides at the open ends.
        const float openTop = corners == 12 || corners == 0 ? e : 0;
        // With corners=top, a height of 30 and an edge of 2, the inside runs from 2 to 30, so no
        // line is drawn across the bottom and the next slice can join on.
        const float openBottom = corners == 3 || corners == 0 ? e : 0;
        Inside inner =
            roundBox(e, e - openTop, w - e, h - e + openBottom, std::max(0.f, rr - e), corners);
        // The edge is filled as a ring and the inside apart from it, so a translucent fill such as
        // that of "glow" does not lie on the edge's colour.
        if (e > 0)
            fill(out, without(outer, inner), edge);
        fill(out, e > 0 ? inner : outer, top, bottom);
        if (style.Gloss) {
            SColour light;
            light.c[0] = light.c[1] = light.c[2] = 255;
            light.c[3] = uint8_t(20 * alpha / 255);
            fill(
                out, [&](float x, float y) { return y < h * 0.45f && inner(x, y); }, light);
        }
        break;
    }
    case SStyle::STAR:
        // The star's lower points reach about 0.81 of the radius below its centre, the upper one
        // the full radius; the shift down by 4 % evens this out in part.
        fill(out, star(w / 2, h / 2 + h * 0.04f, std::min(w, h) / 2), top, bottom);
        break;
    case SStyle::CUP: {
        // The cut at the ellipse's centre line leaves its lower half, which reaches down to 0.6 of
        // the height and so overlaps the stem starting at 0.55.
        const Inside bowl = [&](float x, float y) {
            return y >= h * 0.12f && ellipse(w / 2, h * 0.12f, w * 0.3f, h * 0.48f)(x, y);
        };
        const Inside handles = either(without(ellipse(w * 0.22f, h * 0.3f, w * 0.16f, h * 0.16f),
                                              ellipse(w * 0.22f, h * 0.3f, w * 0.08f, h * 0.08f)),
                                      without(ellipse(w * 0.78f, h * 0.3f, w * 0.16f, h * 0.16f),
                                              ellipse(w * 0.78f, h * 0.3f, w * 0.08f, h * 0.08f)));
        const Inside stem = roundBox(w * 0.44f, h * 0.55f, w * 0.56f, h * 0.8f, 0);
        const Inside base = roundBox(w * 0.26f, h * 0.78f, w * 0.74f, h * 0.94f, h * 0.04f);
        // The parts are joined before filling, so where they overlap a translucent colour is laid
        // down once.
        fill(out, either(either(bowl, handles), either(stem, base)), top, bottom);
        break;
    }
    case SStyle::LOCK: {
        // The upper part of a ring, cut off at 0.46 of the height, just below the body's top at
        // 0.44, so no gap shows between them.
        const Inside shackle = [&](float x, float y) {
            return y < h * 0.46f && without(ellipse(w / 2, h * 0.38f, w * 0.26f, h * 0.3f),
                                            ellipse(w / 2, h * 0.38f, w * 0.15f, h * 0.19f))(x, y);
        };
        fill(out, shackle, top, bottom);
        fill(out, roundBox(w * 0.16f, h * 0.44f, w * 0.84f, h * 0.94f, w * 0.08f), top, bottom);
        SColour hole;
        hole.c[3] = uint8_t(160 * alpha / 255);
        fill(out,
             either(ellipse(w / 2, h * 0.62f, w * 0.07f, w * 0.07f),
                    roundBox(w * 0.47f, h * 0.62f, w * 0.53f, h * 0.8f, 0)),
             hole);
        break;
    }
    case SStyle::PERSON:
        fill(out,
             either(ellipse(w / 2, h * 0.34f, w * 0.2f, h * 0.2f),
                    [&](float x, float y) {
                        // The shoulders are the top of an ellipse centred below the picture; they
                        // start at 0.6 of the height, under the head that ends at 0.54.
                        return y < h && ellipse(w / 2, h * 1.02f, w * 0.38f, h * 0.42f)(x, y);
                    }),
             top, bottom);
        break;
    case SStyle::ENVELOPE: {
        const float x0 = w * 0.08f, y0 = h * 0.14f, x1 = w * 0.92f, y1 = h * 0.86f;
        fill(out, roundBox(x0, y0, x1, y1, 2), top, bottom);
        // Half the thickness of the lines: 2 in a picture 80 wide, and never under 0.8 so that
        // they still show in small ones.
        const float t = std::max(0.8f, w / 40);
        fill(out,
             either(segment(x0 + 1, y0 + 1, w / 2, h * 0.55f, t),
                    segment(x1 - 1, y0 + 1, w / 2, h * 0.55f, t)),
             edge);
        fill(out, without(roundBox(x0, y0, x1, y1, 2), roundBox(x0 + t, y0 + t, x1 - t, y1 - t, 1)),
             edge);
        break;
    }
    case SStyle::SPINNER: {
        // Eight dots round a dark disc, the one of this step lit.
        SColour disc;
        disc.c[0] = 12, disc.c[1] = 22, disc.c[2] = 42, disc.c[3] = uint8_t(200 * alpha / 255);
        fill(out, ellipse(w / 2, h / 2, w / 2, h / 2), disc);
        for (int i = 0; i < 8; ++i) {
            const float a = float(M_PI) * (i / 4.0f - 0.5f);
            // The steps since dot i was lit. At index 0 dot 0 has the edge colour, dots 7 and 6
            // are one and two thirds of the way to top, and the rest have top. Adding 8 keeps the
            // value from going negative for an index from 0 on; the picture repeats every 8 steps.
            const int lit = (index - i + 8) % 8;
            SColour c = mix(edge, top, std::min(1.0f, lit / 3.0f));
            fill(out,
                 ellipse(w / 2 + w * 0.32f * std::cos(a), h / 2 + h * 0.32f * std::sin(a),
                         w * 0.08f, h * 0.08f),
                 c);
        }
        break;
    }
    }
    if (options.count("glyph")) {
        const std::string& hex = options.at("glyph");
        // At most six digits keep the conversion below from overflowing.
        if (hex.empty() || hex.size() > 6 ||
            hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            error = "glyph=" + hex + " is no hexadecimal code point";
            return false;
        }
        // With a label below it the pictogram moves up to 0.36 of the height; "gx" and "gy"
        // override its centre.
        float cx = out.Width / 2.0f, cy = text.empty() ? out.Height / 2.0f : out.Height * 0.36f;
        if (!number(options, "gx", 0, float(out.Width), cx, error) ||
            !number(options, "gy", 0, float(out.Height), cy, error))
            return false;
        if (!glyph(uint32_t(std::stoul(hex, nullptr, 16)), int(glyphSize), ink.c, out, int(cx),
                   int(cy), error))
            return false;
    }
    if (text.empty())
        return true;
    // Under a pictogram the label takes the bottom of the picture, unless the
    // pictogram was placed aside.
    Options placed = options;
    // emplace does not replace an entry, so a "place" given in the options still wins.
    if (options.count("glyph") && !options.count("gx"))
        placed.emplace("place", "bottom");
    return label(text, placed, ink.c, out, error);
}

} // namespace tools::online
