/*
 * Turns a tab-separated table of keys and texts into the binary files of one sheet. Parsing fills
 * parallel lists, where the key at an index belongs to the row of six texts at the same index.
 * Writing encodes the keys into one file and each language's column into a file of its own, all in
 * table order, so a record's position is what ties a text to its key. Parsing also enforces the
 * size limits that the two-byte fields of the encoding rely on.
 */
#include "tools/strings/StringTableWriter.h"

#include <fstream>

namespace tools::strings
{

namespace
{

// In the order of the table's text columns: the index picks both the column and the file
// extension.
const char* const Suffixes[6] = {"english", "japanese", "german", "french", "italian", "spanish"};

// Empty fields are kept, so a key followed by six tabs still gives seven fields.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// Runs after the split, so an escaped tab never separates fields. Any other escaped character
// stands for itself, and a lone backslash at the end stays.
std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream failed, so this catches it too.
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace

bool StringTableWriter::parse(const std::string& table, SStringTable& out, std::string& error)
{
    out = SStringTable();
    size_t start = 0;
    int lineNumber = 0;
    while (start < table.size()) {
        size_t end = table.find('\n', start);
        if (end == std::string::npos)
            end = table.size();
        std::string line = table.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines and comments are skipped, so errors name the line as an
        // editor shows it.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> fields = splitTabs(line);
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (fields.size() != 7) {
            error = where + "a key and six texts expected";
            return false;
        }
        if (fields[0].empty() || fields[0].size() > 511) {
            error = where + "keys hold 1 to 511 bytes";
            return false;
        }
        std::array<std::string, 6> texts;
        for (int i = 0; i < 6; ++i) {
            texts[i] = unescape(fields[i + 1]);
            // Measured after unescaping, as these are the bytes that get encoded.
            if (texts[i].size() > 65535) {
                error = where + "texts hold at most 65535 bytes";
                return false;
            }
        }
        out.Keys.push_back(fields[0]);
        out.Texts.push_back(texts);
    }
    if (out.Keys.size() > 65535) {
        error = "a sheet holds at most 65535 keys";
        return false;
    }
    return true;
}

// Little-endian: a count, then each record's length and bytes without a terminator. The single
// record "ab" gives 01 00 02 00 61 62.
std::vector<uint8_t> StringTableWriter::encode(const std::vector<std::string>& records)
{
    std::vector<uint8_t> bytes;
    auto u16 = [&bytes](size_t v) {
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    };
    u16(records.size());
    for (const std::string& record : records) {
        u16(record.size());
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

std::vector<uint8_t> StringTableWriter::indexFile(const SStringTable& table)
{
    return encode(table.Keys);
}

std::vector<uint8_t> StringTableWriter::stringFile(const SStringTable& table, int language)
{
    std::vector<std::string> texts;
    for (const auto& row : table.Texts)
        texts.push_back(row[language]);
    return encode(texts);
}

// Stops at the first failure, leaving the files already written in place.
bool StringTableWriter::writeSheet(const SStringTable& table, const std::string& folder,
                                   const std::string& sheet, std::string& error)
{
    const std::string base = folder + "/" + sheet;
    if (!writeFile(base + ".idx", indexFile(table), error))
        return false;
    for (int language = 0; language < 6; ++language) {
        if (!writeFile(base + "." + Suffixes[language], stringFile(table, language), error))
            return false;
    }
    return true;
}

} // namespace tools::strings
