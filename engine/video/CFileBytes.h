#pragma once

#include <cstddef>

#include "engine/io/IReadFile.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

//! The bytes of a file from its current position to its end: taken in place
//! from a file held in memory, otherwise read into a block of its own.
class CFileBytes
{
public:
    explicit CFileBytes(io::IReadFile* file);
    ~CFileBytes();

    const u8* data() const { return Data; }
    size_t size() const { return Size; }

private:
    CFileBytes(const CFileBytes&) = delete;
    CFileBytes& operator=(const CFileBytes&) = delete;

    u8* Owned = nullptr;
    const u8* Data = nullptr;
    size_t Size = 0;
};

} // namespace video
} // namespace viz
