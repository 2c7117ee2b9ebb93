#include "engine/io/CZipReader.h"

#include <zlib.h>

#include <cstring>

#include "engine/VizMemory.h"
#include "engine/io/archiveUtil.h"
#include "engine/os.h"

namespace viz
{
namespace io
{

namespace
{

const u32 LocalHeaderSig = 0x04034b50;
const u32 LocalHeaderSize = 30;
const u32 DescriptorSize = 12;
const u32 PrefixSize = 25;
const u16 FlagDataDescriptor = 0x0008;
const u32 MaxNameLength = 1023;
// Deflate never expands a byte of input into more than 1032 bytes of output.
const u64 MaxDeflateRatio = 1032;
const u32 MaxFileSize = 0x7fffffff;
// Both sizes at this value: the real ones are 64-bit, in the zip64 extra block.
const u32 Zip64Marker = 0xffffffff;
const u16 Zip64ExtraId = 0x0001;
const u32 ExtraBlockHeaderSize = 4;
const u32 Zip64SizesSize = 16;

bool hasZip64Marker(const SZIPFileHeader& h)
{
    return h.CompressedSize == Zip64Marker && h.UncompressedSize == Zip64Marker;
}

//! Walks the extra field's blocks for the zip64 one and takes both sizes from
//! it; the header keeps its markers when the block is missing, malformed or
//! names sizes no file here can hold. Leaves the cursor at the field's end.
bool readExtraField(archive::Cursor& in, SZIPFileHeader& h)
{
    const u32 length = h.ExtraFieldLength;
    if (!hasZip64Marker(h) || length > in.left())
        return in.skip(length);
    const s64 end = static_cast<s64>(in.pos()) + length;
    u32 left = length;
    while (left >= ExtraBlockHeaderSize) {
        u8 block[ExtraBlockHeaderSize];
        if (!in.read(block, ExtraBlockHeaderSize))
            break;
        left -= ExtraBlockHeaderSize;
        const u16 id = archive::readLE16(block);
        const u16 size = archive::readLE16(block + 2);
        if (size > left)
            break;
        if (id == Zip64ExtraId) {
            u8 sizes[Zip64SizesSize];
            if (size >= Zip64SizesSize && in.read(sizes, Zip64SizesSize)) {
                const u64 uncompressed = archive::readLE64(sizes);
                const u64 compressed = archive::readLE64(sizes + 8);
                if (uncompressed <= MaxFileSize && compressed <= MaxFileSize) {
                    h.UncompressedSize = static_cast<u32>(uncompressed);
                    h.CompressedSize = static_cast<u32>(compressed);
                }
            }
            break;
        }
        if (!in.skip(size))
            break;
        left -= size;
    }
    return in.seekTo(end);
}

} // namespace

bool SZipFileEntry::operator<(const SZipFileEntry& other) const
{
    return archive::compareNames(LookupName.c_str(), other.LookupName.c_str()) < 0;
}

CZipReader::CZipReader(IReadFile* file, bool ignoreCase, bool ignorePaths)
    : File(file), IgnoreCase(ignoreCase), IgnorePaths(ignorePaths)
{
    if (!File)
        return;
    File->grab();

    u8 prefix[PrefixSize];
    File->read(prefix, PrefixSize);
    while (scanLocalHeader()) {
    }
    FileList.sort();
}

CZipReader::~CZipReader()
{
    if (File)
        File->drop();
}

bool CZipReader::scanLocalHeader()
{
    archive::Cursor in(File);
    u8 raw[LocalHeaderSize];
    if (!in.read(raw, LocalHeaderSize))
        return false;

    SZipFileEntry entry;
    SZIPFileHeader& h = entry.Header;
    h.Sig = archive::readLE32(raw);
    if (h.Sig != LocalHeaderSig)
        return false;
    h.VersionToExtract = archive::readLE16(raw + 4);
    h.GeneralBitFlag = archive::readLE16(raw + 6);
    h.CompressionMethod = archive::readLE16(raw + 8);
    h.LastModFileTime = archive::readLE16(raw + 10);
    h.LastModFileDate = archive::readLE16(raw + 12);
    h.CRC32 = archive::readLE32(raw + 14);
    h.CompressedSize = archive::readLE32(raw + 18);
    h.UncompressedSize = archive::readLE32(raw + 22);
    h.FilenameLength = archive::readLE16(raw + 26);
    h.ExtraFieldLength = archive::readLE16(raw + 28);

    // A name longer than the buffer keeps its first bytes; the rest is skipped.
    c8 name[MaxNameLength + 1];
    const u32 kept = h.FilenameLength < MaxNameLength ? h.FilenameLength : MaxNameLength;
    if (!in.read(name, kept) || !in.skip(h.FilenameLength - kept))
        return false;
    name[kept] = 0;
    if (h.FilenameLength)
        entry.StoredName = name;
    extractFilename(&entry);

    if (!readExtraField(in, h))
        return false;
    if (h.GeneralBitFlag & FlagDataDescriptor) {
        u8 descriptor[DescriptorSize];
        if (!in.read(descriptor, DescriptorSize))
            return false;
        h.CRC32 = archive::readLE32(descriptor);
        h.CompressedSize = archive::readLE32(descriptor + 4);
        h.UncompressedSize = archive::readLE32(descriptor + 8);
    }
    entry.DataOffset = in.pos();
    FileList.push_back(entry);

    // Data that runs past the end is still listed, but ends the scan.
    return in.skip(h.CompressedSize);
}

void CZipReader::extractFilename(SZipFileEntry* entry)
{
    if (!entry->Header.FilenameLength)
        return;
    archive::splitStoredName(entry->StoredName, entry->LookupName, entry->Path, IgnoreCase,
                             IgnorePaths);
}

IReadFile* CZipReader::openFile(const c8* filename)
{
    const s32 index = findFile(filename);
    return index == -1 ? nullptr : openFile(index);
}

s32 CZipReader::findFile(const c8* filename) const
{
    return archive::findEntry(FileList, filename, IgnoreCase, IgnorePaths);
}

IReadFile* CZipReader::openFile(s32 index)
{
    if (index < 0 || index >= static_cast<s32>(FileList.size()))
        return nullptr;
    const SZipFileEntry& entry = FileList[index];
    // Without its real sizes the entry's data cannot be told from the
    // entries after it.
    if (hasZip64Marker(entry.Header)) {
        os::Printer::log("file has unsupported compression method.", entry.LookupName.c_str(),
                         ELL_ERROR);
        return nullptr;
    }
    switch (entry.Header.CompressionMethod) {
    case 0: {
        // The window never claims more than either size, nor leaves the
        // signed range of file positions.
        u32 size = entry.Header.CompressedSize < entry.Header.UncompressedSize
                       ? entry.Header.CompressedSize
                       : entry.Header.UncompressedSize;
        if (size > MaxFileSize - static_cast<u32>(entry.DataOffset))
            size = MaxFileSize - static_cast<u32>(entry.DataOffset);
        return archive::openWindow(File, entry.LookupName.c_str(), entry.DataOffset,
                                   static_cast<s32>(size));
    }
    case 8:
        return inflateEntry(entry);
    default:
        os::Printer::log("file has unsupported compression method.", entry.LookupName.c_str(),
                         ELL_ERROR);
        return nullptr;
    }
}

IReadFile* CZipReader::inflateEntry(const SZipFileEntry& entry)
{
    const c8* hint = entry.LookupName.c_str();
    archive::Cursor in(File);
    if (!in.seekTo(entry.DataOffset)) {
        os::Printer::log("Error decompressing", hint, ELL_ERROR);
        return nullptr;
    }
    // Only the bytes the file still holds are read.
    const u32 inSize =
        entry.Header.CompressedSize < in.left() ? entry.Header.CompressedSize : in.left();
    const u32 outSize = entry.Header.UncompressedSize;
    // A size that the data cannot inflate to is refused before it is allocated.
    if (outSize > MaxFileSize || outSize > MaxDeflateRatio * inSize) {
        os::Printer::log("Error decompressing", hint, ELL_ERROR);
        return nullptr;
    }

    c8* out = new (EMH_DEFAULT) c8[outSize ? outSize : 1];
    if (!out) {
        os::Printer::log("Not enough memory for decompressing", hint, ELL_ERROR);
        return nullptr;
    }
    std::memset(out, 0, outSize);
    c8* input = new (EMH_DEFAULT) c8[inSize ? inSize : 1];
    if (!input) {
        delete[] out;
        os::Printer::log("Not enough memory for decompressing", hint, ELL_ERROR);
        return nullptr;
    }
    if (!in.read(input, inSize)) {
        delete[] input;
        delete[] out;
        os::Printer::log("Error decompressing", hint, ELL_ERROR);
        return nullptr;
    }

    z_stream stream = {};
    stream.next_in = reinterpret_cast<Bytef*>(input);
    stream.avail_in = inSize;
    stream.next_out = reinterpret_cast<Bytef*>(out);
    stream.avail_out = outSize;
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        delete[] input;
        os::Printer::log("Error decompressing", hint, ELL_ERROR);
        delete[] out;
        return nullptr;
    }
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    delete[] input;
    // A stream that does not end (corrupt, cut short, or larger than the
    // header says) gives no file.
    if (result != Z_STREAM_END) {
        os::Printer::log("Error decompressing", hint, ELL_ERROR);
        delete[] out;
        return nullptr;
    }
    return createMemoryReadFile(out, static_cast<s32>(outSize), entry.StoredName.c_str(), true);
}

} // namespace io
} // namespace viz
