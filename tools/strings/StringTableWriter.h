#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools::strings
{

//! One sheet of the game's texts: its keys and, per key, the text in each
//! of the six languages (English, Japanese, German, French, Italian,
//! Spanish).
struct SStringTable
{
    std::vector<std::string> Keys;
    std::vector<std::array<std::string, 6>> Texts;
};

//! Writes a sheet's key index and its six string files, the formats the
//! game's string tables read.
//!
//! The table is UTF-8 text, one key a line: the key and the six texts in
//! language order, separated by tabs. Blank lines and lines starting with
//! "#" are skipped; in texts "\t", "\n" and "\\" stand for a tab, a line
//! feed and a backslash.
//!
//!     key<TAB>Play<TAB>プレイ<TAB>Spielen<TAB>Jouer<TAB>Gioca<TAB>Jugar
class StringTableWriter
{
public:
    //! False with a message naming the line when a line lacks texts, a key
    //! is empty or longer than 511 bytes, a text exceeds 65535 bytes or
    //! there are more than 65535 keys.
    static bool parse(const std::string& table, SStringTable& out, std::string& error);

    //! A file of records: the 16-bit count, then each record's 16-bit length
    //! and bytes, all little-endian.
    static std::vector<uint8_t> encode(const std::vector<std::string>& records);

    //! The index file's bytes and the string file's bytes of one language (0-5).
    static std::vector<uint8_t> indexFile(const SStringTable& table);
    static std::vector<uint8_t> stringFile(const SStringTable& table, int language);

    //! Writes "<sheet>.idx" and "<sheet>.english" ... "<sheet>.spanish"
    //! into the folder, which must exist; false with a message on failure.
    static bool writeSheet(const SStringTable& table, const std::string& folder,
                           const std::string& sheet, std::string& error);
};

} // namespace tools::strings
