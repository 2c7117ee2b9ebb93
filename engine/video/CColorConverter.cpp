/*
 * Converts pixels between packed colour formats through static functions that share no state. The
 * row converters unpack whole images: they return early on null pointers or non-positive sizes,
 * let targetRow place each row and then step the input over its padding. The run converters take a
 * plain pixel count and check no pointers. convert_viaFormat picks a run converter from a table
 * indexed by both formats, and takes red-first 32-bit pixels through an ARGB word that it rotates
 * by one byte. Callers must supply buffers large enough for the size or count they pass.
 */
#include "engine/video/CColorConverter.h"

#include <cstring>

#include "engine/video/PixelAccess.h"

namespace viz
{
namespace video
{

namespace
{

// Keeps the top five bits of each channel of a 0xRRGGBB entry and forces the alpha bit, so the
// entry's own top byte is ignored: 0x00FF8040 has channels 31, 16 and 8 and becomes 0xFE08.
inline u16 paletteTo16(u32 c)
{
    return static_cast<u16>(0x8000 | ((c >> 19) & 0x1F) << 10 | ((c >> 11) & 0x1F) << 5 |
                            ((c >> 3) & 0x1F));
}

// Green keeps six bits, hence its shift of 10 where red and blue drop three bits; alpha is lost.
// 0xFF00FF00 becomes 0x07E0.
inline u16 argbTo565(u32 c)
{
    return static_cast<u16>(((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F));
}

// Repeats the top three bits of each channel in its low bits, so the full range is reached: 31
// becomes 255 and 16 becomes 132. A plain shift would stop at 248.
inline u32 a1r5g5b5ToArgb(u16 p)
{
    const u32 r = (p >> 10) & 0x1F, g = (p >> 5) & 0x1F, b = p & 0x1F;
    return (p & 0x8000 ? 0xFF000000u : 0u) | ((r << 3) | (r >> 2)) << 16 |
           ((g << 3) | (g >> 2)) << 8 | ((b << 3) | (b >> 2));
}

// Unlike the A1R5G5B5 expansion this leaves the low bits zero, so 0xFFFF becomes 0xFFF8FCF8 and
// not pure white.
inline u32 r5g6b5ToArgb(u16 p)
{
    return 0xFF000000u | (p & 0xF800u) << 8 | (p & 0x7E0u) << 5 | (p & 0x1Fu) << 3;
}

// Turns an ARGB word into an RGBA word by carrying alpha round to the bottom: 0x40FF8000 becomes
// 0xFF800040. rotateRight8 undoes it.
inline u32 rotateLeft8(u32 v)
{
    return v << 8 | v >> 24;
}

inline u32 rotateRight8(u32 v)
{
    return v >> 8 | v << 24;
}

// Places the rows: with flip the first source row lands on the last target row.
template <class T> inline T* targetRow(T* out, s32 y, s32 rowElements, s32 height, bool flip)
{
    // With a height of 4 and flip set, source row 0 goes to target row 3 and row 3 to row 0.
    const s32 row = flip ? height - 1 - y : y;
    // rowElements counts elements of T, not pixels or bytes, so a caller with several elements per
    // pixel must multiply the width first.
    return out + static_cast<size_t>(row) * static_cast<size_t>(rowElements);
}

} // namespace

void CColorConverter::convert1BitTo16Bit(const u8* in, s16* out, s32 width, s32 height, s32 linepad,
                                         bool flip)
{
    if (!in || !out || width <= 0 || height <= 0)
        return;
    for (s32 y = 0; y < height; ++y) {
        s16* row = targetRow(out, y, width, height, flip);
        s32 shift = 7;
        for (s32 x = 0; x < width; ++x) {
            store16(row + x, (*in >> shift) & 1 ? 0xFFFF : 0x8000);
            if (--shift < 0) {
                shift = 7;
                ++in;
            }
        }
        // A shift other than 7 means the last byte of the row was used in part and must still be
        // stepped over. A row of 10 pixels takes two bytes, one passed in the loop and one here; a
        // row of 8 has already moved on.
        if (shift != 7)
            ++in;
        in += linepad;
    }
}

void CColorConverter::convert4BitTo16Bit(const u8* in, s16* out, s32 width, s32 height,
                                         const s32* palette, s32 linepad, bool flip)
{
    if (!in || !out || !palette || width <= 0 || height <= 0)
        return;
    for (s32 y = 0; y < height; ++y) {
        s16* row = targetRow(out, y, width, height, flip);
        // Shift 4 selects the high nibble and shift 0 the low one; the byte is left behind after
        // its low nibble.
        s32 shift = 4;
        for (s32 x = 0; x < width; ++x) {
            store16(row + x, paletteTo16(static_cast<u32>(palette[(*in >> shift) & 0xF])));
            if (shift == 0) {
                shift = 4;
                ++in;
            } else {
                shift = 0;
            }
        }
        // An odd width ends with the low nibble unread, so the half-used byte is skipped here: 3
        // pixels take two bytes.
        if (shift == 0)
            ++in;
        in += linepad;
    }
}

void CColorConverter::convert8BitTo16Bit(const u8* in, s16* out, s32 width, s32 height,
                                         const s32* palette, s32 linepad, bool flip)
{
    if (!in || !out || !palette || width <= 0 || height <= 0)
        return;
    for (s32 y = 0; y < height; ++y) {
        // The indices are not range-checked, so the palette needs an entry for every value found
        // in the rows, up to 256 of them.
        s16* row = targetRow(out, y, width, height, flip);
        for (s32 x = 0; x < width; ++x)
            store16(row + x, paletteTo16(static_cast<u32>(palette[in[x]])));
        in += width + linepad;
    }
}

void CColorConverter::convert16BitTo16Bit(const s16* in, s16* out, s32 width, s32 height,
                                          s32 linepad, bool flip)
{
    if (!in || !out || width <= 0 || height <= 0)
        return;
    const u8* src = reinterpret_cast<const u8*>(in);
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    for (s32 y = 0; y < height; ++y) {
        std::memcpy(targetRow(out, y, width, height, flip), src, rowBytes);
        // Clearing the lowest bit keeps src at an even offset from the start: a pad of 3 skips two
        // bytes.
        src += rowBytes + (linepad & ~1);
    }
}

void CColorConverter::convert24BitTo24Bit(const u8* in, u8* out, s32 width, s32 height, s32 linepad,
                                          bool flip, bool bgr)
{
    if (!in || !out || width <= 0 || height <= 0)
        return;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (s32 y = 0; y < height; ++y) {
        // Elements are single bytes here, so a row is three times the width.
        u8* row = targetRow(out, y, width * 3, height, flip);
        if (bgr) {
            // Input and output must not be the same buffer: row[x] is written before in[x] is read
            // for row[x + 2].
            for (size_t x = 0; x < rowBytes; x += 3) {
                row[x] = in[x + 2];
                row[x + 1] = in[x + 1];
                row[x + 2] = in[x];
            }
        } else {
            std::memcpy(row, in, rowBytes);
        }
        in += rowBytes + linepad;
    }
}

void CColorConverter::convert32BitTo32Bit(const s32* in, s32* out, s32 width, s32 height,
                                          s32 linepad, bool flip)
{
    if (!in || !out || width <= 0 || height <= 0)
        return;
    const u8* src = reinterpret_cast<const u8*>(in);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (s32 y = 0; y < height; ++y) {
        std::memcpy(targetRow(out, y, width, height, flip), src, rowBytes);
        // The pad is in pixels, so a pad of 2 skips 8 bytes.
        src += rowBytes + static_cast<size_t>(linepad) * 4;
    }
}

// Writes blue to the first byte and red to the third, with the low three bits zero, so 31 becomes
// 248. The table in convert_viaFormat does not use this one but the B8G8R8 variant, which puts red
// first.
void CColorConverter::convert_A1R5G5B5toR8G8B8(const void* sP, s32 sN, void* dP)
{
    const u8* s = static_cast<const u8*>(sP);
    u8* d = static_cast<u8*>(dP);
    for (s32 i = 0; i < sN; ++i, s += 2, d += 3) {
        const u16 p = load16(s);
        d[0] = static_cast<u8>((p & 0x1F) << 3);
        d[1] = static_cast<u8>((p & 0x3E0) >> 2);
        d[2] = static_cast<u8>((p & 0x7C00) >> 7);
    }
}

void CColorConverter::convert_A1R5G5B5toB8G8R8(const void* sP, s32 sN, void* dP)
{
    const u8* s = static_cast<const u8*>(sP);
    u8* d = static_cast<u8*>(dP);
    for (s32 i = 0; i < sN; ++i, s += 2, d += 3) {
        const u16 p = load16(s);
        d[0] = static_cast<u8>((p & 0x7C00) >> 7);
        d[1] = static_cast<u8>((p & 0x3E0) >> 2);
        d[2] = static_cast<u8>((p & 0x1F) << 3);
    }
}

void CColorConverter::convert_A1R5G5B5toA8R8G8B8(const void* sP, s32 sN, void* dP)
{
    const u8* s = static_cast<const u8*>(sP);
    u8* d = static_cast<u8*>(dP);
    for (s32 i = 0; i < sN; ++i, s += 2, d += 4)
        store32(d, a1r5g5b5ToArgb(load16(s)));
}

void CColorConverter::convert_A1R5G5B5toA1R5G5B5(const void* sP, s32 sN, void* dP)
{
    // The guard matters for a negative count too, which would turn into a huge size once cast.
    if (sN > 0)
        std::memcpy(dP, sP, static_cast<size_t>(sN) * 2);
}

void CColorConverter::convert_A1R5G5B5toR5G6B5(const void* sP, s32 sN, void* dP)
{
    const u8* s = static_cast<const u8*>(sP);
    u8* d = static_cast<u8*>(dP);
    for (s32 i = 0; i < sN; ++i, s += 2, d += 2) {
        const u16 p = load16(s);
        // Red and green move up one bit together, which drops alpha and leaves the lowest bit of
        // the six-bit green zero: 0xFFFF becomes 0xFFDF.
        store16(d, static_cast<u16>((p & 0x1F) | (p & 0x7FE0) << 1));
    }
}

void CColorConverter::convert_A8R8G8B8toR8G8B8(const void* sP, s32 sN, void* dP)
{
    const u8* s = static_cast<const u8*>(sP);
    u8* d = static_cast<u8*>(dP);
    for (s32 i = 0; i < sN; ++i, s += 4, d += 3) {
        // The four-byte pixel lies in memory with blue first, so the colour bytes are reversed to
        // put red first, and the alpha byte is dropped.
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
    }
}

void CColorConverter::convert_A8R8G8B8toB8G8R8(const void* sP, s32 sN, void* dP)
{
    const u8* s = static_cast<const u8*>(sP);
    u8* d = static_cast<u8*>(dP);
    for (s32 i = 0; i < sN; ++i, s += 4, d += 3) {
        // The order in memory is already blue, green, red, so the bytes go over unchanged without
        // the fourth.
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

void CColorConverter::convert_A8R8G8B8toA8R8G8B8(const void* sP, s32 sN, void* dP)
{
    if (sN > 0)
        std::memcpy(dP, sP, static_cast<size_t>(sN) * 4);
}

void CColorConverter::convert_A8R8G8B8toA1R5G5B5(const void* sP, s32 sN, void* dP)
{
    const u8* s = static_cast<const u8*>(sP);
    u8* d = static_cast<u8*>(dP);
    for (s32 i = 0; i < sN; ++i, s += 4, d += 2)
        store16(d, argbTo16(load32(s)));
}

void CColorConverter::convert_A8R8G8B8toR5G6B5(const void* sP, s32 sN, void* dP)
{
    const u8* s = static_cast<const u8*>(sP);
    u8* d = static_cast<u8*>(dP);
    for (s32 i = 0; i < sN; ++i, s += 4, d += 2)
        store16(d, argbTo565(load32(s)));
}

void CColorConverter::convert_R8G8B8toR8G8B8(const void* sP, s32 sN, void* dP)
{
    if (sN > 0)
        std::memcpy(dP, sP, static_cast<size_t>(sN) * 3);
}

void CColorConverter::convert_R8G8B8toA8R8G8B8(const void* sP, s32 sN, void* dP)
{
    const u8* s = static_cast<const u8*>(sP);
    u8* d = static_cast<u8*>(dP);
    // The first source byte is red; the missing alpha is filled in as opaque.
    for (s32 i = 0; i < sN; ++i, s += 3, d += 4)
        store32(d, 0xFF000000u | u32(s[0]) << 16 | u32(s[1]) << 8 | s[2]);
}

void CColorConverter::convert_R8G8B8toA1R5G5B5(const void* sP, s32 sN, void* dP)
{
    const u8* s = static_cast<const u8*>(sP);
    u8* d = static_cast<u8*>(dP);
    for (s32 i = 0; i < sN; ++i, s += 3, d += 2)
        store16(d, static_cast<u16>(0x8000 | (s[0] >> 3) << 10 | (s[1] >> 3) << 5 | s[2] >> 3));
}

void CColorConverter::convert_R8G8B8toR5G6B5(const void* sP, s32 sN, void* dP)
{
    const u8* s = static_cast<const u8*>(sP);
    u8* d = static_cast<u8*>(dP);
    for (s32 i = 0; i < sN; ++i, s += 3, d += 2)
        store16(d, static_cast<u16>((s[0] >> 3) << 11 | (s[1] >> 2) << 5 | s[2] >> 3));
}

void CColorConverter::convert_R5G6B5toR5G6B5(const void* sP, s32 sN, void* dP)
{
    if (sN > 0)
        std::memcpy(dP, sP, static_cast<size_t>(sN) * 2);
}

void CColorConverter::convert_R5G6B5toR8G8B8(const void* sP, s32 sN, void* dP)
{
    const u8* s = static_cast<const u8*>(sP);
    u8* d = static_cast<u8*>(dP);
    for (s32 i = 0; i < sN; ++i, s += 2, d += 3) {
        const u16 p = load16(s);
        d[0] = static_cast<u8>((p & 0xF800) >> 8);
        d[1] = static_cast<u8>((p & 0x7E0) >> 3);
        d[2] = static_cast<u8>((p & 0x1F) << 3);
    }
}

void CColorConverter::convert_R5G6B5toA8R8G8B8(const void* sP, s32 sN, void* dP)
{
    const u8* s = static_cast<const u8*>(sP);
    u8* d = static_cast<u8*>(dP);
    for (s32 i = 0; i < sN; ++i, s += 2, d += 4)
        store32(d, r5g6b5ToArgb(load16(s)));
}

void CColorConverter::convert_R5G6B5toA1R5G5B5(const void* sP, s32 sN, void* dP)
{
    const u8* s = static_cast<const u8*>(sP);
    u8* d = static_cast<u8*>(dP);
    for (s32 i = 0; i < sN; ++i, s += 2, d += 2) {
        const u16 p = load16(s);
        // The mask drops the lowest of the six green bits before red and green move down together;
        // the alpha bit is then set, so the pixel is opaque.
        store16(d, static_cast<u16>(0x8000 | (p & 0x1F) | (p & 0xFFC0) >> 1));
    }
}

bool CColorConverter::convert_viaFormat(const void* sP, ECOLOR_FORMAT sF, s32 sN, void* dP,
                                        ECOLOR_FORMAT dF)
{
    typedef void (*Run)(const void*, s32, void*);
    // Rows: source format 0 to 3; columns: target format 0 to 3.
    static const Run runs[4][4] = {
        {convert_A1R5G5B5toA1R5G5B5, convert_A1R5G5B5toR5G6B5, convert_A1R5G5B5toB8G8R8,
         convert_A1R5G5B5toA8R8G8B8},
        {convert_R5G6B5toA1R5G5B5, convert_R5G6B5toR5G6B5, convert_R5G6B5toR8G8B8,
         convert_R5G6B5toA8R8G8B8},
        {convert_R8G8B8toA1R5G5B5, convert_R8G8B8toR5G6B5, convert_R8G8B8toR8G8B8,
         convert_R8G8B8toA8R8G8B8},
        {convert_A8R8G8B8toA1R5G5B5, convert_A8R8G8B8toR5G6B5, convert_A8R8G8B8toR8G8B8,
         convert_A8R8G8B8toA8R8G8B8},
    };
    // An empty run also answers false, so the result does not by itself mean that the pair of
    // formats is unsupported.
    if (!sP || !dP || sN <= 0)
        return false;
    // As unsigned numbers, negative format values become large and are refused by the range test
    // below.
    const u32 s = static_cast<u32>(sF), d = static_cast<u32>(dF);
    if (s > 4 || d > 4) {
        if (sF == ECF_A8 && dF == ECF_A8) {
            std::memcpy(dP, sP, static_cast<size_t>(sN));
            return true;
        }
        return false;
    }
    if (s < 4 && d < 4) {
        runs[s][d](sP, sN, dP);
        return true;
    }
    if (s == 4 && d == 4) {
        std::memcpy(dP, sP, static_cast<size_t>(sN) * 4);
        return true;
    }
    // The red-first 32-bit format goes through the ARGB word, one pixel at a time.
    const u8* in = static_cast<const u8*>(sP);
    u8* out = static_cast<u8*>(dP);
    // From here exactly one side is the red-first format, because the pairs with both or neither
    // have returned above.
    const u32 inStep = getBytesPerPixelFromFormat(sF);
    const u32 outStep = getBytesPerPixelFromFormat(dF);
    for (s32 i = 0; i < sN; ++i, in += inStep, out += outStep) {
        // The RGBA word is rotated into an ARGB word and handed on as a one-pixel run from row 3
        // of the table: 0xFF800040 is passed as 0x40FF8000.
        if (s == 4) {
            const u32 argb = rotateRight8(load32(in));
            runs[3][d](&argb, 1, out);
        } else {
            // The target is red-first here, so the pixel is widened to ARGB through column 3 and
            // rotated on its way out.
            u32 argb;
            runs[s][3](in, 1, &argb);
            store32(out, rotateLeft8(argb));
        }
    }
    return true;
}

} // namespace video
} // namespace viz
