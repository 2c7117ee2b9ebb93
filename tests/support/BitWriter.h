#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

//! Writes SWF bit fields (most significant bit first) and byte-aligned
//! little-endian values and tags, for fixtures of the SWF bit stream.
class BitWriter
{
public:
    //! The low count bits of value.
    BitWriter& bits(uint32_t value, int count);
    BitWriter& sbits(int32_t value, int count) { return bits(static_cast<uint32_t>(value), count); }
    //! Pads the current byte with zero bits.
    BitWriter& align();

    BitWriter& u8(uint8_t v);
    BitWriter& u16(uint16_t v);
    BitWriter& u32(uint32_t v);
    BitWriter& bytes(const std::vector<uint8_t>& data);
    //! The characters and, unless terminated is false, a zero byte.
    BitWriter& text(const std::string& s, bool terminated = true);
    //! A tag header and its body: the short header when the body has fewer
    //! than 63 bytes, unless the long form is asked for.
    BitWriter& tag(int type, const std::vector<uint8_t>& body, bool longForm = false);

    //! The bytes written, the last byte padded.
    std::vector<uint8_t> take();

private:
    std::vector<uint8_t> Bytes;
    int UsedBits = 0; // bits of the last byte already written, 0 when aligned
};

} // namespace test
