#pragma once

#include <cstddef>
#include <cstring>

#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

//! A read position in a block of bytes that knows the block's end: image
//! decoders take every field and run through it, so no length read from a
//! file can carry them past the data. Multi-byte fields are little-endian.
class CByteCursor
{
public:
    CByteCursor(const u8* data, size_t size) : Data(data), Size(data ? size : 0) {}

    size_t size() const { return Size; }
    size_t position() const { return Pos; }
    size_t remaining() const { return Size - Pos; }

    //! Moves to an absolute position; false (and no move) beyond the end.
    bool seek(u64 position)
    {
        if (position > Size)
            return false;
        Pos = static_cast<size_t>(position);
        return true;
    }

    //! Skips up to count bytes; false when fewer were left.
    bool skip(u64 count)
    {
        if (count > remaining()) {
            Pos = Size;
            return false;
        }
        Pos += static_cast<size_t>(count);
        return true;
    }

    bool readU8(u8& value)
    {
        if (remaining() < 1)
            return false;
        value = Data[Pos++];
        return true;
    }

    bool readU16(u16& value)
    {
        if (remaining() < 2)
            return false;
        value = static_cast<u16>(Data[Pos] | Data[Pos + 1] << 8);
        Pos += 2;
        return true;
    }

    bool readU32(u32& value)
    {
        if (remaining() < 4)
            return false;
        value = static_cast<u32>(Data[Pos]) | static_cast<u32>(Data[Pos + 1]) << 8 |
                static_cast<u32>(Data[Pos + 2]) << 16 | static_cast<u32>(Data[Pos + 3]) << 24;
        Pos += 4;
        return true;
    }

    bool readS8(s8& value)
    {
        u8 u;
        if (!readU8(u))
            return false;
        value = static_cast<s8>(u);
        return true;
    }

    bool readS16(s16& value)
    {
        u16 u;
        if (!readU16(u))
            return false;
        value = static_cast<s16>(u);
        return true;
    }

    bool readS32(s32& value)
    {
        u32 u;
        if (!readU32(u))
            return false;
        value = static_cast<s32>(u);
        return true;
    }

    //! Copies the next count bytes out; false (and no move) when fewer are left.
    bool read(void* out, u64 count)
    {
        const u8* p = take(count);
        if (!p)
            return false;
        if (count)
            std::memcpy(out, p, static_cast<size_t>(count));
        return true;
    }

    //! The next count bytes in place, or null (and no move) when fewer are left.
    const u8* take(u64 count)
    {
        if (count > remaining())
            return nullptr;
        const u8* p = Data + Pos;
        Pos += static_cast<size_t>(count);
        return p;
    }

    //! The next bytes in place, at most count of them; their number goes to taken.
    const u8* takeUpTo(u64 count, size_t& taken)
    {
        taken = count < remaining() ? static_cast<size_t>(count) : remaining();
        const u8* p = Data + Pos;
        Pos += taken;
        return p;
    }

private:
    const u8* Data;
    size_t Size;
    size_t Pos = 0;
};

} // namespace video
} // namespace viz
