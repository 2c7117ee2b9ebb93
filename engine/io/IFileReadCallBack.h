#pragma once

#include "engine/vizTypes.h"

namespace viz
{
namespace io
{

//! Where an XML reader takes its bytes from while it is created.
class IFileReadCallBack
{
public:
    virtual ~IFileReadCallBack() {}

    //! Copies up to sizeToRead bytes into buffer; answers the number copied.
    virtual s32 read(void* buffer, s32 sizeToRead) = 0;
    //! The number of bytes there are to read.
    virtual s32 getSize() const = 0;
};

} // namespace io
} // namespace viz
