#pragma once

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "engine/os.h"
#include "engine/video/PngRows.h"

namespace viz
{
namespace video
{

//! libpng's error function for the PNG loader and writer: libpng never gets
//! control back, so it logs the message and jumps to the png_jmpbuf set by
//! the caller, which cleans up and answers failure. The end of a reading
//! whose rows are all read is no error and is not logged.
inline void png_cpexcept_error(png_structp png, png_const_charp message)
{
    if (!message || std::strcmp(message, PngRowsReadMessage) != 0)
        os::Printer::log("PNG FATAL ERROR", message, ELL_ERROR);
    longjmp(png_jmpbuf(png), 1);
}

} // namespace video
} // namespace viz
