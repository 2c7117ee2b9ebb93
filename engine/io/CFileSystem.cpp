/*
 * Opens files by name from mounted archives or the disk, and builds readers, writers, listings and
 * attribute sets on top of that. Lookups go through the ZIP, PAK and folder lists in that order,
 * each in order of mounting, before the disk is tried. Objects are reference counted: the mount
 * lists hold one reference to each archive reader until destruction, and a method that opens a
 * file just to hand it on drops its own reference afterwards. Path questions and the working
 * directory go to the operating system, so they concern the whole process.
 */
#include "engine/io/CFileSystem.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

#include "engine/VizMemory.h"
#include "engine/io/CAttributes.h"
#include "engine/io/CFileList.h"
#include "engine/io/CPakReader.h"
#include "engine/io/CUnZipReader.h"
#include "engine/io/CXMLWriter.h"
#include "engine/io/CZipReader.h"
#include "engine/io/IWriteFile.h"

namespace viz
{
namespace io
{

c8 CFileSystem::WorkingDirectory[1024];

namespace
{

s32 lastSeparator(const core::stringc& name)
{
    // Both kinds of slash count, and the later one wins; the result is -1 when the name has
    // neither.
    const s32 slash = name.findLast('/');
    const s32 backslash = name.findLast('\\');
    return slash > backslash ? slash : backslash;
}

} // namespace

CFileSystem::CFileSystem()
{}

CFileSystem::~CFileSystem()
{
    // Gives back the reference that each mount list has held since the archive was added.
    for (u32 i = 0; i < ZipFileSystems.size(); ++i)
        ZipFileSystems[i]->drop();
    for (u32 i = 0; i < PakFileSystems.size(); ++i)
        PakFileSystems[i]->drop();
    for (u32 i = 0; i < UnZipFileSystems.size(); ++i)
        UnZipFileSystems[i]->drop();
}

FILE* CFileSystem::open(const c8* filename, const c8* mode)
{
    return std::fopen(filename, mode);
}

IReadFile* CFileSystem::createAndOpenFile(const c8* filename)
{
    // The first archive that can open the name wins, so a mounted file hides a disk file of the
    // same name, and an earlier mount hides a later one of its kind.
    for (u32 i = 0; i < ZipFileSystems.size(); ++i)
        if (IReadFile* file = ZipFileSystems[i]->openFile(filename))
            return file;
    for (u32 i = 0; i < PakFileSystems.size(); ++i)
        if (IReadFile* file = PakFileSystems[i]->openFile(filename))
            return file;
    for (u32 i = 0; i < UnZipFileSystems.size(); ++i)
        if (IReadFile* file = UnZipFileSystems[i]->openFile(filename))
            return file;
    return createReadFile(filename);
}

IReadFile* CFileSystem::createMemoryReadFile(void* memory, s32 len, const c8* fileName,
                                             bool deleteMemoryWhenDropped)
{
    if (!memory)
        return nullptr;
    return io::createMemoryReadFile(memory, len, fileName, deleteMemoryWhenDropped);
}

IWriteFile* CFileSystem::createAndWriteFile(const c8* filename, bool append)
{
    return createWriteFile(filename, append);
}

bool CFileSystem::addZipFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths)
{
    // The archive is itself looked up through the mounts, so a ZIP lying inside a mounted archive
    // can be mounted too.
    IReadFile* file = createAndOpenFile(filename);
    if (!file)
        return false;
    ZipFileSystems.push_back(VIZ_NEW CZipReader(file, ignoreCase, ignorePaths));
    // Releases just the reference taken by opening; the archive reader needs its own for as long
    // as it reads from the file.
    file->drop();
    return true;
}

bool CFileSystem::addFolderFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths)
{
    // Nothing is opened or checked here, so the result is true whatever the folder name. The
    // reader is handed this file system to work with.
    UnZipFileSystems.push_back(VIZ_NEW CUnZipReader(this, filename, ignoreCase, ignorePaths));
    return true;
}

bool CFileSystem::addPakFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths)
{
    // As with a ZIP, a failed open leaves the mount list unchanged and gives false.
    IReadFile* file = createAndOpenFile(filename);
    if (!file)
        return false;
    PakFileSystems.push_back(VIZ_NEW CPakReader(file, ignoreCase, ignorePaths));
    file->drop();
    return true;
}

const c8* CFileSystem::getWorkingDirectory()
{
    // A directory longer than the buffer gives the empty text, never
    // whatever the failed call left behind.
    if (!getcwd(WorkingDirectory, sizeof(WorkingDirectory)))
        WorkingDirectory[0] = 0;
    // The text lies in the shared static buffer, so the next call overwrites it; copy it to keep
    // it.
    return WorkingDirectory;
}

