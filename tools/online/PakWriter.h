#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tools::online
{

//! Writes the online section's ".pak" archives: a record count, the storage
//! mode (0 stored, 1 zlib), the table of name hashes and offsets sorted by
//! hash with a closing entry, then each record's unpacked size and data.
class PakWriter
{
public:
    typedef std::pair<std::string, std::vector<uint8_t>> Record;

    //! The hash the section looks names up by: lower-cased, '/' as '\',
    //! hash × 31 + c over the characters as signed bytes.
    static uint32_t hash(const std::string& name);
    //! False with a message when two names share a hash or a name is longer
    //! than 127 characters.
    static bool build(std::vector<Record> records, int mode, std::vector<uint8_t>& out,
                      std::string& error);
};

} // namespace tools::online
