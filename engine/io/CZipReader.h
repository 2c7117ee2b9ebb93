#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/io/IReadFile.h"

namespace viz
{
namespace io
{

//! The 30-byte local header of a ZIP entry, as read; with flag bit 3 the
//! data descriptor's values stand in CRC32 and the two sizes.
struct SZIPFileHeader
{
    u32 Sig = 0;
    u16 VersionToExtract = 0;
    u16 GeneralBitFlag = 0;
    u16 CompressionMethod = 0;
    u16 LastModFileTime = 0;
    u16 LastModFileDate = 0;
    u32 CRC32 = 0;
    u32 CompressedSize = 0;
    u32 UncompressedSize = 0;
    u16 FilenameLength = 0;
    u16 ExtraFieldLength = 0;
};

struct SZipFileEntry
{
    //! The archive's name, folded when the reader folds case.
    core::stringc StoredName;
    //! The key entries are sorted and found by.
    core::stringc LookupName;
    //! The stored name up to and including its last "/", or empty.
    core::stringc Path;
    //! Absolute position of the entry's data in the archive file.
    s32 DataOffset = 0;
    SZIPFileHeader Header;

    bool operator<(const SZipFileEntry& other) const;
};

//! An archive of ZIP local entries behind a 25-byte prefix, read without a
//! central directory. Stored entries open as windows onto the archive file,
//! deflated ones are inflated whole into memory files.
class CZipReader : public virtual IReferenceCounted
{
public:
    //! Reads the entries at once; a null file gives an empty archive.
    CZipReader(IReadFile* file, bool ignoreCase, bool ignorePaths);
    ~CZipReader() override;

    //! The named entry as a readable file, or null.
    virtual IReadFile* openFile(const c8* filename);

    //! Index of the entry with the name, or -1.
    s32 findFile(const c8* filename) const;
    //! The entry as a readable file, or null (logged) when it cannot be read.
    IReadFile* openFile(s32 index);

protected:
    //! Reads one local entry; false at the end of the entries.
    bool scanLocalHeader();
    void extractFilename(SZipFileEntry* entry);
    IReadFile* inflateEntry(const SZipFileEntry& entry);

    IReadFile* File;
    bool IgnoreCase;
    bool IgnorePaths;
    core::array<SZipFileEntry> FileList;
};

} // namespace io
} // namespace viz
