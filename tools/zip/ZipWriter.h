#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tools::zip
{

std::vector<uint8_t> bytesOf(const std::string& text);

//! zlib's raw deflate (no header, 32 KiB window) of the bytes.
std::vector<uint8_t> rawDeflate(const std::vector<uint8_t>& data);
//! The same in zlib's stream form (header and checksum), as in compressed movies.
std::vector<uint8_t> zlibDeflate(const std::vector<uint8_t>& data);

//! A zip64 extra block (id 0x0001) holding the two 64-bit sizes of a local header.
std::vector<uint8_t> zip64ExtraBlock(uint64_t uncompressed, uint64_t compressed);

//! One local entry of a ZIP archive in the engine's form.
struct SZipEntry
{
    SZipEntry(std::string name, std::vector<uint8_t> data, uint16_t method = 0,
              bool descriptor = false)
        : Name(std::move(name)), Data(std::move(data)), Method(method), Descriptor(descriptor)
    {}

    std::string Name;
    std::vector<uint8_t> Data; // the entry's content, before compression
    uint16_t Method = 0;       // 0 stored, 8 raw-deflated; any other is written as stored
    bool Descriptor =
        false; // flag bit 3: zero sizes in the header, the real ones after the extra field
    std::vector<uint8_t> Extra;
    // Both header sizes written as the zip64 marker, the real ones in a zip64
    // block ahead of Extra.
    bool Zip64 = false;
    bool RawData = false; // Data written as it is, whatever the method
    // Written in place of the true sizes, for hostile archives.
    std::optional<uint32_t> CompressedSize;
    std::optional<uint32_t> UncompressedSize;
};

//! Builds the engine's ZIP form: a 25-byte prefix, then local entries, then
//! a central directory (which the reader must never need).
class ZipBuilder
{
public:
    static constexpr size_t PrefixSize = 25;

    ZipBuilder();
    ZipBuilder& prefix(std::vector<uint8_t> bytes);
    ZipBuilder& add(SZipEntry entry);
    ZipBuilder& stored(const std::string& name, const std::string& content);
    ZipBuilder& deflated(const std::string& name, const std::string& content);
    ZipBuilder& centralDirectory(bool on);

    std::vector<uint8_t> build() const;

private:
    std::vector<uint8_t> Prefix;
    std::vector<SZipEntry> Entries;
    bool Central = true;
};

} // namespace tools::zip
