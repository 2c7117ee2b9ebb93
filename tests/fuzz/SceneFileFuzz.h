#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/collada/CResFileManager.h"
#include "engine/io/IReadFile.h"

namespace test
{

//! Runs fn (cache, file) with a scene cache and the bytes as an open file
//! of that name; inputs beyond a file's size limit are skipped.
template <class F> int withSceneFile(const uint8_t* data, size_t size, const char* name, F fn)
{
    if (size > 0x7FFFFFFF)
        return 0;
    viz::collada::CResFileManager* cache = new viz::collada::CResFileManager(nullptr);
    viz::io::IReadFile* file = viz::io::createMemoryReadFile(
        const_cast<uint8_t*>(data), static_cast<viz::s32>(size), name, false);
    fn(cache, file);
    file->drop();
    cache->drop();
    return 0;
}

} // namespace test
