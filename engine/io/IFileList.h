#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace io
{

//! A listing of a directory: names, full names and directory flags.
class IFileList : public virtual IReferenceCounted
{
public:
    virtual u32 getFileCount() const = 0;
    //! Null when index is out of range.
    virtual const c8* getFileName(u32 index) const = 0;
    //! The listed directory, a separator and the name; null when index is
    //! out of range.
    virtual const c8* getFullFileName(u32 index) = 0;
    //! False when index is out of range.
    virtual bool isDirectory(u32 index) const = 0;

    virtual ~IFileList() {}
};

} // namespace io
} // namespace viz
