/*
 * Loads a "BRES" image and turns the file offsets in its listed pointer slots into image offsets,
 * in place. Two routes lead to the same relocation: setImage followed by Init() for memory the
 * caller keeps, and Init(reader), which reads header, table and remaining bytes in turn into a
 * buffer the object owns. Both set the loaded flag last, and getRootOffset answers 0 until then. A
 * failed Init(reader) leaves the object empty, whereas a failed Init() keeps the image it was
 * given.
 */
#include "engine/res/File.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/res/FileReader.h"
#include "engine/res/Record.h"

namespace viz
{
namespace res
{

namespace
{

const u32 TablePositionField = 8;
const u32 FlagsField = 6;
const u32 CountField = 16;
const u32 TableOffsetField = 20;

bool hasMagic(const u8* header)
{
    return std::memcmp(header, "BRES", 4) == 0;
}

} // namespace

File::File() : Image(nullptr), Size(0), Table(nullptr), OwnsImage(false), Loaded(false)
{}

File::~File()
{
    release();
}

// Frees the image only if Init(reader) allocated it, and resets the fields so that a second call
// does nothing.
void File::release()
{
    if (OwnsImage)
        delete[] Image;
    Image = nullptr;
    Size = 0;
    Table = nullptr;
    OwnsImage = false;
    Loaded = false;
}

void File::setImage(u8* image, u32 size, const u32* table)
{
    release();
    Image = image;
    Size = image ? size : 0;
    Table = table;
}

u32 File::getRootOffset() const
{
    // An image that arrives with the relocated flag set skips the checks in relocate, so the root
    // is tested against Size here.
    if (!Loaded)
        return 0;
    const u32 root = readU32(Image + RootSlot);
    return root < Size ? root : 0;
}

s32 File::Init()
{
    Loaded = false;
    // Comes first because hasMagic and relocate read the header unchecked. A null image also ends
    // here, since setImage gives it size 0.
    if (Size < HeaderSize)
        return -2;
    if (!hasMagic(Image))
        return -1;
    if (relocate() != 0)
        return -2;
    Loaded = true;
    return 0;
}

s32 File::Init(FileReader* reader)
{
    release();
    if (!reader)
        return EIR_MALFORMED;
    const s32 fileSize = reader->getSize();
    u8 header[HeaderSize];
    if (fileSize < static_cast<s32>(HeaderSize) || !reader->seek(0) ||
        reader->read(header, HeaderSize) != static_cast<s32>(HeaderSize))
        return EIR_MALFORMED;
    if (!hasMagic(header))
        return EIR_BAD_MAGIC;

    // A stored file is never relocated, and its table follows the header
    // and fits in the file.
    const u32 count = readU32(header + CountField);
    // In 64 bits the product cannot wrap, however large the count, so the comparison with the file
    // size below holds.
    const u64 tableBytes = static_cast<u64>(count) * 4;
    if ((header[FlagsField + 1] << 8 | header[FlagsField]) & RelocatedFlag ||
        readU32(header + TableOffsetField) != HeaderSize ||
        HeaderSize + tableBytes > static_cast<u64>(fileSize))
        return EIR_MALFORMED;

    // Cannot fall below HeaderSize after the check above. A 100-byte file with 3 entries gives 100
    // - 12 = 88.
    const u32 imageSize = static_cast<u32>(fileSize - tableBytes);
    std::vector<u8> tableBytesRead(static_cast<size_t>(tableBytes));
    if (tableBytes && reader->read(tableBytesRead.data(), static_cast<u32>(tableBytes)) !=
                          static_cast<s32>(tableBytes))
        return EIR_MALFORMED;
    std::vector<u32> table(count);
    for (u32 i = 0; i < count; ++i)
        table[i] = readU32(&tableBytesRead[static_cast<size_t>(i) * 4]);

    u8* image = new (std::nothrow) u8[imageSize];
    if (!image)
        return EIR_MALFORMED;
    Image = image;
    Size = imageSize;
    OwnsImage = true;
    std::memcpy(Image, header, HeaderSize);
    const u32 rest = imageSize - HeaderSize;
    if (rest && reader->read(Image + HeaderSize, rest) != static_cast<s32>(rest)) {
        release();
        return EIR_MALFORMED;
    }

    // Table borrows a local vector for the length of the call, so it is cleared before either
    // return.
    Table = table.data();
    const s32 relocated = relocate();
    Table = nullptr;
    if (relocated != 0) {
        release();
        return EIR_MALFORMED;
    }
    Loaded = true;
    return EIR_OK;
}

// Slots become offsets into the image: with the table read apart the
// image lacks the table's bytes, so offsets at or past its end move down by
// its size. Everything is checked before anything is written, and a slot
// listed twice moves once. Entry 0 names a slot that needs no relocation.
s32 File::relocate()
{
    if ((Image[FlagsField + 1] << 8 | Image[FlagsField]) & RelocatedFlag)
        return 0;

    const u32 count = readU32(Image + CountField);
    const u64 tableBytes = static_cast<u64>(count) * 4;
    const u64 tablePos = readU32(Image + TablePositionField);
    if (tablePos != HeaderSize)
        return -1;
    if (!Table && (readU32(Image + TableOffsetField) != HeaderSize || tablePos + tableBytes > Size))
        return -1;
    const u64 tableEnd = tablePos + tableBytes;

    auto entry = [&](u32 i) { return Table ? Table[i] : readU32(Image + HeaderSize + i * 4); };
    // With 3 entries read apart, the table spanned offsets 32 to 43: offset 44 becomes 32, while
    // 28 stays 28.
    auto toImage = [&](u64 offset) {
        return Table && offset >= tableEnd ? offset - tableBytes : offset;
    };

    bool hasRoot = false;
    for (u32 i = 0; i < count; ++i) {
        const u32 fileOffset = entry(i);
        if (fileOffset % 4 != 0 || (fileOffset >= tablePos && fileOffset < tableEnd))
            return -1;
        const u64 slot = toImage(fileOffset);
        if (slot + 4 > Size)
            return -1;
        if (i == 0)
            continue;
        // A slot below RootSlot would let relocation overwrite header fields such as the count,
        // which the second loop relies on.
        if (slot < RootSlot || toImage(readU32(Image + slot)) >= Size)
            return -1;
        hasRoot = hasRoot || slot == RootSlot;
    }
    if (!hasRoot)
        return -1;

    // Marks the image so that a later call returns at once; moving the same slots twice would
    // corrupt them.
    Image[FlagsField + 1] |= RelocatedFlag >> 8;
    writeU32(Image + TableOffsetField, Table ? 0 : HeaderSize);
    // One flag per word is enough: offsets and table size are multiples of 4, so slots are too.
    std::vector<bool> moved(Size / 4);
    for (u32 i = 1; i < count; ++i) {
        const u32 slot = static_cast<u32>(toImage(entry(i)));
        if (moved[slot / 4])
            continue;
        moved[slot / 4] = true;
        writeU32(Image + slot, static_cast<u32>(toImage(readU32(Image + slot))));
    }
    return 0;
}

} // namespace res
} // namespace viz
