#include "engine/video/JpegError.h"

#include "engine/os.h"

namespace viz
{
namespace video
{

namespace
{

void output_message(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    os::Printer::log("JPEG FATAL ERROR", message, ELL_ERROR);
}

// libjpeg's own error exit ends the process; this one reports the error and
// returns to the loader or writer, which answers failure.
void error_exit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    longjmp(reinterpret_cast<SJpegError*>(cinfo->err)->ReturnPoint, 1);
}

} // namespace

jpeg_error_mgr* initJpegError(SJpegError& error)
{
    jpeg_error_mgr* manager = jpeg_std_error(&error.Manager);
    manager->error_exit = error_exit;
    manager->output_message = output_message;
    manager->emit_message = emitJpegMessage;
    return manager;
}

void emitJpegMessage(j_common_ptr cinfo, int level)
{
    jpeg_error_mgr* err = cinfo->err;
    if (level < 0) {
        if (err->num_warnings < reinterpret_cast<SJpegError*>(err)->KeptWarnings ||
            err->trace_level >= 3)
            (*err->output_message)(cinfo);
        ++err->num_warnings;
    } else if (err->trace_level >= level) {
        (*err->output_message)(cinfo);
    }
}

} // namespace video
} // namespace viz
