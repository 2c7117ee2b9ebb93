#pragma once

#include "engine/vizTypes.h"

namespace viz
{
namespace res
{

//! A source of the bytes of a resource file.
class FileReader
{
public:
    virtual ~FileReader() {}
    //! Copies up to count bytes; answers the number copied.
    virtual s32 read(void* buffer, u32 count) = 0;
    virtual bool seek(s32 position, bool relative = false) = 0;
    virtual s32 getSize() = 0;
};

} // namespace res
} // namespace viz
