/*
 * Opens, lists and compares files through stdio, dirent and stat. Each opening joins one of three
 * stored folders with a relative name and wraps the result in a heap-allocated stream, or answers
 * null when nothing opened. Wide names are first narrowed to ASCII and then take the same route. A
 * stream remembers whether it last read or wrote, because stdio needs a positioning call between
 * the two. Listing and time comparison use their paths as given, without joining a folder.
 */
#include "game/io/FileSystemIPhone.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"

namespace
{

const size_t PathSize = 255;

// Names are ASCII; any other character, or a name too long for the
// conversion buffer, yields no name.
bool narrow(const wchar_t* wide, char* out, size_t size)
{
    if (!wide)
        return false;
    size_t i = 0;
    for (; wide[i]; ++i) {
        // One place is kept for the terminator: with a size of 255, 254 characters pass and the
        // 255th is refused. wchar_t can be signed, hence the test below zero.
        if (i + 1 >= size || wide[i] < 0 || wide[i] > 0x7F)
            return false;
        out[i] = static_cast<char>(wide[i]);
    }
    out[i] = 0;
    return true;
}

void copyPath(char* out, const char* text)
{
    // Clearing first and copying at most 254 bytes leaves a terminator in place. Null gives an
    // empty path, and a longer one is cut without notice.
    std::memset(out, 0, PathSize);
    if (text)
        std::strncpy(out, text, PathSize - 1);
}

} // namespace

// FileSystemIPhone::_FileHandle

FileSystemIPhone::_FileHandle::_FileHandle(const char* directory, const char* name, bool write)
{
    char path[PathSize];
    if (joinContentPath(path, sizeof(path), directory, name)) {
        if (!write) {
            m_File = std::fopen(path, "rb");
            m_CanRead = true;
        } else {
            // Update mode keeps the existing content, so four bytes written at the start of a
            // ten-byte file leave the other six. Mode "wb" creates a missing file but would empty
            // an existing one, so it comes second, and the file is then reopened for both
            // directions.
            m_File = std::fopen(path, "r+b");
            if (!m_File) {
                if (FILE* created = std::fopen(path, "wb")) {
                    std::fclose(created);
                    m_File = std::fopen(path, "r+b");
                }
                gameDebug("Path is %s\n", path);
            }
            m_CanRead = true;
            m_CanWrite = true;
        }
    }
    if (!m_File)
        gameLog("error opening %s\n  at %s\n", name ? name : "(null)", directory);
}

FileSystemIPhone::_FileHandle::~_FileHandle()
{
    if (m_File)
        std::fclose(m_File);
}

unsigned long long FileSystemIPhone::_FileHandle::size() const
{
    if (!m_File)
        return 0;
    // The length is the position at the end; the old position is put back so that reading or
    // writing carries on where it was.
    const off_t at = ftello(m_File);
    fseeko(m_File, 0, SEEK_END);
    const off_t end = ftello(m_File);
    fseeko(m_File, at, SEEK_SET);
    return end < 0 ? 0 : static_cast<unsigned long long>(end);
}

void FileSystemIPhone::_FileHandle::switchTo(int direction)
{
    // Moving by zero bytes meets stdio's demand without changing the position; a run of reads or a
    // run of writes skips it.
    if (m_LastDirection != 0 && m_LastDirection != direction)
        fseeko(m_File, 0, SEEK_CUR);
    m_LastDirection = direction;
}

unsigned long long FileSystemIPhone::_FileHandle::read(unsigned char* buffer,
                                                       unsigned long long count)
{
    if (!m_CanRead || !m_File)
        return 0;
    switchTo(1);
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(count), m_File);
    // A read at the end of the file lands here too, so a loop that reads until 0 also logs.
    if (got == 0 && count != 0) {
        gameLog("unable to read %d bytes from file\n", static_cast<int>(count));
        return 0;
    }
    // Near the end of the file fewer bytes arrive; only those are reported.
    return got;
}

unsigned long long FileSystemIPhone::_FileHandle::write(unsigned char const* buffer,
                                                        unsigned long long count)
{
    if (!m_CanWrite || !m_File)
        return 0;
    switchTo(2);
    return std::fwrite(buffer, 1, static_cast<size_t>(count), m_File);
}

