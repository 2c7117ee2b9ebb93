/*
 * Keeps a texture's pixels in one zeroed byte vector of pitch times height, which lock hands out.
 * pixel, setPixel and fill address the same bytes directly and leave the lock counters alone.
 */
#include "tests/support/TestTexture.h"

#include <cstring>

namespace test
{

TestTexture::TestTexture(const char* name, viz::video::ECOLOR_FORMAT format,
                         viz::core::dimension2d<viz::s32> size, viz::u32 pitch)
    : viz::video::ITexture(name), Format(format), Size(size),
      Pitch(pitch ? pitch
                  : viz::video::getBytesPerPixelFromFormat(format) *
                        static_cast<viz::u32>(size.Width))
{
    Pixels.assign(static_cast<size_t>(Pitch) * static_cast<size_t>(size.Height), 0);
}

void* TestTexture::lock(bool)
{
    ++Locks;
    // A texture without pixels, such as the default 0 by 0 one, also gives null; the attempt is
    // counted either way.
    return LockFails || Pixels.empty() ? nullptr : Pixels.data();
}

viz::u32 TestTexture::pixel(viz::u32 x, viz::u32 y) const
{
    const viz::u32 bytes = viz::video::getBytesPerPixelFromFormat(Format);
    // A format under four bytes fills only the first bytes of value, the low ones on a
    // little-endian machine, so the rest must start at zero.
    viz::u32 value = 0;
    std::memcpy(&value, &Pixels[y * Pitch + x * bytes], bytes);
    return value;
}

void TestTexture::setPixel(viz::u32 x, viz::u32 y, viz::u32 value)
{
    const viz::u32 bytes = viz::video::getBytesPerPixelFromFormat(Format);
    std::memcpy(&Pixels[y * Pitch + x * bytes], &value, bytes);
}

void TestTexture::fill(viz::u32 value)
{
    // Rows are filled up to the pitch, padding included: a 16-bit texture 3 wide with a pitch of 8
    // gets 4 pixels per row.
    for (viz::s32 y = 0; y < Size.Height; ++y)
        for (viz::u32 x = 0; x < Pitch / viz::video::getBytesPerPixelFromFormat(Format); ++x)
            setPixel(x, static_cast<viz::u32>(y), value);
}

} // namespace test
