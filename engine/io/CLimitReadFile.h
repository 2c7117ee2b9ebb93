#pragma once

#include "engine/core/vizString.h"
#include "engine/io/IReadFile.h"

namespace viz
{
namespace io
{

//! A window onto a range of another file, starting where that file stood
//! when the window was made. The window has no position of its own: all
//! windows onto one file share that file's position, so each use of a window
//! begins with an absolute seek.
class CLimitReadFile : public IReadFile
{
public:
    CLimitReadFile(IReadFile* alreadyOpenedFile, s32 areaSize, const c8* name);
    ~CLimitReadFile() override;

    s32 read(void* buffer, u32 count) override;
    bool seek(s32 position, bool relative = false) override;
    s32 getSize() const override { return AreaSize; }
    s32 getPos() const override;
    const c8* getFileName() const override { return Filename.c_str(); }

private:
    core::stringc Filename;
    s32 AreaSize;
    s32 AreaStart = 0;
    s32 AreaEnd = 0;
    IReadFile* File;
};

} // namespace io
} // namespace viz
