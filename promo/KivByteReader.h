#pragma once

#include <cstddef>
#include <cstdint>

//! A cursor over bytes that knows their end: every read answers false (and
//! leaves the cursor where it was) when fewer bytes are left than it needs.
class KivByteReader
{
public:
    KivByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool read(void* out, size_t n);
    bool skip(size_t n);
    bool seek(size_t position);
    bool u8(uint8_t& v);
    bool s8(int8_t& v);
    bool u16(uint16_t& v);
    bool s16(int16_t& v);
    bool u32(uint32_t& v);
    bool s32(int32_t& v);
    //! The next n bytes in place, the cursor past them; null when short.
    const uint8_t* take(size_t n);

    size_t tell() const { return m_pos; }
    size_t size() const { return m_size; }
    size_t left() const { return m_size - m_pos; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};
