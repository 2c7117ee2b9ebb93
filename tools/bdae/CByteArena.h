#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tools
{
namespace bdae
{

//! The payload of a resource file as it is written: a growing block of
//! zeroed bytes with aligned allocation, and the list of its pointer slots.
//! Offsets are counted from the start of the payload; build() lays the
//! header and the relocation table in front and turns every slot into a
//! file offset.
class CByteArena
{
public:
    //! Room for that many payload bytes, so that writing does not move them.
    void reserve(size_t bytes);
    //! Reserves size zero bytes at the next multiple of align; their offset.
    uint32_t alloc(size_t size, uint32_t align = 4);
    //! A NUL-terminated copy of the text; its offset.
    uint32_t text(const std::string& s);
    //! A copy of the bytes at the next multiple of align; their offset.
    uint32_t bytes(const std::vector<uint8_t>& data, uint32_t align = 4);

    void u8(uint32_t at, uint8_t v);
    void u16(uint32_t at, uint16_t v);
    void u32(uint32_t at, uint32_t v);
    void s32(uint32_t at, int32_t v) { u32(at, static_cast<uint32_t>(v)); }
    void f32(uint32_t at, float v);
    uint32_t get32(uint32_t at) const;

    //! Makes the word at slot point at target and lists the slot; listing
    //! one slot twice lists it twice.
    void ptr(uint32_t slot, uint32_t target);
    //! The text, or nothing (the slot stays 0, unlisted) when it is empty.
    void str(uint32_t slot, const std::string& s);

    size_t size() const { return Bytes.size(); }
    const std::vector<uint8_t>& payload() const { return Bytes; }
    const std::vector<uint32_t>& slots() const { return Slots; }

    //! The whole file: the 32-byte "BRES" header, the table (entry 0 names
    //! the header's table-offset word, which needs no relocation; entry 1
    //! the root slot; then every listed slot) and the payload.
    std::vector<uint8_t> build(uint32_t rootOffset) const;
    //! Where payload offset p lies in the file build() makes.
    uint32_t fileOffset(uint32_t p) const;

private:
    std::vector<uint8_t> Bytes;
    std::vector<uint32_t> Slots;
};

} // namespace bdae
} // namespace tools
