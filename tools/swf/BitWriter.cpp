/*
 * Builds SWF data in memory. Bit fields gather in Current, with Pending counting the bits used,
 * and a full byte moves on to Bytes; the byte writers come back to align(), so both kinds can be
 * mixed in one chain. The record writers measure their values with signedBits(), write that width,
 * then write the fields at it. A length not known in advance is written as a placeholder and
 * patched afterwards.
 */
#include "tools/swf/BitWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tools::swf
{

namespace
{

// Rounds to the nearest step instead of cutting off: 0.5 with one = 65536 gives 32768. The product
// has to fit 32 bits.
int32_t fixed(double v, double one)
{
    return static_cast<int32_t>(std::lround(v * one));
}

} // namespace

BitWriter& BitWriter::ub(unsigned n, uint32_t v)
{
    // Bits of v above the lowest n are dropped. ub(3, 5) at the start of a byte leaves 101 in its
    // top bits, 0xA0.
    for (unsigned i = n; i-- > 0;) {
        Current = static_cast<uint8_t>(Current | (((v >> i) & 1u) << (7 - Pending)));
        if (++Pending == 8) {
            Bytes.push_back(Current);
            Current = 0;
            Pending = 0;
        }
    }
    return *this;
}

BitWriter& BitWriter::sb(unsigned n, int32_t v)
{
    // The upper sign bits fall away in ub(): sb(3, -2) writes 110.
    return ub(n, static_cast<uint32_t>(v));
}

BitWriter& BitWriter::align()
{
    if (Pending) {
        Bytes.push_back(Current);
        Current = 0;
        Pending = 0;
    }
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

BitWriter& BitWriter::f32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return u32(bits);
}

BitWriter& BitWriter::vu32(uint32_t v)
{
    // 300 becomes 0xAC, 0x02: the low seven bits 0x2C with the top bit set, then 300 >> 7 = 2.
    for (; v >= 0x80; v >>= 7)
        u8(static_cast<uint8_t>(v | 0x80));
    return u8(static_cast<uint8_t>(v));
}

BitWriter& BitWriter::string(const std::string& s)
{
    // A zero byte inside s would end the string early for a reader.
    bytes(s.data(), s.size());
    return u8(0);
}

BitWriter& BitWriter::bytes(const void* data, size_t size)
{
    align();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    Bytes.insert(Bytes.end(), p, p + size);
    return *this;
}

BitWriter& BitWriter::rect(const Rect& r)
{
    const unsigned n =
        std::max({signedBits(r.XMin), signedBits(r.XMax), signedBits(r.YMin), signedBits(r.YMax)});
    align();
    ub(5, n);
    sb(n, r.XMin).sb(n, r.XMax).sb(n, r.YMin).sb(n, r.YMax);
    return align();
}

BitWriter& BitWriter::matrix(const Matrix& m)
{
    // Scale and rotate pairs are written behind a flag, only when they
    // differ from the identity's.
    auto pair = [this](double a, double b, int32_t identity) {
        // Compared after rounding, so a scale of 1.000001 still counts as the identity.
        const int32_t fa = fixed(a, 65536), fb = fixed(b, 65536);
        const bool has = fa != identity || fb != identity;
        ub(1, has);
        if (has) {
            const unsigned n = std::max(signedBits(fa), signedBits(fb));
            ub(5, n).sb(n, fa).sb(n, fb);
        }
    };
    align();
    pair(m.ScaleX, m.ScaleY, 65536);
    pair(m.Skew0, m.Skew1, 0);
    const unsigned n = std::max(signedBits(m.TranslateX), signedBits(m.TranslateY));
    ub(5, n);
    // The translation has no flag; a width of 0 stands for 0, 0. An identity matrix thus takes 7
    // bits, one zero byte.
    if (n > 0)
        sb(n, m.TranslateX).sb(n, m.TranslateY);
    return align();
}

BitWriter& BitWriter::cxform(const ColorTransform& c, bool withAlpha)
{
    const size_t count = withAlpha ? 4 : 3;
    const int32_t mult[4] = {fixed(c.MultR, 256), fixed(c.MultG, 256), fixed(c.MultB, 256),
                             fixed(c.MultA, 256)};
    const int32_t add[4] = {c.AddR, c.AddG, c.AddB, c.AddA};
    bool hasMult = false, hasAdd = false;
    unsigned n = 0;
    for (size_t i = 0; i < count; ++i) {
        hasMult = hasMult || mult[i] != 256;
        hasAdd = hasAdd || add[i] != 0;
    }
    // Terms that stay unwritten must not widen the field: a multiplier of 256 alone would ask for
    // 10 bits.
    for (size_t i = 0; i < count; ++i) {
        if (hasMult)
            n = std::max(n, signedBits(mult[i]));
        if (hasAdd)
            n = std::max(n, signedBits(add[i]));
    }
    align();
    // The add flag comes before the multiply flag, yet the multiply terms come first below.
    ub(1, hasAdd).ub(1, hasMult).ub(4, n);
    for (size_t i = 0; hasMult && i < count; ++i)
        sb(n, mult[i]);
    for (size_t i = 0; hasAdd && i < count; ++i)
        sb(n, add[i]);
    return align();
}

BitWriter& BitWriter::tag(uint16_t code, const std::vector<uint8_t>& body, bool longHeader)
{
    // 0x3F in the low six bits announces the long form, so a body of exactly 63 bytes needs it
    // too.
    const bool isLong = longHeader || body.size() >= 0x3F;
    u16(static_cast<uint16_t>(code << 6 | (isLong ? 0x3F : body.size())));
    if (isLong)
        u32(static_cast<uint32_t>(body.size()));
    return bytes(body);
}

void BitWriter::patchU16(size_t offset, uint16_t v)
{
    // Both bytes must already be in Bytes; pending bits cannot be patched.
    Bytes[offset] = static_cast<uint8_t>(v);
    Bytes[offset + 1] = static_cast<uint8_t>(v >> 8);
}

void BitWriter::patchU32(size_t offset, uint32_t v)
{
    patchU16(offset, static_cast<uint16_t>(v));
    patchU16(offset + 2, static_cast<uint16_t>(v >> 16));
}

std::vector<uint8_t> BitWriter::take()
{
    align();
    return std::move(Bytes);
}

unsigned BitWriter::unsignedBits(uint32_t v)
{
    unsigned n = 0;
    for (; v; v >>= 1)
        ++n;
    return n;
}

unsigned BitWriter::signedBits(int32_t v)
{
    if (v == 0)
        return 0;
    // ~v gives a negative number its exact width: -256 becomes 255, 8 bits plus the sign, where
    // 256 would need one more.
    return unsignedBits(static_cast<uint32_t>(v < 0 ? ~v : v)) + 1;
}

} // namespace tools::swf
