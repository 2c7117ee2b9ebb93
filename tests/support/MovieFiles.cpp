/*
 * Serves files from memory to the movie player through its callbacks. The opener looks a path up
 * in a map and wraps a copy of the bytes in a bq_file, whose reads, seeks and close go to the
 * plain functions here. The map and the log are static and shared by all MovieFiles: creating one
 * empties both, and destroying one unregisters the opener and the log callback. Keep only one
 * alive at a time.
 */
#include "tests/support/MovieFiles.h"

#include <cstdio>
#include <cstring>

#include "swf/base/bq_file.h"
#include "swf/base/log.h"
#include "swf/movie/player.h"
#include "swf/text/glyph_provider.h"
#include "tests/support/ReadFile.h"

namespace test
{

namespace
{

struct Handle
{
    std::vector<uint8_t> Bytes;
    int Position = 0;
};

std::map<std::string, std::vector<uint8_t>>& files()
{
    static std::map<std::string, std::vector<uint8_t>> all;
    return all;
}

std::vector<std::string>& lines()
{
    static std::vector<std::string> recorded;
    return recorded;
}

void record(bool, const char* text)
{
    lines().push_back(text);
}

int readBytes(void* destination, int bytes, void* data)
{
    // Gives what is left when that is less than asked: at position 8 of 10 bytes, a request for 4
    // copies 2. At the end it returns 0.
    Handle* h = static_cast<Handle*>(data);
    const int left = static_cast<int>(h->Bytes.size()) - h->Position;
    const int n = bytes < left ? bytes : left;
    if (n <= 0)
        return 0;
    std::memcpy(destination, h->Bytes.data() + h->Position, static_cast<size_t>(n));
    h->Position += n;
    return n;
}

int writeBytes(const void*, int, void*)
{
    return 0;
}

int seek(int position, void* data)
{
    Handle* h = static_cast<Handle*>(data);
    // The position just past the last byte is allowed; a refused seek leaves the position
    // unchanged.
    if (position < 0 || position > static_cast<int>(h->Bytes.size()))
        return swfplayer::bq_file::SEEK_ERROR;
    h->Position = position;
    return 0;
}

int seekToEnd(void* data)
{
    Handle* h = static_cast<Handle*>(data);
    h->Position = static_cast<int>(h->Bytes.size());
    return 0;
}

int tell(const void* data)
{
    return static_cast<const Handle*>(data)->Position;
}

bool getEof(void* data)
{
    const Handle* h = static_cast<const Handle*>(data);
    // True as soon as the last byte has been read; no failed read is needed first.
    return h->Position >= static_cast<int>(h->Bytes.size());
}

int closeFile(void* data)
{
    delete static_cast<Handle*>(data);
    return 0;
}

} // namespace

MovieFiles::MovieFiles()
{
    files().clear();
    lines().clear();
    swfplayer::register_file_opener_callback(opener);
    swfplayer::register_log_callback(record);
}

MovieFiles::~MovieFiles()
{
    swfplayer::register_log_callback(nullptr);
    swfplayer::register_file_opener_callback(nullptr);
    files().clear();
}

void MovieFiles::add(const std::string& path, std::vector<uint8_t> bytes)
{
    files()[path] = std::move(bytes);
}

bool MovieFiles::useSans()
{
    static const char* const sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // This is the one-argument readBytes, not the file callback above.
    std::vector<uint8_t> font = readBytes(sans);
    if (font.empty())
        return false;
    useFont(sans, std::move(font));
    return true;
}

void MovieFiles::useFont(const std::string& path, std::vector<uint8_t> bytes)
{
    // The lambda captures nothing, so the path lives in a static; a later call also changes the
    // answer of a callback registered earlier.
    static std::string fontPath;
    fontPath = path;
    add(path, std::move(bytes));
    swfplayer::register_fontfile_callback([](const char*, bool, bool, char* out, int size) {
        std::snprintf(out, static_cast<size_t>(size), "%s", fontPath.c_str());
        return true;
    });
}

swfplayer::bq_file* MovieFiles::open(const std::vector<uint8_t>& bytes)
{
    // The handle holds its own copy, so replacing or clearing the stored file does not disturb one
    // already open.
    Handle* h = new Handle{bytes, 0};
    return new swfplayer::bq_file(h, readBytes, writeBytes, seek, seekToEnd, tell, getEof,
                                  closeFile);
}

swfplayer::bq_file* MovieFiles::opener(const char* path)
{
    auto it = files().find(path);
    if (it == files().end())
        return nullptr;
    return open(it->second);
}

const std::vector<std::string>& MovieFiles::log() const
{
    return lines();
}

int MovieFiles::logged(const std::string& line) const
{
    int n = 0;
    // Whole lines are compared, so part of a message does not count.
    for (const std::string& l : lines())
        n += l == line;
    return n;
}

void MovieFiles::clearLog()
{
    lines().clear();
}

} // namespace test
