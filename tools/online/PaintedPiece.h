#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/online/PicturePainter.h"

namespace tools::online
{

//! A piece of a picture painted by role, as the lists of the online section's
//! menu and the promotion's window give it: the words "<role> <x> <y> <width>
//! <height> [<option>=<value>...]", the option "label" being its label.
struct PaintedPiece
{
    //! The place and size a list allows a piece.
    struct SLimits
    {
        long MinX, MaxX, MinY, MaxY, MaxWidth, MaxHeight;
    };

    std::string Role, Label;
    int X = 0, Y = 0, Width = 0, Height = 0;
    PicturePainter::Options Options;
    //! The line of the list that gave the piece.
    size_t Line = 0;

    //! Reads the piece from the words from `at` on; false for too few words,
    //! an unknown role, a number outside the limits or a word that is no
    //! "<option>=<value>".
    bool read(const std::vector<std::string>& words, size_t at, const SLimits& limits, size_t line);
    //! Paints the piece at its size into out (the index is its place in a
    //! run of frames); false with "<list>:<line>: <role>: <message>" in error.
    bool paint(PicturePainter& painter, int index, const std::string& list, SPicture& out,
               std::string& error) const;
};

} // namespace tools::online
