#pragma once

#include "engine/VizMemory.h"
#include "engine/io/IWriteFile.h"
#include "engine/video/CColorConverter.h"
#include "engine/video/IImage.h"

// Pieces shared by the image writers: the row converter they pick by the
// image's format, and the row-by-row output of the BMP and TGA writers.
namespace viz
{
namespace video
{
namespace writer
{

//! Converts a run of n pixels from a source row into a target row.
typedef void (*RowConverter)(const void* source, s32 n, void* target);

//! R8G8B8 rows as the bytes blue, green, red.
inline void convert_R8G8B8toB8G8R8Bytes(const void* sP, s32 sN, void* dP)
{
    CColorConverter::convert24BitTo24Bit(static_cast<const u8*>(sP), static_cast<u8*>(dP), sN, 1, 0,
                                         false, true);
}

//! Converts the image's rows one at a time (the last first when bottomUp)
//! into a row of rowSize bytes, cleared once so that pad bytes stay 0, and
//! writes each. The number of rows written, up to the first short write; -1
//! when the image has no pixels or the row cannot be allocated.
inline s32 writeConvertedRows(io::IWriteFile* file, IImage* image, RowConverter convert, s32 width,
                              s32 height, size_t rowSize, bool bottomUp)
{
    const u8* data = static_cast<const u8*>(image->lock());
    if (!data)
        return -1;
    u8* row = new (EMH_DEFAULT) u8[rowSize ? rowSize : 1]();
    if (!row) {
        image->unlock();
        return -1;
    }
    const size_t pitch = image->getPitch();
    s32 written = 0;
    for (; written < height; ++written) {
        const s32 y = bottomUp ? height - 1 - written : written;
        convert(data + static_cast<size_t>(y) * pitch, width, row);
        if (file->write(row, static_cast<u32>(rowSize)) != static_cast<s32>(rowSize))
            break;
    }
    delete[] row;
    image->unlock();
    return written;
}

} // namespace writer
} // namespace video
} // namespace viz
