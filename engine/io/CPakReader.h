#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/io/IReadFile.h"

namespace viz
{
namespace io
{

struct SPakFileHeader
{
    c8 Tag[4] = {};
    s32 Offset = 0;
    u32 Length = 0;
};

struct SPakFileEntry
{
    //! The directory's name, folded when the reader folds case.
    core::stringc StoredName;
    //! The key entries are sorted and found by.
    core::stringc LookupName;
    //! The stored name up to and including its last "/", or empty.
    core::stringc Path;
    s32 Pos = 0;
    s32 Length = 0;

    bool operator<(const SPakFileEntry& other) const;
};

//! An archive with a directory of 64-byte entries over uncompressed files;
//! every entry opens as a window onto the archive file.
class CPakReader : public IReferenceCounted
{
public:
    //! Reads the directory at once.
    CPakReader(IReadFile* file, bool ignoreCase, bool ignorePaths);
    ~CPakReader() override;

    //! A window onto the named entry, or null.
    virtual IReadFile* openFile(const c8* filename);
    //! Index of the entry with the name, or -1.
    s32 findFile(const c8* filename) const;

protected:
    //! Reads the header and the directory; false when the tag is refused.
    bool scanLocalHeader();
    void extractFilename(SPakFileEntry* entry);

    IReadFile* File;
    SPakFileHeader Header;
    core::array<SPakFileEntry> FileList;
    bool IgnoreCase;
    bool IgnorePaths;
};

} // namespace io
} // namespace viz
