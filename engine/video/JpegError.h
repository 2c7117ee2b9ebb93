#pragma once

#include <csetjmp>
#include <cstdio>

// libjpeg's headers need the standard I/O declarations first.
#include <jpeglib.h>

#include <jerror.h>

namespace viz
{
namespace video
{

//! libjpeg's error manager with the point its errors jump back to (the
//! ERREXIT macros come with this header too).
struct SJpegError
{
    jpeg_error_mgr Manager;
    jmp_buf ReturnPoint;
};

//! Fills error with libjpeg's defaults, except that messages go to the
//! engine log and a fatal error longjmps to error.ReturnPoint instead of
//! ending the process; the caller setjmps there before any libjpeg call.
jpeg_error_mgr* initJpegError(SJpegError& error);

} // namespace video
} // namespace viz
