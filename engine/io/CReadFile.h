#pragma once

#include <cstdio>

#include "engine/core/vizString.h"
#include "engine/io/IReadFile.h"

namespace viz
{
namespace io
{

//! A file on disk, read through a C stream. Its size is measured when it is
//! opened; later growth on disk is not seen.
class CReadFile : public IReadFile
{
public:
    explicit CReadFile(const c8* fileName);
    ~CReadFile() override;

    s32 read(void* buffer, u32 count) override;
    bool seek(s32 position, bool relative = false) override;
    s32 getSize() const override { return Size; }
    s32 getPos() const override;
    const c8* getFileName() const override { return Filename.c_str(); }

    //! True while the stream is open.
    virtual bool isOpen() const { return File != nullptr; }

protected:
    FILE* File = nullptr;
    s32 Size = 0;
    core::stringc Filename;
};

} // namespace io
} // namespace viz
