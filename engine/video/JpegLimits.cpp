#include "engine/video/JpegLimits.h"

namespace viz
{
namespace video
{

namespace
{

const char* const LimitMessages[] = {"More than %d scans", "Reading stopped"};

void monitor(j_common_ptr cinfo)
{
    const SJpegLimits& limits = *reinterpret_cast<const SJpegLimits*>(cinfo->progress);
    if (limits.Stop && limits.Stop->load(std::memory_order_relaxed))
        ERREXIT(cinfo, EJL_STOPPED);
    // libjpeg asks before each piece of input it takes, so a scan past the
    // limit is refused before any of its data are decoded.
    if (!cinfo->is_decompressor)
        return;
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MaxJpegScans)
        ERREXIT1(cinfo, EJL_TOO_MANY_SCANS, MaxJpegScans);
}

} // namespace

void initJpegLimits(SJpegLimits& limits, jpeg_decompress_struct& cinfo,
                    const std::atomic<bool>* stop)
{
    limits.Manager = jpeg_progress_mgr();
    limits.Manager.progress_monitor = monitor;
    limits.Stop = stop;
    cinfo.progress = &limits.Manager;
    cinfo.err->addon_message_table = LimitMessages;
    cinfo.err->first_addon_message = EJL_TOO_MANY_SCANS;
    cinfo.err->last_addon_message = EJL_STOPPED;
}

} // namespace video
} // namespace viz
