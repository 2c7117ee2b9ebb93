#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace swfplayer
{
class bq_file;
}

namespace test
{

//! Movie files in memory, served through the player's file opener while the
//! object lives; it also records the player's log.
class MovieFiles
{
public:
    MovieFiles();
    ~MovieFiles();
    MovieFiles(const MovieFiles&) = delete;
    MovieFiles& operator=(const MovieFiles&) = delete;

    void add(const std::string& path, std::vector<uint8_t> bytes);
    //! Serves DejaVu Sans from the system's fonts and maps every font name
    //! to it (until the font callback is registered anew); false when the
    //! font cannot be read.
    bool useSans();
    //! Serves the bytes as the file at path and maps every font name to it
    //! (until the font callback is registered anew).
    void useFont(const std::string& path, std::vector<uint8_t> bytes);
    //! A file that owns a copy of the bytes and frees them when closed.
    static swfplayer::bq_file* open(const std::vector<uint8_t>& bytes);

    //! Log lines since the last clear, errors and messages alike.
    const std::vector<std::string>& log() const;
    int logged(const std::string& line) const;
    void clearLog();

private:
    static swfplayer::bq_file* opener(const char* path);
};

} // namespace test
