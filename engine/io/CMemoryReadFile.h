#pragma once

#include "engine/core/vizString.h"
#include "engine/io/IReadFile.h"

namespace viz
{
namespace io
{

//! A memory block presented as a file. An owned block is released with
//! delete[] when the file goes, so it must be an array block. A null block
//! reads as an empty file.
class CMemoryReadFile : public IReadFile
{
public:
    CMemoryReadFile(void* memory, s32 length, const c8* fileName, bool deleteMemoryWhenDropped);
    ~CMemoryReadFile() override;

    s32 read(void* buffer, u32 count) override;
    bool seek(s32 position, bool relative = false) override;
    s32 getSize() const override { return Length; }
    s32 getPos() const override { return Pos; }
    const c8* getFileName() const override { return Filename.c_str(); }
    const void* getBuffer(s32* position = nullptr) const override;
    bool isAllInMemory() const override { return true; }

private:
    void* Buffer;
    s32 Length;
    s32 Pos = 0;
    core::stringc Filename;
    bool DeleteMemoryWhenDropped;
};

} // namespace io
} // namespace viz
