#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/Contrast.h"

class CVantor;

namespace test
{

//! The landscape screen as the online section drew it: RGB rows of 480
//! pixels, top first.
std::vector<SRgb8> grabScreen();

//! One picture, glyph or rectangle that a screen drew, as it reached the
//! landscape screen: scales in force applied, clipped as drawn.
struct SDraw
{
    bool Glyph = false;
    bool Measurable = true; // drawn with no turn or 3-D view in force
    int X = 0, Y = 0, W = 0, H = 0;
    uint32_t Color = 0;
    bool Modulate = false;
    //! The character of a glyph ('?' when it cannot be told).
    std::string Character;
    //! The picture drawn from; null for a filled rectangle.
    const void* Picture = nullptr;
    //! Its box meets the edge of a clip narrower than the screen: it may be
    //! cut there.
    bool Clipped = false;
};

//! Paints the online section's top screen through the main object's
//! graphics while recording every draw, and can leave the fonts' glyphs out
//! of the picture.
class OnlineDrawing
{
public:
    explicit OnlineDrawing(CVantor& main);

    //! The draws of one paint of the top screen, in order; the glyphs are
    //! recorded but not drawn when asked. The picture stays in the frame
    //! buffer.
    std::vector<SDraw> paint(bool withoutGlyphs = false);

private:
    CVantor& m_main;
    //! The characters of the fonts' glyphs by their place in the fonts'
    //! picture: x, y, width, height.
    std::map<std::tuple<int, int, int, int>, std::string> m_glyphs;
};

} // namespace test
