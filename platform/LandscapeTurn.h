#pragma once

#include <cstddef>
#include <cstdint>

namespace platform
{

//! Turns a portrait picture of width × height pixels (rows from the top) into
//! the landscape picture a person holding the phone sideways sees, height ×
//! width pixels. The game turns its landscape picture a quarter turn into the
//! portrait framebuffer, so landscape (x, y) sits at portrait (width - 1 - y, x).
void turnToLandscape(const uint8_t* portrait, size_t portraitPitch, int width, int height,
                     size_t bytesPerPixel, uint8_t* landscape, size_t landscapePitch);

} // namespace platform
