/*
 * Builds a whole archive in memory by checking, sorting by hash, packing and writing; packing
 * comes before the table because the offsets follow from the packed sizes.
 */
#include "tools/online/PakWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

#include "tools/swf/BitWriter.h"

namespace tools::online
{

uint32_t PakWriter::hash(const std::string& name)
{
    uint32_t h = 0;
    for (char c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '/')
            c = '\\';
        // The sum wraps at 32 bits. "ab" gives 97 × 31 + 98 = 3105; a byte from 0x80 on counts as
        // negative, 0xE4 as -28.
        h = h * 31u + static_cast<uint32_t>(static_cast<int>(static_cast<signed char>(c)));
    }
    return h;
}

bool PakWriter::build(std::vector<Record> records, int mode, std::vector<uint8_t>& out,
                      std::string& error)
{
    for (const Record& record : records) {
        if (record.first.size() > 127) {
            error = "resource name longer than 127 characters: " + record.first;
            return false;
        }
    }
    // Sorting also brings equal hashes side by side, which the check below needs. Names that
    // differ just in case or slashes collide there too.
    std::sort(records.begin(), records.end(),
              [](const Record& a, const Record& b) { return hash(a.first) < hash(b.first); });
    for (size_t i = 1; i < records.size(); ++i) {
        if (hash(records[i - 1].first) == hash(records[i].first)) {
            error = records[i - 1].first + " and " + records[i].first + " share a hash";
            return false;
        }
    }
    std::vector<std::vector<uint8_t>> stored;
    for (const Record& record : records) {
        std::vector<uint8_t> data = record.second;
        if (mode == 1) {
            uLongf size = compressBound(uLong(data.size()));
            data.resize(size);
            if (compress(data.data(), &size, record.second.data(), uLong(record.second.size())) !=
                Z_OK) {
                error = "cannot compress " + record.first;
                return false;
            }
            data.resize(size);
        }
        stored.push_back(std::move(data));
    }
    swf::BitWriter pak;
    pak.u32(uint32_t(records.size())).u32(uint32_t(mode));
    // Offsets count from the start of the archive: 8 bytes of header, then 8 for each entry and
    // the closing one, so with two records the data starts at 8 + 8 × 3 = 32.
    uint32_t offset = uint32_t(8 + 8 * (records.size() + 1));
    for (size_t i = 0; i < records.size(); ++i) {
        pak.u32(hash(records[i].first)).u32(offset);
        offset += uint32_t(4 + stored[i].size());
    }
    // The closing offset is the length of the whole archive.
    pak.u32(0).u32(offset);
    for (size_t i = 0; i < records.size(); ++i)
        pak.u32(uint32_t(records[i].second.size())).bytes(stored[i]);
    out = pak.take();
    return true;
}

} // namespace tools::online
