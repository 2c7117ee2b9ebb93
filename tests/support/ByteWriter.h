#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test
{

//! Appends little-endian values to a growing byte block; fixtures of binary
//! formats are written with it instead of being copied from files.
class ByteWriter
{
public:
    ByteWriter& u8(uint8_t v);
    ByteWriter& u16(uint16_t v);
    ByteWriter& u32(uint32_t v);
    ByteWriter& s32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    ByteWriter& bytes(const void* data, size_t size);
    ByteWriter& bytes(const std::vector<uint8_t>& data) { return bytes(data.data(), data.size()); }
    //! The characters of the text, without a terminator.
    ByteWriter& text(const std::string& s) { return bytes(s.data(), s.size()); }
    //! The text cut or padded with zero bytes to exactly width bytes.
    ByteWriter& fixedText(const std::string& s, size_t width);
    ByteWriter& zeros(size_t count);

    //! Overwrites four bytes at an offset already written.
    void patchU32(size_t offset, uint32_t v);

    size_t size() const { return Bytes.size(); }
    const std::vector<uint8_t>& data() const { return Bytes; }
    std::vector<uint8_t> take() { return std::move(Bytes); }

private:
    std::vector<uint8_t> Bytes;
};

} // namespace test
