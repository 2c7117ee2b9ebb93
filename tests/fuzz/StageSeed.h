#pragma once

// A seed of the fuzz targets that play a game chosen by the first byte:
// the game's byte, the script text and its NUL, then four bytes a frame.

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz
{

struct StageSeed
{
    StageSeed(int game, const std::string& text)
    {
        bytes.push_back(static_cast<uint8_t>(game));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    //! One frame: the operation, two coordinates and the frame's length.
    void add(uint8_t op, uint8_t a, uint8_t b, uint8_t dt)
    {
        bytes.insert(bytes.end(), {op, a, b, dt});
    }
    //! Frames without an operation.
    void wait(int frames, uint8_t dt)
    {
        for (int i = 0; i < frames; ++i)
            add(0, 0, 0, dt);
    }
    std::vector<uint8_t> bytes;
};

} // namespace fuzz
