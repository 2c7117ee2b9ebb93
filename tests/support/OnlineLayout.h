#pragma once

#include <string>
#include <vector>

#include "tests/support/OnlineDrawing.h"

class CVantor;

namespace test
{

//! A thing a screen drew, as one box on the landscape screen: a word (glyphs
//! one after another on a line, in one colour, meeting one another; the
//! box of the pixels they change), a picture (draws of one picture one
//! after another, each closer than two pixels to the ones before) or filled
//! rectangles likewise.
struct SDrawnItem
{
    //! The word in quotes, or "picture" or "rectangle".
    std::string What;
    int X = 0, Y = 0, W = 0, H = 0;
    //! As wide as the screen: a band, a row's stripe, a separator.
    bool Layer = false;
    //! Cut by a clip (a list's row at its end): its edges are the clip's.
    bool Clipped = false;
};

//! Finds the things that the online section's top screen draws into one
//! another: what stands on something (a label on a button, a mark in a
//! row) lies inside it, a word off its edges; two things that only partly
//! overlap collide, and so do a word and a picture that touch side by side
//! (a label may hang at the edge above or below a picture). Layers as wide
//! as the screen lie under everything; only words may not cross their
//! edges.
class OnlineLayout
{
public:
    explicit OnlineLayout(CVantor& main);

    //! What the top screen draws now, in order, from the last layer that
    //! covers the whole screen (a page, or the dimming under a box) on, and
    //! without words of which nothing shows.
    std::vector<SDrawnItem> items();
    //! One line for each pair that collides: "<page>: <what> (x, y, w x h)
    //! against <what> (x, y, w x h)".
    std::vector<std::string> faults(const std::string& page);

private:
    OnlineDrawing m_drawing;
};

} // namespace test
