#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/zip/ZipWriter.h"

namespace test
{

// The ZIP writer lives with the content tools, which write the game's archives.
using tools::zip::bytesOf;
using tools::zip::rawDeflate;
using tools::zip::SZipEntry;
using tools::zip::zip64ExtraBlock;
using tools::zip::ZipBuilder;
using tools::zip::zlibDeflate;

//! One directory entry of a PAK archive; the data is placed by the builder
//! unless a position is given.
struct SPakEntry
{
    SPakEntry(std::string name, std::vector<uint8_t> data,
              std::optional<int32_t> position = std::nullopt,
              std::optional<int32_t> length = std::nullopt)
        : Name(std::move(name)), Data(std::move(data)), Position(position), Length(length)
    {}

    std::string Name; // cut or zero-padded to 56 bytes
    std::vector<uint8_t> Data;
    std::optional<int32_t> Position;
    std::optional<int32_t> Length;
};

//! Builds a PAK archive: 12-byte header, the files' data, then the directory.
class PakBuilder
{
public:
    static constexpr size_t HeaderSize = 12;
    static constexpr size_t EntrySize = 64;
    static constexpr size_t NameSize = 56;

    PakBuilder& add(SPakEntry entry);
    PakBuilder& add(const std::string& name, const std::string& content);
    PakBuilder& tag(const std::string& fourBytes);
    //! Written in place of the directory's true offset or length.
    PakBuilder& directoryOffset(int32_t offset);
    PakBuilder& directoryLength(uint32_t length);

    std::vector<uint8_t> build() const;

private:
    std::string Tag = "PACK";
    std::vector<SPakEntry> Entries;
    std::optional<int32_t> DirOffset;
    std::optional<uint32_t> DirLength;
};

} // namespace test
