/*
 * Turns the text of a description into lines of words and hands each directive line to the
 * caller's handler, stopping at the first line that breaks a limit or that the handler refuses.
 * Both readers run through the numbered one, which cuts the lines, skips blanks and comments,
 * splits the rest and puts the name and line number before the message. The word checks below hold
 * no state, so handlers may call them in any order.
 */
#include "tools/content/ManifestReader.h"

#include <cerrno>
#include <cstdlib>

namespace tools::content
{

namespace
{

//! Splits a line into words; false for an unclosed quote or too many words.
bool split(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    size_t i = 0;
    while (i < line.size()) {
        // A carriage return counts as a blank, so text with CRLF line ends gives the same words.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // Tested only once a further word begins, so blanks after the 16th word do no harm.
        if (words.size() == ManifestReader::MaxWords) {
            error = "more than 16 words";
            return false;
        }
        std::string word;
        // A quote opens a quoted word only where a word begins; inside a bare word it is an
        // ordinary character. An empty pair gives an empty word.
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                error = "unclosed quote";
                return false;
            }
            word = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const size_t end = line.find_first_of(" \t\r", i);
            word = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? line.size() : end;
        }
        words.push_back(word);
    }
    return true;
}

} // namespace

bool ManifestReader::read(const std::string& text, const std::string& name,
                          const LineHandler& handler, std::string& error)
{
    return read(
        text, name,
        [&](size_t, const std::vector<std::string>& words, std::string& message) {
            return handler(words, message);
        },
        error);
}

bool ManifestReader::read(const std::string& text, const std::string& name,
                          const NumberedLineHandler& handler, std::string& error)
{
    size_t start = 0;
    size_t lineNumber = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        ++lineNumber;
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        std::string message;
        std::vector<std::string> words;
        // Comments are skipped whole, whatever their words and quotes.
        const size_t first = line.find_first_not_of(" \t\r");
        const bool comment = first != std::string::npos && line[first] == '#';
        // Blank and comment lines count towards both limits too, as these tests come before they
        // are skipped.
        if (lineNumber > MaxLines)
            message = "more than 4096 lines";
        else if (line.size() > MaxLineLength)
            message = "line longer than 1024 bytes";
        else if (comment)
            continue;
        else if (!split(line, words, message))
            ;
        else if (words.empty() || words[0][0] == '#')
            continue;
        else if (handler(lineNumber, words, message))
            continue;
        error = name + ":" + std::to_string(lineNumber) + ": " + message;
        return false;
    }
    return true;
}

bool ManifestReader::number(const std::string& word, long low, long high, long& out)
{
    if (word.empty() || word.size() > 12)
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, hence the reset. A rest after the digits,
    // as in "12px", is refused, and out keeps its old value on failure.
    errno = 0;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool ManifestReader::plainName(const std::string& word)
{
    if (word.empty() || word.size() > 64 || word == "." || word == "..")
        return false;
    for (char c : word) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

bool ManifestReader::plainPath(const std::string& path)
{
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        // Without a further slash the count runs to the end, so the last name is checked too. An
        // empty name, as in "a//b" or "a/", is refused.
        if (!plainName(path.substr(start, slash - start)))
            return false;
        if (slash == std::string::npos)
            return path.size() <= 200;
        start = slash + 1;
    }
}

} // namespace tools::content
