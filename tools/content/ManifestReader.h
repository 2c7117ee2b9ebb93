#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tools::content
{

//! The one reader of the content's text descriptions: one directive a line,
//! words separated by blanks, a word with blanks written in double quotes
//! (no escapes). Blank lines and lines starting with "#" are skipped.
class ManifestReader
{
public:
    static const size_t MaxLineLength = 1024;
    static const size_t MaxWords = 16;
    static const size_t MaxLines = 4096;

    //! Called with the 1-based line number and the line's words; false (with
    //! a message) stops the reading.
    typedef std::function<bool(const std::vector<std::string>& words, std::string& error)>
        LineHandler;
    //! The same, also given the line's 1-based number.
    typedef std::function<bool(size_t line, const std::vector<std::string>& words,
                               std::string& error)>
        NumberedLineHandler;

    //! False with "<name>:<line>: <message>" in error for a line that is too
    //! long, has too many words, an unclosed quote or that the handler refuses.
    static bool read(const std::string& text, const std::string& name, const LineHandler& handler,
                     std::string& error);
    static bool read(const std::string& text, const std::string& name,
                     const NumberedLineHandler& handler, std::string& error);

    //! A whole number within [low, high]; false otherwise.
    static bool number(const std::string& word, long low, long high, long& out);
    //! Letters, digits, "_", "-" and "." only, not empty, at most 64
    //! characters and never "." or "..": safe as a file or clip name.
    static bool plainName(const std::string& word);
    //! Plain names joined by "/", at most 200 characters: safe as a path
    //! below a folder.
    static bool plainPath(const std::string& path);
};

} // namespace tools::content
