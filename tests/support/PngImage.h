#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

//! A PNG file read as 8-bit RGBA rows, top row first.
struct PngImage
{
    unsigned Width = 0;
    unsigned Height = 0;
    std::vector<uint8_t> RGBA;

    //! False when the file cannot be read as PNG.
    bool read(const std::string& path);
    //! The channel (0 red ... 3 alpha) of the pixel at x, y; 0 outside.
    uint8_t at(unsigned x, unsigned y, int channel) const;
};

} // namespace test
