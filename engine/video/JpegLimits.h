#pragma once

#include <atomic>

#include "engine/video/JpegError.h"

namespace viz
{
namespace video
{

//! A JPEG of more scans than this is damaged: a progressive picture needs
//! about ten, and every scan passes over all of the picture's coefficients,
//! so a file repeating a scan thousands of times would take minutes.
const int MaxJpegScans = 100;

//! The codes of the errors the limits end a decompression with.
enum E_JPEG_LIMIT
{
    EJL_TOO_MANY_SCANS = 1000,
    EJL_STOPPED
};

//! libjpeg's progress monitor for a decompression: it ends the decompression
//! with an error before its scan MaxJpegScans + 1 is read, and, once Stop
//! is set, at the next row or scan.
struct SJpegLimits
{
    jpeg_progress_mgr Manager; // first: the monitor finds the rest from it
    const std::atomic<bool>* Stop = nullptr;
};

//! Installs the limits on a created decompressor whose error manager is
//! set, and gives that manager the errors' texts; the limits must outlive
//! the decompressor's use.
void initJpegLimits(SJpegLimits& limits, jpeg_decompress_struct& cinfo,
                    const std::atomic<bool>* stop = nullptr);

} // namespace video
} // namespace viz
