#pragma once

#include "tools/swf/Records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tools::swf
{

//! Appends SWF data to a growing byte block: bit fields most significant bit
//! first, byte-aligned values little-endian. Every byte-aligned write first
//! pads the pending bit field with zero bits to the next byte.
class BitWriter
{
public:
    //! An unsigned field of n bits (0 to 32).
    BitWriter& ub(unsigned n, uint32_t v);
    //! A signed field of n bits in two's complement (0 to 32).
    BitWriter& sb(unsigned n, int32_t v);
    //! Pads the pending bits with zeros to the next byte.
    BitWriter& align();

    BitWriter& u8(uint8_t v);
    BitWriter& u16(uint16_t v);
    BitWriter& s16(int16_t v) { return u16(static_cast<uint16_t>(v)); }
    BitWriter& u32(uint32_t v);
    BitWriter& f32(float v);
    //! Variable-length 32-bit value: 7 bits a byte, low bits first, the top
    //! bit set on every byte but the last.
    BitWriter& vu32(uint32_t v);
    //! Zero-terminated string.
    BitWriter& string(const std::string& s);
    BitWriter& bytes(const void* data, size_t size);
    BitWriter& bytes(const std::vector<uint8_t>& data) { return bytes(data.data(), data.size()); }

    //! RECT with the fewest bits that hold all four values.
    BitWriter& rect(const Rect& r);
    //! MATRIX; scale and rotate parts only when they differ from the identity.
    BitWriter& matrix(const Matrix& m);
    //! CXFORMWITHALPHA, or CXFORM without the alpha terms.
    BitWriter& cxform(const ColorTransform& c, bool withAlpha);
    BitWriter& rgb(const Rgba& c) { return u8(c.R).u8(c.G).u8(c.B); }
    BitWriter& rgba(const Rgba& c) { return rgb(c).u8(c.A); }

    //! A tag: the short header when the body is shorter than 63 bytes and no
    //! long header is asked for, else the long header with a 32-bit length.
    BitWriter& tag(uint16_t code, const std::vector<uint8_t>& body, bool longHeader = false);

    //! Overwrites an aligned 16-bit or 32-bit value written earlier.
    void patchU16(size_t offset, uint16_t v);
    void patchU32(size_t offset, uint32_t v);

    //! Bytes written so far, the pending bits included as a padded byte.
    size_t size() const { return Bytes.size() + (Pending ? 1 : 0); }
    //! The whole bytes written; pending bits only count after align().
    const std::vector<uint8_t>& data() const { return Bytes; }
    //! The block, aligned first.
    std::vector<uint8_t> take();

    //! Fewest bits that hold v as an unsigned field (0 for 0).
    static unsigned unsignedBits(uint32_t v);
    //! Fewest bits that hold v as a signed field (0 for 0).
    static unsigned signedBits(int32_t v);

private:
    std::vector<uint8_t> Bytes;
    uint8_t Current = 0;
    unsigned Pending = 0;
};

} // namespace tools::swf
