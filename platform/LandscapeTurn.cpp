/*
 * Copies a picture pixel by pixel into a quarter turn of itself; the two buffers must not overlap.
 */
#include "platform/LandscapeTurn.h"

#include <cstring>

namespace platform
{

void turnToLandscape(const uint8_t* portrait, size_t portraitPitch, int width, int height,
                     size_t bytesPerPixel, uint8_t* landscape, size_t landscapePitch)
{
    // x and y run over the landscape: with width 320, its (0, 0) comes from portrait (319, 0).
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < height; ++x)
            std::memcpy(&landscape[static_cast<size_t>(y) * landscapePitch + x * bytesPerPixel],
                        &portrait[static_cast<size_t>(x) * portraitPitch +
                                  static_cast<size_t>(width - 1 - y) * bytesPerPixel],
                        bytesPerPixel);
}

} // namespace platform
