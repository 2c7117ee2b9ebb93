#pragma once

#include <cstddef>
#include <cstring>

#include "engine/ProcessBuffer.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

// Pixels go through memcpy: file data and foreign memory need not be aligned.

inline u16 load16(const void* p)
{
    u16 v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void store16(void* p, u16 v)
{
    std::memcpy(p, &v, 2);
}

inline u32 load32(const void* p)
{
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void store32(void* p, u32 v)
{
    std::memcpy(p, &v, 4);
}

//! ARGB to A1R5G5B5: the alpha bit is set from alpha 128 on.
inline u16 argbTo16(u32 c)
{
    return static_cast<u16>((c >> 24 >= 128 ? 0x8000 : 0) | ((c >> 19) & 0x1F) << 10 |
                            ((c >> 11) & 0x1F) << 5 | ((c >> 3) & 0x1F));
}

//! Turns height rows of pitch bytes upside down in place, through one
//! scratch row; nothing moves when the scratch heap has no room.
inline void flipRowsInPlace(u8* pixels, u32 pitch, s32 height)
{
    u8* row = static_cast<u8*>(allocProcessBuffer(static_cast<s32>(pitch)));
    if (!row)
        return;
    for (s32 i = 0; 2 * i < height; ++i) {
        u8* a = pixels + static_cast<size_t>(i) * pitch;
        u8* b = pixels + static_cast<size_t>(height - 1 - i) * pitch;
        std::memcpy(row, a, pitch);
        std::memcpy(a, b, pitch);
        std::memcpy(b, row, pitch);
    }
    releaseProcessBuffer(row);
}

} // namespace video
} // namespace viz
