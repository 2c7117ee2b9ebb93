/*
 * Tests how res::File loads a container made of a 32-byte header, a table of slot offsets and a
 * payload, either through a reader or in place from the caller's memory. STwoSlots builds a sound
 * container with CByteArena, and tests patch single words of it with putWord before calling Init.
 * Through the reader the table is left out of the image, so offsets beyond it shrink by its size;
 * in place they stay. Damaged containers must give an error code and no loaded file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/io/IReadFile.h"
#include "engine/res/File.h"
#include "engine/res/FileReader.h"
#include "tools/bdae/CByteArena.h"

using namespace viz;
using tools::bdae::CByteArena;

namespace
{

typedef std::vector<uint8_t> Bytes;

uint32_t word(const u8* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void putWord(Bytes& b, size_t at, uint32_t v)
{
    std::memcpy(&b[at], &v, 4);
}

class BytesReader : public res::FileReader
{
public:
    explicit BytesReader(const Bytes& bytes) : B(bytes) {}
    s32 read(void* buffer, u32 count) override
    {
        // Pos does not pass the size, so the difference cannot wrap. A read at the tail is cut
        // short: with 10 bytes and Pos at 8, a request for 4 copies and returns 2.
        const size_t n = std::min<size_t>(count, B.size() - Pos);
        std::memcpy(buffer, B.data() + Pos, n);
        Pos += n;
        return static_cast<s32>(n);
    }
    bool seek(s32 position, bool relative) override
    {
        // The sum is taken in 64 bits so that it cannot overflow. A target equal to the size is
        // allowed, and a refused seek leaves Pos alone.
        const s64 to = relative ? static_cast<s64>(Pos) + position : position;
        if (to < 0 || to > static_cast<s64>(B.size()))
            return false;
        Pos = static_cast<size_t>(to);
        return true;
    }
    s32 getSize() override { return static_cast<s32>(B.size()); }

private:
    // Held by reference, so the bytes must outlive the reader.
    const Bytes& B;
    size_t Pos = 0;
};

// A file whose root record holds two slots, at payload offsets 0 and 4,
// and a word of payload behind them.
struct STwoSlots
{
    STwoSlots()
    {
        Root = Arena.alloc(12);
        Arena.ptr(Root, Arena.alloc(4));
        Arena.ptr(Root + 4, Arena.alloc(4));
        File = Arena.build(Root);
        // Payload offset 0 comes right after the table, so its file offset is the table's end;
        // taking off the 32 header bytes leaves the table's size.
        TableEnd = Arena.fileOffset(0);
        TableBytes = TableEnd - 32;
    }
    CByteArena Arena;
    uint32_t Root;
    Bytes File;
    uint32_t TableEnd;
    uint32_t TableBytes;
};

} // namespace

TEST(ResFile, TableReadApartMovesOffsetsFromTheTablesEndDownByItsSize)
{
    STwoSlots f;
    // The last byte of the table stays where it is; the first byte after it
    // moves down with the payload.
    putWord(f.File, f.TableEnd + 0, f.TableEnd - 1);
    putWord(f.File, f.TableEnd + 4, f.TableEnd);

    BytesReader reader(f.File);
    res::File file;
    ASSERT_EQ(file.Init(&reader), res::File::EIR_OK);
    EXPECT_TRUE(file.isLoaded());
    EXPECT_EQ(file.getSize(), f.File.size() - f.TableBytes);
    ASSERT_EQ(file.getRootOffset(), 32u);
    EXPECT_EQ(word(file.getImage() + 32), f.TableEnd - 1);
    // TableEnd less the table's size is 32, so the second slot now holds the offset of the root
    // itself.
    EXPECT_EQ(word(file.getImage() + 36), f.TableEnd - f.TableBytes);
    // The loader marks the image as relocated in the top bit of byte 7.
    EXPECT_EQ(file.getImage()[7] & 0x80, 0x80);
}

TEST(ResFile, InPlaceImageKeepsItsOffsetsAndRelocatesOnce)
{
    STwoSlots f;
    const uint32_t first = word(&f.File[f.TableEnd]);
    res::File file;
    file.setImage(f.File.data(), static_cast<u32>(f.File.size()));
    ASSERT_EQ(file.Init(), 0);
    EXPECT_EQ(file.getRootOffset(), f.TableEnd);
    // With the table still in the image nothing has moved, so the slot keeps its stored value.
    EXPECT_EQ(word(&f.File[f.TableEnd]), first);

    // A second load of the same memory sees the relocated bit and agrees.
    const Bytes after = f.File;
    res::File again;
    again.setImage(f.File.data(), static_cast<u32>(f.File.size()));
    EXPECT_EQ(again.Init(), 0);
    EXPECT_EQ(f.File, after);
}

TEST(ResFile, SlotListedTwiceMovesOnce)
{
    CByteArena arena;
    const uint32_t root = arena.alloc(8);
    const uint32_t target = arena.alloc(4);
    arena.ptr(root, target);
    arena.ptr(root, target);
    const Bytes bytes = arena.build(root);

    BytesReader reader(bytes);
    res::File file;
    ASSERT_EQ(file.Init(&reader), res::File::EIR_OK);
    const uint32_t tableBytes = arena.fileOffset(0) - 32;
    // A second move would take the table's size off twice.
    EXPECT_EQ(word(file.getImage() + file.getRootOffset()), arena.fileOffset(target) - tableBytes);
}

TEST(ResFile, WrongMagicIsRefusedOnBothPaths)
{
    STwoSlots f;
    f.File[0] = 'X';
    BytesReader reader(f.File);
    res::File read;
    EXPECT_EQ(read.Init(&reader), res::File::EIR_BAD_MAGIC);
    EXPECT_FALSE(read.isLoaded());
    EXPECT_EQ(read.getRootOffset(), 0u);

    res::File inPlace;
    inPlace.setImage(f.File.data(), static_cast<u32>(f.File.size()));
    EXPECT_EQ(inPlace.Init(), -1);
    EXPECT_FALSE(inPlace.isLoaded());
}

TEST(ResFile, ContainersThatDoNotHoldTogetherAreRefused)
{
    struct SCase
    {
        const char* What;
        void (*Break)(STwoSlots& f);
    };
    // A count of 0x40000000 four-byte entries is 2^32 bytes, which wraps to 0 in 32 bits, so the
    // size check must not rely on a 32-bit product.
    const SCase cases[] = {
        {"shorter than the header", [](STwoSlots& f) { f.File.resize(20); }},
        {"table past the end", [](STwoSlots& f) { putWord(f.File, 16, 0x40000000u); }},
        {"table elsewhere", [](STwoSlots& f) { putWord(f.File, 8, 36); }},
        {"table offset elsewhere", [](STwoSlots& f) { putWord(f.File, 20, 36); }},
        {"no entries", [](STwoSlots& f) { putWord(f.File, 16, 0); }},
        {"no root slot", [](STwoSlots& f) { putWord(f.File, 36, f.TableEnd + 8); }},
        {"unaligned slot", [](STwoSlots& f) { putWord(f.File, 40, f.TableEnd + 2); }},
        {"slot inside the table", [](STwoSlots& f) { putWord(f.File, 40, 36); }},
        {"slot in the header", [](STwoSlots& f) { putWord(f.File, 40, 4); }},
        {"slot past the end", [](STwoSlots& f) { putWord(f.File, 40, 0x10000); }},
        {"target past the end", [](STwoSlots& f) { putWord(f.File, f.TableEnd, 0x7FFFFFF0); }},
        {"relocated bit stored", [](STwoSlots& f) { f.File[7] = 0x80; }},
    };
    // Break damages the container, so each case starts from a fresh one.
    for (const SCase& c : cases) {
        STwoSlots f;
        c.Break(f);
        BytesReader reader(f.File);
        res::File file;
        EXPECT_EQ(file.Init(&reader), res::File::EIR_MALFORMED) << c.What;
        EXPECT_FALSE(file.isLoaded()) << c.What;
        EXPECT_EQ(file.getImage(), nullptr) << c.What;
    }
}

TEST(ResFile, TruncatedPayloadIsRefused)
{
    STwoSlots f;
    // The second slot covers bytes 4 to 7 of the payload, and only six bytes are left.
    f.File.resize(f.TableEnd + 6);
    BytesReader reader(f.File);
    res::File file;
    // The table still fits; the second slot of the root is cut short.
    EXPECT_EQ(file.Init(&reader), res::File::EIR_MALFORMED);
}
