#pragma once

#include <cstdio>

#include "engine/core/vizString.h"
#include "engine/io/IWriteFile.h"

namespace viz
{
namespace io
{

//! A file on disk, written through a C stream: emptied ("wb") or appended
//! to ("ab", where every write goes to the end).
class CWriteFile : public IWriteFile
{
public:
    CWriteFile(const c8* fileName, bool append);
    ~CWriteFile() override;

    s32 write(const void* buffer, u32 count) override;
    bool seek(s32 position, bool relative = false) override;
    s32 getPos() const override;
    const c8* getFileName() const override { return Filename.c_str(); }

    bool isOpen() const { return File != nullptr; }

private:
    core::stringc Filename;
    FILE* File = nullptr;
};

} // namespace io
} // namespace viz
