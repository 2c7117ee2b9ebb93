#include "engine/video/CPVRTCDecoder.h"

namespace viz
{
namespace video
{

namespace
{

struct SColor8
{
    s32 R, G, B, A;
};

s32 expand5(u32 v)
{
    return static_cast<s32>((v << 3) | (v >> 2));
}

s32 expand4To5(u32 v)
{
    return expand5((v << 1) | (v >> 3));
}

s32 expand3To5(u32 v)
{
    return expand5((v << 2) | (v >> 1));
}

// Alpha is stored in 3 bits and widened to 4 with a zero at the bottom, so
// a translucent colour never reaches full opacity.
s32 expandAlpha3(u32 v)
{
    return static_cast<s32>((v << 1) * 17);
}

u32 readU32(const u8* p)
{
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
           static_cast<u32>(p[3]) << 24;
}

// Colour B: the upper half of the colour word.
SColor8 unpackColorB(u32 word)
{
    if (word & 0x80000000u)
        return {expand5((word >> 26) & 31), expand5((word >> 21) & 31), expand5((word >> 16) & 31),
                255};
    return {expand4To5((word >> 24) & 15), expand4To5((word >> 20) & 15),
            expand4To5((word >> 16) & 15), expandAlpha3((word >> 28) & 7)};
}

// Colour A: the lower half; bit 0 belongs to the modulation mode, so blue
// has one bit less than in colour B.
SColor8 unpackColorA(u32 word)
{
    if (word & 0x8000u)
        return {expand5((word >> 10) & 31), expand5((word >> 5) & 31), expand4To5((word >> 1) & 15),
                255};
    return {expand4To5((word >> 8) & 15), expand4To5((word >> 4) & 15), expand3To5((word >> 1) & 7),
            expandAlpha3((word >> 12) & 7)};
}

s32 wrap(s32 v, s32 n)
{
    v %= n;
    return v < 0 ? v + n : v;
}

// Modulation weights in eighths, by stored 2-bit value.
const s32 Weights[4] = {0, 3, 5, 8};

enum EInterpolation
{
    EI_FOUR_NEIGHBOURS,
    EI_HORIZONTAL,
    EI_VERTICAL
};

class CLevel
{
public:
    CLevel(const u8* data, u32 blocksX, u32 blocksY, bool twoBpp)
        : Data(data), BlocksX(blocksX), BlocksY(blocksY), BlockW(twoBpp ? 8 : 4), TwoBpp(twoBpp)
    {}

    s32 width() const { return static_cast<s32>(BlocksX) * BlockW; }
    s32 height() const { return static_cast<s32>(BlocksY) * 4; }

    // Pixel (x, y) of the area the blocks cover; both inside it.
    void pixel(s32 x, s32 y, u8* out) const
    {
        // Each block's colours stand at its centre; a pixel blends the
        // four blocks around it, wrapping at the edges.
        const s32 sx = x - BlockW / 2;
        const s32 sy = y - 2;
        const s32 bx0 = sx < 0 ? -1 : sx / BlockW;
        const s32 by0 = sy < 0 ? -1 : sy / 4;
        const s32 fx = sx - bx0 * BlockW;
        const s32 fy = sy - by0 * 4;
        const u32 x0 = static_cast<u32>(wrap(bx0, static_cast<s32>(BlocksX)));
        const u32 x1 = static_cast<u32>(wrap(bx0 + 1, static_cast<s32>(BlocksX)));
        const u32 y0 = static_cast<u32>(wrap(by0, static_cast<s32>(BlocksY)));
        const u32 y1 = static_cast<u32>(wrap(by0 + 1, static_cast<s32>(BlocksY)));
        const s32 w00 = (BlockW - fx) * (4 - fy);
        const s32 w10 = fx * (4 - fy);
        const s32 w01 = (BlockW - fx) * fy;
        const s32 w11 = fx * fy;
        const s32 total = BlockW * 4;

        const u32 c00 = colorWord(x0, y0), c10 = colorWord(x1, y0);
        const u32 c01 = colorWord(x0, y1), c11 = colorWord(x1, y1);
        const SColor8 a[4] = {unpackColorA(c00), unpackColorA(c10), unpackColorA(c01),
                              unpackColorA(c11)};
        const SColor8 b[4] = {unpackColorB(c00), unpackColorB(c10), unpackColorB(c01),
                              unpackColorB(c11)};
        const s32 w[4] = {w00, w10, w01, w11};
        const SColor8 ca = blend(a, w, total);
        const SColor8 cb = blend(b, w, total);

        bool punchThrough = false;
        const s32 m = modulation(x, y, punchThrough);
        out[0] = static_cast<u8>((ca.R * (8 - m) + cb.R * m + 4) / 8);
        out[1] = static_cast<u8>((ca.G * (8 - m) + cb.G * m + 4) / 8);
        out[2] = static_cast<u8>((ca.B * (8 - m) + cb.B * m + 4) / 8);
        out[3] = punchThrough ? 0 : static_cast<u8>((ca.A * (8 - m) + cb.A * m + 4) / 8);
    }

private:
    static SColor8 blend(const SColor8* c, const s32* w, s32 total)
    {
        SColor8 r = {total / 2, total / 2, total / 2, total / 2};
        for (int i = 0; i < 4; ++i) {
            r.R += c[i].R * w[i];
            r.G += c[i].G * w[i];
            r.B += c[i].B * w[i];
            r.A += c[i].A * w[i];
        }
        return {r.R / total, r.G / total, r.B / total, r.A / total};
    }

