#pragma once

#include "engine/res/FileReader.h"

namespace viz
{
namespace io
{
class IReadFile;
}

namespace collada
{

//! Reads a resource file from an engine file, which it does not hold.
class CResFileReader : public res::FileReader
{
public:
    explicit CResFileReader(io::IReadFile* file) : File(file) {}

    s32 read(void* buffer, u32 count) override;
    bool seek(s32 position, bool relative = false) override;
    s32 getSize() override;

private:
    io::IReadFile* File;
};

} // namespace collada
} // namespace viz
