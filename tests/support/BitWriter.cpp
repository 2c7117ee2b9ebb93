/*
 * Packs bit fields and whole bytes into one buffer. UsedBits tells how full the last byte is; the
 * byte-wise writers align first, so they never land inside a started byte.
 */
#include "tests/support/BitWriter.h"

namespace test
{

BitWriter& BitWriter::bits(uint32_t value, int count)
{
    // In an empty writer, bits(5, 3) sets 0x80 and 0x20, leaving the byte 0xA0 and UsedBits at 3.
    for (int i = count - 1; i >= 0; --i) {
        if (UsedBits == 0)
            Bytes.push_back(0);
        if ((value >> i) & 1)
            Bytes.back() |= static_cast<uint8_t>(0x80 >> UsedBits);
        UsedBits = (UsedBits + 1) % 8;
    }
    return *this;
}

BitWriter& BitWriter::align()
{
    // New bytes start as zero, so the unused bits are already the padding.
    UsedBits = 0;
    return *this;
}

BitWriter& BitWriter::u8(uint8_t v)
{
    align();
    Bytes.push_back(v);
    return *this;
}

BitWriter& BitWriter::u16(uint16_t v)
{
    return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8));
}

BitWriter& BitWriter::u32(uint32_t v)
{
    return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16));
}

BitWriter& BitWriter::bytes(const std::vector<uint8_t>& data)
{
    align();
    Bytes.insert(Bytes.end(), data.begin(), data.end());
    return *this;
}

BitWriter& BitWriter::text(const std::string& s, bool terminated)
{
    align();
    Bytes.insert(Bytes.end(), s.begin(), s.end());
    if (terminated)
        Bytes.push_back(0);
    return *this;
}

BitWriter& BitWriter::tag(int type, const std::vector<uint8_t>& body, bool longForm)
{
    // Size 63 in the low six bits announces the long form, so a short body has at most 62 bytes.
    // Type 82 with 10 bytes gives 0x148A, stored as 8A 14.
    if (body.size() < 63 && !longForm) {
        u16(static_cast<uint16_t>(type << 6 | static_cast<int>(body.size())));
    } else {
        u16(static_cast<uint16_t>(type << 6 | 0x3F));
        u32(static_cast<uint32_t>(body.size()));
    }
    return bytes(body);
}

std::vector<uint8_t> BitWriter::take()
{
    UsedBits = 0;
    return std::move(Bytes);
}

} // namespace test
