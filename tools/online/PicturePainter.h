#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/online/SpriteSheet.h"

namespace tools::online
{

//! An RGBA picture, rows top first, transparent where nothing is painted.
struct SPicture
{
    int Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;

    SPicture(int width, int height);
    //! Lays a colour over the pixel with a coverage of 0 to 1.
    void blend(int x, int y, const uint8_t rgba[4], float coverage);
};

//! Paints the online section's sample pictures by role: page backgrounds,
//! bands, panels, fields, buttons, check boxes, stars and the like, drawn as
//! anti-aliased boxes with rounded corners, gradients and borders, simple
//! shapes, pictograms from the symbol face and labels in the label face.
//!
//! Options (all optional) change a role's look: fill=RRGGBB[,RRGGBB] (top,
//! bottom), edge=RRGGBB, edgew=<pixels>, radius=<pixels>, alpha=<0-255>,
//! glyph=<hex code point>, glyphsize=<pixels>, gx=<x>, gy=<y> (the
//! pictogram's centre), ink=RRGGBB, tint=RRGGBB (a button's colour),
//! size=<label pixels>, place=centre|bottom|right (the label's place),
//! corners=top|bottom|none|all.
class PicturePainter
{
public:
    typedef std::map<std::string, std::string> Options;

    PicturePainter(GlyphFace& labels, GlyphFace& symbols) : m_labels(labels), m_symbols(symbols) {}

    //! False with a message for an unknown role or option, a malformed value,
    //! a missing pictogram or a label that cannot fit at 8 pixels on two
    //! lines. The index is the piece's place in a run of frames (the steps of
    //! a spinner).
    bool paint(const std::string& role, const Options& options, const std::string& label, int index,
               SPicture& out, std::string& error);

    //! The roles paint knows.
    static bool knownRole(const std::string& role);
    //! True when the piece's columns are the same from 24 pixels after its
    //! left end to 24 before its right one: a box with neither label nor
    //! pictogram.
    static bool repeatsAcross(const std::string& role, const Options& options,
                              const std::string& label);

private:
    bool label(const std::string& text, const Options& options, const uint8_t ink[4], SPicture& out,
               std::string& error);
    bool glyph(uint32_t character, int pixels, const uint8_t ink[4], SPicture& out, int cx, int cy,
               std::string& error);

    GlyphFace& m_labels;
    GlyphFace& m_symbols;
};

} // namespace tools::online
