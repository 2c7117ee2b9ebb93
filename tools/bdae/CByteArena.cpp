/*
 * Collects a payload in one growing buffer and turns it into a file whose pointers are offsets
 * from the file's start. Callers allocate blocks and write fields by arena offset; ptr also
 * remembers each slot that holds such an offset. build then puts a header and the table of those
 * slots in front and shifts the stored offsets by the size of that front part.
 */
#include "tools/bdae/CByteArena.h"

#include <algorithm>
#include <cstring>

namespace tools
{
namespace bdae
{

namespace
{

const uint32_t HeaderSize = 32;

void put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

// Rounds the end up to the alignment, so 13 with align 4 becomes 16. Gap and block are
// zero-filled, and writers rely on that for null pointers and unset fields. Growth may move the
// buffer, but offsets stay valid.
uint32_t CByteArena::alloc(size_t size, uint32_t align)
{
    size_t at = Bytes.size();
    if (align > 1)
        at = (at + align - 1) / align * align;
    Bytes.resize(at + size, 0);
    return static_cast<uint32_t>(at);
}

uint32_t CByteArena::text(const std::string& s)
{
    // The extra byte is the closing zero, already set by alloc.
    const uint32_t at = alloc(s.size() + 1, 1);
    std::memcpy(&Bytes[at], s.data(), s.size());
    return at;
}

uint32_t CByteArena::bytes(const std::vector<uint8_t>& data, uint32_t align)
{
    const uint32_t at = alloc(data.size(), align);
    if (!data.empty())
        std::memcpy(&Bytes[at], data.data(), data.size());
    return at;
}

void CByteArena::u8(uint32_t at, uint8_t v)
{
    Bytes.at(at) = v;
}

void CByteArena::u16(uint32_t at, uint16_t v)
{
    Bytes.at(at) = static_cast<uint8_t>(v);
    Bytes.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

void CByteArena::u32(uint32_t at, uint32_t v)
{
    // Checks the last byte first, so a bad offset throws before put32, which does not check, has
    // changed anything.
    Bytes.at(at + 3);
    put32(Bytes, at, v);
}

void CByteArena::f32(uint32_t at, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(at, bits);
}

uint32_t CByteArena::get32(uint32_t at) const
{
    return static_cast<uint32_t>(Bytes.at(at)) | static_cast<uint32_t>(Bytes.at(at + 1)) << 8 |
           static_cast<uint32_t>(Bytes.at(at + 2)) << 16 |
           static_cast<uint32_t>(Bytes.at(at + 3)) << 24;
}

void CByteArena::ptr(uint32_t slot, uint32_t target)
{
    u32(slot, target);
    Slots.push_back(slot);
}

void CByteArena::str(uint32_t slot, const std::string& s)
{
    // An empty string leaves the slot unrecorded, so in fresh memory it stays zero in the file
    // instead of becoming the payload's start.
    if (!s.empty())
        ptr(slot, text(s));
}

// The result grows by 4 with each recorded slot, so it is final only after the last ptr call. With
// three slots the payload starts at 32 + 4 * 5 = 52.
uint32_t CByteArena::fileOffset(uint32_t p) const
{
    return HeaderSize + 4 * static_cast<uint32_t>(Slots.size() + 2) + p;
}

std::vector<uint8_t> CByteArena::build(uint32_t rootOffset) const
{
    const uint32_t count = static_cast<uint32_t>(Slots.size() + 2);
    const uint32_t base = fileOffset(0);
    // Header and table first, then the payload appended: nothing is
    // written twice.
    std::vector<uint8_t> out(base, 0);
    out.reserve(base + Bytes.size());
    std::memcpy(out.data(), "BRES", 4);
    put32(out, 8, HeaderSize);
    put32(out, 16, count);
    put32(out, 20, HeaderSize);
    put32(out, 28, base + rootOffset);
    // The first two table entries name the header's own offset fields, at 20 and 28, which
    // accounts for the + 2 in the count.
    put32(out, HeaderSize, 20);
    put32(out, HeaderSize + 4, 28);
    for (size_t i = 0; i < Slots.size(); ++i)
        put32(out, HeaderSize + 8 + 4 * i, base + Slots[i]);
    out.insert(out.end(), Bytes.begin(), Bytes.end());
    // A slot set twice is recorded twice; sorting brings such repeats together for unique.
    std::vector<uint32_t> moved = Slots;
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    for (uint32_t slot : moved)
        put32(out, base + slot, base + get32(slot));
    return out;
}

void CByteArena::reserve(size_t bytes)
{
    Bytes.reserve(bytes);
}

} // namespace bdae
} // namespace tools
