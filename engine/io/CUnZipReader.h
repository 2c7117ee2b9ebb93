#pragma once

#include "engine/core/vizString.h"
#include "engine/io/CZipReader.h"

namespace viz
{
namespace io
{

class IFileSystem;

//! A directory on disk presented as an archive: a name opens the file of
//! that name below the directory.
class CUnZipReader : public CZipReader
{
public:
    //! The file system is kept but not held.
    CUnZipReader(IFileSystem* parent, const c8* basename, bool ignoreCase, bool ignorePaths);

    IReadFile* openFile(const c8* filename) override;
    //! 1 when the name opens below the directory, -1 otherwise; not an index.
    s32 findFile(const c8* filename);

private:
    [[maybe_unused]] IFileSystem* Parent;
    //! Ends in a separator.
    core::stringc Basename;
};

} // namespace io
} // namespace viz
