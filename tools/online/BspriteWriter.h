#pragma once

#include <cstdint>
#include <vector>

namespace tools::online
{

//! Writes ".bsprite" descriptions in the standard layout with module
//! positions and sizes, 6-byte frame-modules and frame rectangles.
class BspriteWriter
{
public:
    struct SModule
    {
        uint16_t x, y, width, height;
    };
    struct SFrameModule
    {
        uint16_t module; // 0 to 1023
        int16_t x, y;
        uint8_t flags; // mirror x, mirror y, quarter turn
    };
    struct SFrame
    {
        std::vector<SFrameModule> modules; // at most 255
        int16_t x, y, width, height;
    };

    std::vector<SModule> Modules;
    std::vector<SFrame> Frames;

    //! The description's bytes.
    std::vector<uint8_t> build() const;
};

} // namespace tools::online
