/*
 * Appends values to a byte vector, low byte first, and returns itself so that calls chain. A field
 * whose value comes later is written as a placeholder and filled in by patchU32.
 */
#include "tests/support/ByteWriter.h"

#include <cstring>

namespace test
{

ByteWriter& ByteWriter::u8(uint8_t v)
{
    Bytes.push_back(v);
    return *this;
}

ByteWriter& ByteWriter::u16(uint16_t v)
{
    Bytes.push_back(static_cast<uint8_t>(v));
    Bytes.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
}

ByteWriter& ByteWriter::u32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        Bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
}

ByteWriter& ByteWriter::bytes(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    Bytes.insert(Bytes.end(), p, p + size);
    return *this;
}

ByteWriter& ByteWriter::fixedText(const std::string& s, size_t width)
{
    // Text longer than width is cut; text of exactly width bytes gets no zero at its end.
    const size_t n = s.size() < width ? s.size() : width;
    bytes(s.data(), n);
    return zeros(width - n);
}

ByteWriter& ByteWriter::zeros(size_t count)
{
    Bytes.insert(Bytes.end(), count, 0);
    return *this;
}

void ByteWriter::patchU32(size_t offset, uint32_t v)
{
    // at() throws when a byte lies past the end, so all four must already be written.
    for (int i = 0; i < 4; ++i)
        Bytes.at(offset + i) = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace test