void FileSystemIPhone::_FileHandle::seek(unsigned long long position)
{
    if (!m_File)
        return;
    fseeko(m_File, static_cast<off_t>(position), SEEK_SET);
    // The seek is itself the positioning call, so the next access may go in either direction.
    m_LastDirection = 0;
}

unsigned long long FileSystemIPhone::_FileHandle::tell() const
{
    if (!m_File)
        return 0;
    const off_t at = ftello(m_File);
    return at < 0 ? 0 : static_cast<unsigned long long>(at);
}

// FileSystemIPhone

FileSystemIPhone::FileSystemIPhone()
{
    // The parts are joined without a separator, so g_SourcePath has to end in "/".
    const std::string resources = std::string(g_SourcePath) + "data2/";
    setPaths(g_SourcePath, resources.c_str(), getUserDataPath());
}

FileSystemIPhone::FileSystemIPhone(const char* root, const char* resources, const char* save)
{
    setPaths(root, resources, save);
}

void FileSystemIPhone::setPaths(const char* root, const char* resources, const char* save)
{
    copyPath(m_RootPath, root);
    copyPath(m_ResourcesPath, resources);
    copyPath(m_SavePath, save);
}

IFileStream* FileSystemIPhone::open(const char* directory, const char* name, bool write)
{
    _FileHandle* handle = new _FileHandle(directory, name, write);
    // An unopened handle is destroyed here, so callers test the pointer alone and are not handed a
    // stream without a file.
    if (!handle->isOpen()) {
        delete handle;
        return nullptr;
    }
    return handle;
}

void FileSystemIPhone::closeFile(IFileStream*& stream)
{
    if (!stream)
        return;
    delete stream;
    stream = nullptr;
}

IFileStream* FileSystemIPhone::openFile(char const* name)
{
    return open(m_RootPath, name, false);
}

IFileStream* FileSystemIPhone::openResource(char const* name)
{
    return open(m_ResourcesPath, name, false);
}

IFileStream* FileSystemIPhone::openSavefile(char const* name, bool write)
{
    return open(m_SavePath, name, write);
}

IFileStream* FileSystemIPhone::openFile(wchar_t const* name)
{
    char narrowName[PathSize];
    return narrow(name, narrowName, sizeof(narrowName)) ? openFile(narrowName) : nullptr;
}

IFileStream* FileSystemIPhone::openResource(wchar_t const* name)
{
    char narrowName[PathSize];
    return narrow(name, narrowName, sizeof(narrowName)) ? openResource(narrowName) : nullptr;
}

IFileStream* FileSystemIPhone::openSavefile(wchar_t const* name, bool write)
{
    char narrowName[PathSize];
    return narrow(name, narrowName, sizeof(narrowName)) ? openSavefile(narrowName, write) : nullptr;
}

std::vector<std::string> FileSystemIPhone::getFiles(char const* pattern) const
{
    std::vector<std::string> names;
    if (!pattern)
        return names;
    const std::string text(pattern);
    const size_t slash = text.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : text.substr(0, slash);
    const std::string last = slash == std::string::npos ? text : text.substr(slash + 1);
    const size_t dot = last.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : last.substr(dot + 1);

    DIR* dir = opendir(directory.c_str());
    if (!dir) {
        gameLog("cannot list %s: %s\n", directory.c_str(), std::strerror(errno));
        return names;
    }
    // A pattern without an extension matches nothing and gives an empty list.
    if (!extension.empty()) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            // The dot is not part of the comparison, so "dat" also takes "olddat". Names come
            // without their directory, in the order readdir gives them.
            if (name.size() >= extension.size() &&
                name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
                names.push_back(name);
        }
    }
    closedir(dir);
    return names;
}

std::vector<std::wstring> FileSystemIPhone::getFiles(wchar_t const* pattern) const
{
    std::vector<std::wstring> wide;
    char narrowPattern[2048];
    if (!narrow(pattern, narrowPattern, sizeof(narrowPattern)))
        return wide;
    for (const std::string& name : getFiles(narrowPattern))
        wide.emplace_back(name.begin(), name.end());
    return wide;
}

bool FileSystemIPhone::isFileNewerThan(char const* first, char const* second) const
{
    struct stat a, b;
    if (!first || !second || stat(first, &a) != 0 || stat(second, &b) != 0)
        return false;
    // Nanoseconds count only when the seconds are equal: 6 s and 100 ns is newer than 5 s and 900
    // ns. Equal times answer false.
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec)
        return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
    return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}
