#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/vizString.h"
#include "engine/io/IVizXMLReader.h"
#include "engine/io/IXMLWriter.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace io
{

class IReadFile;
class IWriteFile;
class IFileList;
class IAttributes;

//! The engine's virtual file system: names resolve through the mounted ZIP
//! archives in mount order, then PAK archives, then folders, then the disk.
class IFileSystem : public virtual IReferenceCounted
{
public:
    //! The first archive that has the name wins; the disk is tried last.
    virtual IReadFile* createAndOpenFile(const c8* filename) = 0;
    //! Null when memory is null.
    virtual IReadFile* createMemoryReadFile(void* memory, s32 len, const c8* fileName,
                                            bool deleteMemoryWhenDropped) = 0;
    virtual IWriteFile* createAndWriteFile(const c8* filename, bool append) = 0;

    //! False only when the archive file does not open; any file that opens
    //! mounts, a file that is not an archive with no entries.
    virtual bool addZipFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths) = 0;
    virtual bool addFolderFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths) = 0;
    virtual bool addPakFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths) = 0;

    //! The process's working directory in a buffer shared by every call;
    //! empty when it cannot be read.
    virtual const c8* getWorkingDirectory() = 0;
    virtual bool changeWorkingDirectoryTo(const c8* newDirectory) = 0;
    //! The resolved real path, or the name unchanged when it does not resolve.
    virtual core::stringc getAbsolutePath(const core::stringc& filename) const = 0;
    //! Everything before the last separator; "." when there is none.
    virtual core::stringc getFileDir(const core::stringc& filename) const = 0;
    //! The name after the last separator, with or without its extension.
    virtual core::stringc getFileBasename(const core::stringc& filename,
                                          bool keepExtension) const = 0;
    //! A snapshot of the working directory; never null.
    virtual IFileList* createFileList() = 0;

    virtual bool existFile(const c8* filename) = 0;
    virtual bool existFile(const core::stringc& filename) = 0;

    //! Null when the file does not open (or is null).
    virtual IXMLReader* createXMLReader(const c8* filename) = 0;
    virtual IXMLReader* createXMLReader(IReadFile* file) = 0;
    virtual IXMLReaderUTF8* createXMLReaderUTF8(const c8* filename) = 0;
    virtual IXMLReaderUTF8* createXMLReaderUTF8(IReadFile* file) = 0;
    //! Null when the file cannot be created.
    virtual IXMLWriter* createXMLWriter(const c8* filename) = 0;
    //! A writer also for a null file.
    virtual IXMLWriter* createXMLWriter(IWriteFile* file) = 0;

    //! A new empty attribute list bound to the driver, which may be null.
    virtual IAttributes* createEmptyAttributes(video::IVideoDriver* driver) = 0;

    virtual ~IFileSystem() {}
};

} // namespace io
} // namespace viz
