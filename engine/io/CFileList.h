#pragma once

#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/io/IFileList.h"

namespace viz
{
namespace io
{

//! A snapshot of the working directory: ".." first, then the entries with
//! directories before files, each group in case-folded name order.
class CFileList : public IFileList
{
public:
    CFileList();

    u32 getFileCount() const override;
    const c8* getFileName(u32 index) const override;
    const c8* getFullFileName(u32 index) override;
    bool isDirectory(u32 index) const override;

private:
    struct SFileListEntry
    {
        core::stringc Name;
        core::stringc FullName;
        bool IsDirectory = false;

        bool operator<(const SFileListEntry& other) const;
    };

    core::stringc Path;
    core::array<SFileListEntry> Files;
};

} // namespace io
} // namespace viz
