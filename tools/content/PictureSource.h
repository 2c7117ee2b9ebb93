#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/swf/Records.h"

namespace tools::content
{

//! A picture painted at build time: pixels row by row, alpha not
//! premultiplied.
struct SPicture
{
    uint16_t Width = 0;
    uint16_t Height = 0;
    std::vector<swf::Rgba> Pixels;
};

//! The pictures of a painting description (see content/README.md): a
//! "picture" line starts one, the lines after it paint on it in order.
//!
//!     picture Recipe_Soup.tga 64 64
//!     ellipse 32 34 30 24 245 245 240 200 200 195
//!     rect 10 10 44 6 230 80 60
//!     grid 0 0 64 40 8 200 200 210
//!     triangle 28 0 28 40 0 20 240 240 240
class PictureSource
{
public:
    typedef std::map<std::string, SPicture> Pictures;

    //! False with "<name>:<line>: <message>" for an unknown directive, a
    //! missing or extra word, a number out of range, a picture named twice
    //! or painting before any "picture" line.
    static bool parse(const std::string& text, const std::string& name, Pictures& out,
                      std::string& error);
};

} // namespace tools::content
