#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Contrast.h"
#include "tests/support/OnlineDrawing.h"

class CVantor;

namespace test
{

//! A line of text a screen drew: the characters that could be told from its
//! glyphs ('?' for the others), its glyphs' box on the landscape screen and
//! its colour, and how it reads against what it stands on.
struct SDrawnText
{
    std::string Text;
    int X = 0, Y = 0, W = 0, H = 0;
    uint32_t Color = 0;
    //! Left out: a translucent layer drawn after it lies over it (a screen
    //! dimmed under a box), or something drawn after it hides it.
    bool Covered = false;
    //! The ratio that nine tenths of its glyphs' pixels reach, and the
    //! text's colour and the ground at that pixel.
    double Ratio = 0;
    SRgb8 Ink, Ground;
};

//! How a text of the colour (ARGB, its alpha laid over the ground) drawn in
//! a box reads, from a picture with the text and one without it (rows of
//! `width` pixels): each pixel of the box that the text covers at least half
//! has the text's colour laid over the picture without it; the text reads
//! at the ratio that nine tenths of those pixels reach. A text of which
//! nothing shows reads at its colour against the ground at its corner.
//! Sets Ratio, Ink and Ground; false when nothing of it shows.
bool measureText(const std::vector<SRgb8>& with, const std::vector<SRgb8>& without, int width,
                 SDrawnText& text);

//! Measures the texts that the online section's top screen draws against
//! what they stand on, as drawn: the screen is painted twice through the
//! main object's graphics, once as it is and once without the glyphs of its
//! fonts, while every glyph is recorded with its place and colour. Glyphs
//! drawn one after another on a line, in one colour, make a text. Each of a
//! text's pixels that its glyphs cover at least half has the text's colour
//! laid over the picture without texts; the text reads at the ratio that
//! nine tenths of those pixels reach against that picture.
class OnlineContrast
{
public:
    explicit OnlineContrast(CVantor& main);

    //! The texts of the top screen as it paints now.
    std::vector<SDrawnText> texts();
    //! One line for each text not covered that reads under the minimum:
    //! "<page>: \"<text>\" at (x, y): <ratio>:1, (ink) on (ground)".
    std::vector<std::string> faults(const std::string& page, double minimum = 4.5);

private:
    OnlineDrawing m_drawing;
};

} // namespace test
