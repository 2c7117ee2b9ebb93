#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace io
{

//! A readable engine file: on disk, in memory, or a window onto another file.
class IReadFile : public virtual IReferenceCounted
{
public:
    //! Copies up to count bytes into buffer; answers the number copied.
    virtual s32 read(void* buffer, u32 count) = 0;
    //! Moves to an absolute position, or by an offset when relative.
    virtual bool seek(s32 position, bool relative = false) = 0;
    virtual s32 getSize() const = 0;
    virtual s32 getPos() const = 0;
    //! Never null; an unnamed file has the empty name.
    virtual const c8* getFileName() const = 0;
    //! The file's bytes in memory (the whole block, not the current
    //! position, which goes to *position when that is not null), or null.
    virtual const void* getBuffer(s32* position = nullptr) const { return nullptr; }
    virtual const void* getExternalBuffer(const c8* name, s32* size) const { return nullptr; }
    //! True when every byte of the file is in memory.
    virtual bool isAllInMemory() const { return false; }

    virtual ~IReadFile() {}
};

//! Opens a disk file for reading; null when it cannot be opened.
IReadFile* createReadFile(const c8* fileName);
//! A file over a memory block, deleted with delete[] when owned.
IReadFile* createMemoryReadFile(void* memory, s32 size, const c8* fileName, bool deleteMemoryWhenDropped);
//! A window of the given size onto a file, starting at its current position.
IReadFile* createLimitReadFile(const c8* fileName, IReadFile* alreadyOpenedFile, s32 areaSize);

} // namespace io
} // namespace viz
