/*
 * Decodes little-endian integers and raw runs from a bounded byte buffer. Apart from seek(), the
 * cursor moves only in take(), which checks the bytes left first, so a failed read changes neither
 * cursor nor output.
 */
#include "promo/KivByteReader.h"

#include <cstring>

const uint8_t* KivByteReader::take(size_t n)
{
    // Comparing with left() avoids the sum m_pos + n, which could wrap for a huge n.
    if (n > left())
        return nullptr;
    const uint8_t* at = m_data + m_pos;
    m_pos += n;
    return at;
}

bool KivByteReader::read(void* out, size_t n)
{
    const uint8_t* at = take(n);
    if (!at)
        return false;
    if (n)
        std::memcpy(out, at, n);
    return true;
}

bool KivByteReader::skip(size_t n)
{
    return take(n) != nullptr;
}

bool KivByteReader::seek(size_t position)
{
    // The end itself is a valid position; only empty reads succeed there.
    if (position > m_size)
        return false;
    m_pos = position;
    return true;
}

bool KivByteReader::u8(uint8_t& v)
{
    return read(&v, 1);
}

bool KivByteReader::s8(int8_t& v)
{
    uint8_t u;
    if (!u8(u))
        return false;
    v = static_cast<int8_t>(u);
    return true;
}

bool KivByteReader::u16(uint16_t& v)
{
    const uint8_t* at = take(2);
    if (!at)
        return false;
    v = static_cast<uint16_t>(at[0] | (at[1] << 8));
    return true;
}

bool KivByteReader::s16(int16_t& v)
{
    uint16_t u;
    if (!u16(u))
        return false;
    v = static_cast<int16_t>(u);
    return true;
}

bool KivByteReader::u32(uint32_t& v)
{
    const uint8_t* at = take(4);
    if (!at)
        return false;
    // Each byte is widened before its shift, since a top byte of 0x80 or more would overflow a
    // signed int.
    v = uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) |
        (uint32_t(at[3]) << 24);
    return true;
}

bool KivByteReader::s32(int32_t& v)
{
    uint32_t u;
    if (!u32(u))
        return false;
    v = static_cast<int32_t>(u);
    return true;
}
