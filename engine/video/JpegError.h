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
    //! Warnings output before the rest are only counted (in the manager's
    //! num_warnings): a damaged file can raise millions of them.
    long KeptWarnings = 1;
};

//! Fills error with libjpeg's defaults, except that messages go to the
//! engine log, warnings pass emitJpegMessage, and a fatal error longjmps to
//! error.ReturnPoint instead of ending the process; the caller setjmps
//! there before any libjpeg call.
jpeg_error_mgr* initJpegError(SJpegError& error);

//! libjpeg's emit_message for a manager inside an SJpegError: the first
//! KeptWarnings warnings are output, later ones only counted; trace
//! messages as the trace level asks.
void emitJpegMessage(j_common_ptr cinfo, int level);

} // namespace video
} // namespace viz