bool CFileSystem::changeWorkingDirectoryTo(const c8* newDirectory)
{
    // chdir acts on the whole process: relative disk names used afterwards, by any file system
    // object, resolve against the new directory.
    return newDirectory && chdir(newDirectory) == 0;
}

core::stringc CFileSystem::getAbsolutePath(const core::stringc& filename) const
{
    // realpath may write up to PATH_MAX bytes, which is 4096 on Linux, so the buffer must not
    // shrink. It resolves links and fails when a part of the path does not exist; the name then
    // comes back unchanged.
    c8 resolved[4096];
    if (!realpath(filename.c_str(), resolved))
        return filename;
    return core::stringc(resolved);
}

core::stringc CFileSystem::getFileDir(const core::stringc& filename) const
{
    // "a/b.txt" has its separator at 1 and gives "a", without the slash; a name with no separator
    // gives ".".
    const s32 sep = lastSeparator(filename);
    if (sep < 0)
        return core::stringc(".");
    return filename.subString(0, sep);
}

core::stringc CFileSystem::getFileBasename(const core::stringc& filename, bool keepExtension) const
{
    const s32 len = static_cast<s32>(filename.size());
    const s32 sep = lastSeparator(filename);
    // Only a dot after the last separator starts an extension.
    s32 ext = 0;
    if (!keepExtension) {
        const s32 dot = filename.findLast('.');
        // With no separator sep is -1, so a dot at any place counts. In "dir.x/file" the dot at 3
        // lies before the separator at 5, and nothing is cut.
        if (dot > sep)
            ext = len - dot;
    }
    // For "dir.x/file.tar.gz" the length is 17, the separator is at 5 and the last dot at 14, so
    // ext is 3 and the 8 characters "file.tar" remain.
    if (sep >= 0)
        return filename.subString(sep + 1, len - sep - 1 - ext);
    if (ext > 0)
        return filename.subString(0, len - ext);
    return filename;
}

IFileList* CFileSystem::createFileList()
{
    // Each call reads the directory anew; a list made earlier does not follow later changes.
    return VIZ_NEW CFileList();
}

bool CFileSystem::existFile(const c8* filename)
{
    // Searches in the same order as createAndOpenFile, but asks the archives for an index and
    // opens nothing in them.
    for (u32 i = 0; i < ZipFileSystems.size(); ++i)
        if (ZipFileSystems[i]->findFile(filename) != -1)
            return true;
    for (u32 i = 0; i < PakFileSystems.size(); ++i)
        if (PakFileSystems[i]->findFile(filename) != -1)
            return true;
    for (u32 i = 0; i < UnZipFileSystems.size(); ++i)
        if (UnZipFileSystems[i]->findFile(filename) != -1)
            return true;
    if (!filename)
        return false;
    // Existence on disk is tested by opening for reading, so a file that may not be read counts as
    // missing.
    FILE* file = open(filename, "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

bool CFileSystem::existFile(const core::stringc& filename)
{
    return existFile(filename.c_str());
}

IXMLReader* CFileSystem::createXMLReader(const c8* filename)
{
    IReadFile* file = createAndOpenFile(filename);
    if (!file)
        return nullptr;
    IXMLReader* reader = createIXMLReader(file);
    // The reader was given the file above, so this drops only the reference from opening; the
    // reader has to keep its own if it reads later.
    file->drop();
    return reader;
}

IXMLReader* CFileSystem::createXMLReader(IReadFile* file)
{
    return file ? createIXMLReader(file) : nullptr;
}

IXMLReaderUTF8* CFileSystem::createXMLReaderUTF8(const c8* filename)
{
    // The name is searched in the mounts first, so XML inside an archive is found just like a disk
    // file.
    IReadFile* file = createAndOpenFile(filename);
    if (!file)
        return nullptr;
    IXMLReaderUTF8* reader = createIXMLReaderUTF8(file);
    file->drop();
    return reader;
}

IXMLReaderUTF8* CFileSystem::createXMLReaderUTF8(IReadFile* file)
{
    return file ? createIXMLReaderUTF8(file) : nullptr;
}

IXMLWriter* CFileSystem::createXMLWriter(const c8* filename)
{
    // Append is off, since an XML document has to begin at the start of its file.
    IWriteFile* file = createAndWriteFile(filename, false);
    if (!file)
        return nullptr;
    IXMLWriter* writer = createXMLWriter(file);
    file->drop();
    return writer;
}

IXMLWriter* CFileSystem::createXMLWriter(IWriteFile* file)
{
    return VIZ_NEW CXMLWriter(file);
}

IAttributes* CFileSystem::createEmptyAttributes(video::IVideoDriver* driver)
{
    return VIZ_NEW CAttributes(driver);
}

} // namespace io
} // namespace viz
