#pragma once

#include <climits>
#include <cstdio>

#include "engine/core/vizString.h"
#include "engine/io/CFileSystem.h"
#include "engine/vizTypes.h"

// Pieces shared by the disk files that read and write through C streams.
namespace viz
{
namespace io
{
namespace stream
{

//! Takes the name (null gives the empty string) and opens it in mode
//! through the file system; null for an empty name or a failed open.
inline FILE* openNamed(const c8* fileName, core::stringc& name, const c8* mode)
{
    if (fileName)
        name = fileName;
    return name.size() ? CFileSystem::open(name.c_str(), mode) : nullptr;
}

//! From the current position when relative, else from the start; true only
//! when the stream moved.
inline bool seek(FILE* file, s32 position, bool relative)
{
    return std::fseek(file, position, relative ? SEEK_CUR : SEEK_SET) == 0;
}

//! The stream's position, 0 without a stream. Files over 2 GiB cannot be
//! addressed by the engine's 32-bit positions; their positions saturate.
inline s32 tell(FILE* file)
{
    if (!file)
        return 0;
    const long pos = std::ftell(file);
    return pos > INT_MAX ? INT_MAX : static_cast<s32>(pos);
}

//! The file when it opened, else null after dropping it.
template <class TFile> TFile* keepIfOpen(TFile* file)
{
    if (file && file->isOpen())
        return file;
    if (file)
        file->drop();
    return nullptr;
}

} // namespace stream
} // namespace io
} // namespace viz
