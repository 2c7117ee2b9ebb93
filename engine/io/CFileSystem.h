#pragma once

#include <cstdio>

#include "engine/core/vizArray.h"
#include "engine/io/IFileSystem.h"

namespace viz
{
namespace io
{

class CZipReader;
class CPakReader;
class CUnZipReader;

//! The virtual file system over mounted ZIP, PAK and folder archives and
//! the disk. It keeps no working directory of its own: it uses the process's.
class CFileSystem : public IFileSystem
{
public:
    CFileSystem();
    ~CFileSystem() override;

    IReadFile* createAndOpenFile(const c8* filename) override;
    IReadFile* createMemoryReadFile(void* memory, s32 len, const c8* fileName,
                                    bool deleteMemoryWhenDropped) override;
    IWriteFile* createAndWriteFile(const c8* filename, bool append) override;

    bool addZipFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths) override;
    bool addFolderFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths) override;
    bool addPakFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths) override;

    const c8* getWorkingDirectory() override;
    bool changeWorkingDirectoryTo(const c8* newDirectory) override;
    core::stringc getAbsolutePath(const core::stringc& filename) const override;
    core::stringc getFileDir(const core::stringc& filename) const override;
    core::stringc getFileBasename(const core::stringc& filename, bool keepExtension) const override;
    IFileList* createFileList() override;

    bool existFile(const c8* filename) override;
    bool existFile(const core::stringc& filename) override;

    IXMLReader* createXMLReader(const c8* filename) override;
    IXMLReader* createXMLReader(IReadFile* file) override;
    IXMLReaderUTF8* createXMLReaderUTF8(const c8* filename) override;
    IXMLReaderUTF8* createXMLReaderUTF8(IReadFile* file) override;
    IXMLWriter* createXMLWriter(const c8* filename) override;
    IXMLWriter* createXMLWriter(IWriteFile* file) override;

    IAttributes* createEmptyAttributes(video::IVideoDriver* driver) override;

    //! The plain standard-library open through which every disk file opens.
    static FILE* open(const c8* filename, const c8* mode);

    //! Filled by every getWorkingDirectory, shared by all file systems.
    static c8 WorkingDirectory[1024];

private:
    core::array<CZipReader*> ZipFileSystems;
    core::array<CPakReader*> PakFileSystems;
    core::array<CUnZipReader*> UnZipFileSystems;
};

} // namespace io
} // namespace viz
