/*
 * Takes a listing of the process's working directory once, in the constructor, and answers later
 * queries from that stored copy. The constructor finds the path, reads the entries and sorts them;
 * full names are put together on first request. Indices refer to the sorted order, and an index
 * past the end gives null or false.
 */
#include "engine/io/CFileList.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/VizMemory.h"

namespace viz
{
namespace io
{

namespace
{

s8 foldLetter(c8 c)
{
    // The result is signed, so bytes above 127 count as negative and sort before the ASCII
    // characters.
    return static_cast<s8>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

} // namespace

// Directories first; then names as signed characters with A-Z folded, a
// prefix before the longer name.
bool CFileList::SFileListEntry::operator<(const SFileListEntry& other) const
{
    if (IsDirectory != other.IsDirectory)
        return IsDirectory;
    const c8* a = Name.c_str();
    const c8* b = other.Name.c_str();
    for (;; ++a, ++b) {
        const s8 ca = foldLetter(*a);
        const s8 cb = foldLetter(*b);
        // Equal names reach the shared terminator and give false, as a sort order requires. For
        // "ab" and "abc" the third step compares 0 with 'c' and gives true.
        if (ca != cb || ca == 0)
            return ca < cb;
    }
}

CFileList::CFileList()
{
    // Added before anything can fail, so the early returns below still leave this entry in the
    // list.
    SFileListEntry parent;
    parent.Name = "..";
    parent.IsDirectory = true;
    Files.push_back(parent);

    // The buffer doubles from 256 characters, eight attempts in all; when
    // every attempt fails the listing holds only "..".
    bool haveDirectory = false;
    for (u32 size = 256, attempt = 0; attempt < 8 && !haveDirectory; ++attempt, size *= 2) {
        c8* buffer = new (EMH_DEFAULT) c8[size];
        if (!buffer)
            break;
        // getcwd returns null when the path does not fit, which leads to the next, doubled size;
        // the last attempt has 32768 characters.
        if (getcwd(buffer, size)) {
            Path = buffer;
            haveDirectory = true;
        }
        delete[] buffer;
    }
    if (!haveDirectory)
        return;

    DIR* dir = opendir(Path.c_str());
    if (!dir)
        return;
    while (const dirent* found = readdir(dir)) {
        const core::stringc name(found->d_name);
        if (name == "." || name == "..")
            continue;
        SFileListEntry entry;
        entry.Name = name;
        struct stat status;
        // The bare name resolves because the directory being read is the working directory. stat
        // follows links, so a link to a directory counts as a directory; if it fails, as for a
        // dangling link, the type from the directory entry decides.
        if (stat(found->d_name, &status) == 0)
            entry.IsDirectory = S_ISDIR(status.st_mode);
        else
            entry.IsDirectory = found->d_type == DT_DIR;
        Files.push_back(entry);
    }
    closedir(dir);
    Files.sort();
}

u32 CFileList::getFileCount() const
{
    return Files.size();
}

const c8* CFileList::getFileName(u32 index) const
{
    return index < Files.size() ? Files[index].Name.c_str() : nullptr;
}

const c8* CFileList::getFullFileName(u32 index)
{
    if (index >= Files.size())
        return nullptr;
    SFileListEntry& entry = Files[index];
    // An entry starts with an empty full name, which is shorter than its name; once built it is at
    // least as long, so later calls reuse it.
    if (entry.FullName.size() < entry.Name.size()) {
        entry.FullName = Path;
        // A root such as "/" already ends in its separator.
        if (Path.size() > 3)
            entry.FullName.append('/');
        entry.FullName.append(entry.Name);
    }
    return entry.FullName.c_str();
}

bool CFileList::isDirectory(u32 index) const
{
    return index < Files.size() && Files[index].IsDirectory;
}

} // namespace io
} // namespace viz
