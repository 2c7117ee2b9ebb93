/*
 * Collects entries and header overrides, and lays the archive out in build(), which leaves the
 * builder unchanged. The order of add() calls is the order of both the data and the directory.
 */
#include "tests/support/ArchiveBuilder.h"

#include "tests/support/ByteWriter.h"

namespace test
{

PakBuilder& PakBuilder::add(SPakEntry entry)
{
    Entries.push_back(std::move(entry));
    return *this;
}

PakBuilder& PakBuilder::add(const std::string& name, const std::string& content)
{
    return add(SPakEntry(name, bytesOf(content)));
}

PakBuilder& PakBuilder::tag(const std::string& fourBytes)
{
    Tag = fourBytes;
    return *this;
}

PakBuilder& PakBuilder::directoryOffset(int32_t offset)
{
    DirOffset = offset;
    return *this;
}

PakBuilder& PakBuilder::directoryLength(uint32_t length)
{
    DirLength = length;
    return *this;
}

std::vector<uint8_t> PakBuilder::build() const
{
    ByteWriter w;
    // The directory's offset and length are not known yet; zeros hold their places at 4 and 8
    // until the patches below.
    w.fixedText(Tag, 4).u32(0).u32(0);
    std::vector<int32_t> positions;
    for (const SPakEntry& e : Entries) {
        positions.push_back(static_cast<int32_t>(w.size()));
        w.bytes(e.Data);
    }
    const int32_t dirStart = static_cast<int32_t>(w.size());
    for (size_t i = 0; i < Entries.size(); ++i) {
        const SPakEntry& e = Entries[i];
        w.fixedText(e.Name, NameSize);
        // Overrides change just the written numbers, never the layout. A single 5-byte file lies
        // at 12, with the directory at 17 and a directory length of 64.
        w.s32(e.Position.value_or(positions[i]));
        w.s32(e.Length.value_or(static_cast<int32_t>(e.Data.size())));
    }
    w.patchU32(4, static_cast<uint32_t>(DirOffset.value_or(dirStart)));
    w.patchU32(8, DirLength.value_or(static_cast<uint32_t>(Entries.size() * EntrySize)));
    return w.take();
}

} // namespace test
