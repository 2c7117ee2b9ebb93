/*
 * Reads an archive's directory once, at construction, and then opens entries by name. The scan
 * collects the entries, and the list is sorted by lookup name only after that, so indices from
 * findFile refer to the sorted order. Opening copies no file data; it returns a window onto the
 * shared archive file.
 */
#include "engine/io/CPakReader.h"

#include "engine/io/archiveUtil.h"

namespace viz
{
namespace io
{

namespace
{

// The header is a 4-byte tag, a 4-byte offset and a 4-byte length. An entry is a 56-byte name
// followed by two 4-byte numbers, 64 in all.
const u32 HeaderSize = 12;
const u32 EntrySize = 64;
const u32 NameSize = 56;

} // namespace

bool SPakFileEntry::operator<(const SPakFileEntry& other) const
{
    return archive::compareNames(LookupName.c_str(), other.LookupName.c_str()) < 0;
}

CPakReader::CPakReader(IReadFile* file, bool ignoreCase, bool ignorePaths)
    : File(file), IgnoreCase(ignoreCase), IgnorePaths(ignorePaths)
{
    if (!File)
        return;
    // This reference is held until the destructor drops it. With a null file the list just stays
    // empty.
    File->grab();
    scanLocalHeader();
    FileList.sort();
}

CPakReader::~CPakReader()
{
    if (File)
        File->drop();
}

bool CPakReader::scanLocalHeader()
{
    archive::Cursor in(File);
    u8 raw[HeaderSize] = {};
    File->read(raw, HeaderSize);
    for (u32 i = 0; i < 4; ++i)
        Header.Tag[i] = static_cast<c8>(raw[i]);
    Header.Offset = static_cast<s32>(archive::readLE32(raw + 4));
    Header.Length = archive::readLE32(raw + 8);
    if (Header.Tag[0] != 'P' && Header.Tag[1] != 'A')
        return false;

    // A directory that lies outside the file, or runs past its end, gives
    // only the entries the file holds.
    if (!in.seekTo(Header.Offset))
        return true;
    // The length counts bytes, so 200 gives 3 entries and the last 8 bytes are ignored.
    u32 count = Header.Length / EntrySize;
    if (count > in.left() / EntrySize)
        count = in.left() / EntrySize;

    for (u32 i = 0; i < count; ++i) {
        u8 record[EntrySize];
        if (!in.read(record, EntrySize))
            break;
        c8 name[NameSize + 1];
        for (u32 k = 0; k < NameSize; ++k)
            name[k] = static_cast<c8>(record[k]);
        // A stored name may fill all 56 bytes without a terminator, hence the extra byte.
        name[NameSize] = 0;

        SPakFileEntry entry;
        entry.StoredName = name;
        entry.Pos = static_cast<s32>(archive::readLE32(record + NameSize));
        entry.Length = static_cast<s32>(archive::readLE32(record + NameSize + 4));
        // Negative ranges, and ranges that leave the signed range of file
        // positions, are refused.
        if (entry.Pos < 0 || entry.Length < 0 ||
            static_cast<s64>(entry.Pos) + entry.Length > 0x7fffffff)
            continue;
        extractFilename(&entry);
        FileList.push_back(entry);
    }
    return true;
}

void CPakReader::extractFilename(SPakFileEntry* entry)
{
    archive::splitStoredName(entry->StoredName, entry->LookupName, entry->Path, IgnoreCase,
                             IgnorePaths);
}

s32 CPakReader::findFile(const c8* filename) const
{
    // Uses the flags that extractFilename used, so both names are treated under the same rules.
    return archive::findEntry(FileList, filename, IgnoreCase, IgnorePaths);
}

IReadFile* CPakReader::openFile(const c8* filename)
{
    const s32 index = findFile(filename);
    if (index == -1)
        return nullptr;
    const SPakFileEntry& entry = FileList[index];
    return archive::openWindow(File, entry.LookupName.c_str(), entry.Pos, entry.Length);
}

} // namespace io
} // namespace viz
