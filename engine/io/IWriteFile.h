#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace io
{

//! A writable engine file.
class IWriteFile : public virtual IReferenceCounted
{
public:
    //! Writes count bytes; answers the number written.
    virtual s32 write(const void* buffer, u32 count) = 0;
    virtual bool seek(s32 position, bool relative = false) = 0;
    virtual s32 getPos() const = 0;
    virtual const c8* getFileName() const = 0;

    virtual ~IWriteFile() {}
};

//! Opens a disk file for writing, emptied or appended to; null when it
//! cannot be opened.
IWriteFile* createWriteFile(const c8* fileName, bool append);

} // namespace io
} // namespace viz
