/*
 * Builds ZIP archives in memory, with zlib doing the compression. Entries are collected in call
 * order and nothing is encoded until build(), which writes the prefix, the local entries and, if
 * enabled, the central directory with its end record. As build() changes no member, it can be
 * called repeatedly, with more entries added between calls.
 */
#include "tools/zip/ZipWriter.h"

#include <zlib.h>

#include <cstdlib>

#include "tools/swf/BitWriter.h"

namespace tools::zip
{

std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

namespace
{

// The sign of windowBits picks the format: negative gives bare deflate data, positive adds the
// zlib header and checksum. Any zlib failure aborts the program.
std::vector<uint8_t> deflateWith(const std::vector<uint8_t>& data, int windowBits)
{
    z_stream stream = {};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        std::abort();
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH can complete the
    // stream; the buffer is then cut to the bytes produced.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        std::abort();
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

std::vector<uint8_t> rawDeflate(const std::vector<uint8_t>& data)
{
    return deflateWith(data, -15);
}

std::vector<uint8_t> zlibDeflate(const std::vector<uint8_t>& data)
{
    return deflateWith(data, 15);
}

std::vector<uint8_t> zip64ExtraBlock(uint64_t uncompressed, uint64_t compressed)
{
    swf::BitWriter w;
    // The 16 counts the payload after this 4-byte header: two 8-byte sizes, uncompressed first,
    // each written low word then high word.
    w.u16(0x0001).u16(16);
    w.u32(static_cast<uint32_t>(uncompressed)).u32(static_cast<uint32_t>(uncompressed >> 32));
    w.u32(static_cast<uint32_t>(compressed)).u32(static_cast<uint32_t>(compressed >> 32));
    return w.take();
}

ZipBuilder::ZipBuilder() : Prefix(bytesOf("cookgame data archive v01"))
{
    // The text is already 25 bytes long; resizing keeps the length fixed should the text change.
    Prefix.resize(PrefixSize);
}

ZipBuilder& ZipBuilder::prefix(std::vector<uint8_t> bytes)
{
    // Any length is accepted, and the entry offsets shift with it.
    Prefix = std::move(bytes);
    return *this;
}

ZipBuilder& ZipBuilder::add(SZipEntry entry)
{
    Entries.push_back(std::move(entry));
    return *this;
}

ZipBuilder& ZipBuilder::stored(const std::string& name, const std::string& content)
{
    return add(SZipEntry(name, bytesOf(content)));
}

ZipBuilder& ZipBuilder::deflated(const std::string& name, const std::string& content)
{
    return add(SZipEntry(name, bytesOf(content), 8));
}

ZipBuilder& ZipBuilder::centralDirectory(bool on)
{
    Central = on;
    return *this;
}

std::vector<uint8_t> ZipBuilder::build() const
{
    swf::BitWriter w; // every ZIP field is little-endian, as its aligned values are
    w.bytes(Prefix);
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> crcs;
    std::vector<std::vector<uint8_t>> payloads;
    for (const SZipEntry& e : Entries) {
        std::vector<uint8_t> payload = e.Method == 8 && !e.RawData ? rawDeflate(e.Data) : e.Data;
        // Taken over Data before compression; with RawData that means the bytes exactly as given.
        const uint32_t crc =
            static_cast<uint32_t>(crc32(0, e.Data.data(), static_cast<uInt>(e.Data.size())));
        uint32_t csize = e.CompressedSize.value_or(static_cast<uint32_t>(payload.size()));
        uint32_t usize = e.UncompressedSize.value_or(static_cast<uint32_t>(e.Data.size()));
        std::vector<uint8_t> extra = e.Extra;
        // The block must be built before the sizes are overwritten by the marker, and it carries
        // any overridden sizes.
        if (e.Zip64) {
            extra = zip64ExtraBlock(usize, csize);
            extra.insert(extra.end(), e.Extra.begin(), e.Extra.end());
            csize = usize = 0xFFFFFFFFu;
        }
        // Counted from the start of the output, prefix included. With the default prefix the first
        // entry is at 25; if it is stored with a 1-byte name and 5 bytes of data, the next is at
        // 25+30+1+5 = 61.
        offsets.push_back(static_cast<uint32_t>(w.size()));
        w.u32(0x04034b50).u16(20).u16(e.Descriptor ? 0x0008 : 0).u16(e.Method);
        w.u16(0x6000).u16(0x3a21); // 12:00, 2009-01-01
        if (e.Descriptor)
            w.u32(0).u32(0).u32(0);
        else
            w.u32(crc).u32(csize).u32(usize);
        w.u16(static_cast<uint16_t>(e.Name.size())).u16(static_cast<uint16_t>(extra.size()));
        w.bytes(e.Name).bytes(extra);
        // In this form the checksum and sizes come ahead of the payload, not behind it.
        if (e.Descriptor)
            w.u32(crc).u32(csize).u32(usize);
        w.bytes(payload);
        crcs.push_back(crc);
        payloads.push_back(std::move(payload));
    }
    // Without the directory the end record is left out too.
    if (!Central)
        return w.take();

    const uint32_t centralStart = static_cast<uint32_t>(w.size());
    for (size_t i = 0; i < Entries.size(); ++i) {
        const SZipEntry& e = Entries[i];
        w.u32(0x02014b50).u16(20).u16(20).u16(e.Descriptor ? 0x0008 : 0).u16(e.Method);
        w.u16(0x6000).u16(0x3a21).u32(crcs[i]);
        // These are the actual lengths, whatever sizes the entry overrides in its local header.
        w.u32(static_cast<uint32_t>(payloads[i].size())).u32(static_cast<uint32_t>(e.Data.size()));
        // The extra length is zero because Extra and the zip64 block appear only in the local
        // header.
        w.u16(static_cast<uint16_t>(e.Name.size())).u16(0).u16(0).u16(0).u16(0).u32(0);
        w.u32(offsets[i]).bytes(e.Name);
    }
    // Measured before the end record is appended, which must not count towards it.
    const uint32_t centralSize = static_cast<uint32_t>(w.size()) - centralStart;
    w.u32(0x06054b50).u16(0).u16(0);
    w.u16(static_cast<uint16_t>(Entries.size())).u16(static_cast<uint16_t>(Entries.size()));
    w.u32(centralSize).u32(centralStart).u16(0);
    return w.take();
}

} // namespace tools::zip
