/*
 * Reads the framebuffer back from GL as tightly packed RGBA: readLandscape() turns the rows that
 * readPortrait() has fetched and flipped.
 */
#include "platform/IGLView.h"

#include <cstring>

#include "platform/LandscapeTurn.h"
#include "platform/gl/GLDispatch.h"

namespace platform
{

std::vector<uint8_t> IGLView::readPortrait()
{
    const int w = width();
    const int h = height();
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4, 0);
    // When makeCurrent() fails the caller still gets a buffer of full size, filled with zeros, not
    // an empty one.
    if (w <= 0 || h <= 0 || !makeCurrent())
        return bottomUp;
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rows(bottomUp.size());
    const size_t stride = static_cast<size_t>(w) * 4;
    // glReadPixels gives the bottom row first: with h = 480, row 0 is copied from row 479.
    for (int y = 0; y < h; ++y)
        std::memcpy(&rows[y * stride], &bottomUp[(h - 1 - y) * stride], stride);
    return rows;
}

std::vector<uint8_t> IGLView::readLandscape()
{
    const int w = width();
    const int h = height();
    const std::vector<uint8_t> portrait = readPortrait();
    std::vector<uint8_t> landscape(portrait.size(), 0);
    if (w > 0 && h > 0)
        turnToLandscape(portrait.data(), static_cast<size_t>(w) * 4, w, h, 4, landscape.data(),
                        static_cast<size_t>(h) * 4);
    return landscape;
}

} // namespace platform