    // Blocks are stored in Morton order: the bits of the block's y and x
    // interleave, y lowest, as far as the smaller dimension reaches; the
    // remaining bits of the larger coordinate follow above.
    const u8* block(u32 x, u32 y) const
    {
        const u32 smaller = BlocksX < BlocksY ? BlocksX : BlocksY;
        u64 index = 0;
        u32 shift = 0;
        for (u32 bit = 1; bit < smaller; bit <<= 1, ++shift) {
            if (y & bit)
                index |= u64(1) << (2 * shift);
            if (x & bit)
                index |= u64(1) << (2 * shift + 1);
        }
        index |= static_cast<u64>((BlocksX > BlocksY ? x : y) >> shift) << (2 * shift);
        const u64 count = static_cast<u64>(BlocksX) * BlocksY;
        // Grids whose sides are not powers of two have no Morton layout;
        // they are read row by row so that no index leaves the data.
        if (index >= count)
            index = static_cast<u64>(y) * BlocksX + x;
        return Data + index * 8;
    }

    u32 modulationWord(u32 x, u32 y) const { return readU32(block(x, y)); }
    u32 colorWord(u32 x, u32 y) const { return readU32(block(x, y) + 4); }

    // The modulation weight (eighths of colour B) of pixel (x, y).
    s32 modulation(s32 x, s32 y, bool& punchThrough) const
    {
        const u32 bx = static_cast<u32>(x / BlockW);
        const u32 by = static_cast<u32>(y / 4);
        const s32 px = x % BlockW;
        const s32 py = y % 4;
        const u32 mod = modulationWord(bx, by);
        const bool modeFlag = colorWord(bx, by) & 1;

        if (!TwoBpp) {
            const u32 v = (mod >> (2 * (py * 4 + px))) & 3;
            if (!modeFlag)
                return Weights[v];
            punchThrough = v == 2;
            return v == 0 ? 0 : v == 3 ? 8 : 4;
        }
        if (!modeFlag)
            return (mod >> (py * 8 + px)) & 1 ? 8 : 0;
        if (((px ^ py) & 1) == 0)
            return storedWeight(x, y);

        // Pixels off the stored checkerboard take the mean of their stored
        // neighbours, as the block's interpolation mode says.
        EInterpolation mode = EI_FOUR_NEIGHBOURS;
        if (mod & 1)
            mode = (mod & (1u << 20)) ? EI_VERTICAL : EI_HORIZONTAL;
        const s32 w = width(), h = height();
        const s32 left = storedWeight(wrap(x - 1, w), y);
        const s32 right = storedWeight(wrap(x + 1, w), y);
        const s32 up = storedWeight(x, wrap(y - 1, h));
        const s32 down = storedWeight(x, wrap(y + 1, h));
        switch (mode) {
        case EI_HORIZONTAL:
            return (left + right + 1) / 2;
        case EI_VERTICAL:
            return (up + down + 1) / 2;
        default:
            return (left + right + up + down + 2) / 4;
        }
    }

    // The weight of a pixel on the stored checkerboard of a 2-bit level.
    s32 storedWeight(s32 x, s32 y) const
    {
        const u32 bx = static_cast<u32>(x / BlockW);
        const u32 by = static_cast<u32>(y / 4);
        const s32 px = x % BlockW;
        const s32 py = y % 4;
        u32 mod = modulationWord(bx, by);
        if (!(colorWord(bx, by) & 1))
            return (mod >> (py * 8 + px)) & 1 ? 8 : 0;
        // The low bits of the first and of the eleventh stored value carry
        // the interpolation mode; those values repeat their high bit instead.
        if (mod & 1)
            mod = (mod & ~(1u << 20)) | ((mod >> 1) & (1u << 20));
        mod = (mod & ~1u) | ((mod >> 1) & 1u);
        const u32 index = static_cast<u32>(py * 8 + px) / 2;
        return Weights[(mod >> (2 * index)) & 3];
    }

    const u8* Data;
    u32 BlocksX;
    u32 BlocksY;
    s32 BlockW;
    bool TwoBpp;
};

void blockCounts(s32 width, s32 height, bool twoBpp, u32& blocksX, u32& blocksY)
{
    const u32 bx = static_cast<u32>(width) / (twoBpp ? 8 : 4);
    const u32 by = static_cast<u32>(height) / 4;
    blocksX = bx < 2 ? 2 : bx;
    blocksY = by < 2 ? 2 : by;
}

} // namespace

u64 CPVRTCDecoder::getDataSize(s32 width, s32 height, bool twoBitsPerPixel)
{
    if (width <= 0 || height <= 0)
        return 0;
    u32 bx, by;
    blockCounts(width, height, twoBitsPerPixel, bx, by);
    return static_cast<u64>(bx) * by * 8;
}

bool CPVRTCDecoder::decode(const u8* data, size_t size, s32 width, s32 height, bool twoBitsPerPixel,
                           bool hasAlpha, u8* out)
{
    if (!data || !out || width <= 0 || height <= 0 ||
        size < getDataSize(width, height, twoBitsPerPixel))
        return false;
    u32 bx, by;
    blockCounts(width, height, twoBitsPerPixel, bx, by);
    const CLevel level(data, bx, by, twoBitsPerPixel);

    // Levels smaller than two blocks each way use the top-left corner of
    // the area; a side that is not a whole number of blocks repeats it.
    const s32 areaW = level.width();
    const s32 areaH = level.height();
    for (s32 y = 0; y < height; ++y) {
        for (s32 x = 0; x < width; ++x) {
            u8* p = out + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
            level.pixel(x % areaW, y % areaH, p);
            if (!hasAlpha)
                p[3] = 255;
        }
    }
    return true;
}

} // namespace video
} // namespace viz
