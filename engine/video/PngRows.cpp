#include "engine/video/PngRows.h"

namespace viz
{
namespace video
{

const char PngRowsReadMessage[] = "every row read";

bool pngRowsRead(png_const_structrp png, png_const_inforp info)
{
    const png_uint_32 height = png_get_image_height(png, info);
    if (height == 0)
        return false;
    // An interlaced picture's row number starts again with each pass; the
    // pass number goes past the last one once every pass is read.
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        return png_get_current_pass_number(png) >= 7;
    return png_get_current_row_number(png) >= height;
}

void readPngDataInSmallPieces(png_structrp png)
{
    // For a read structure this sets the size of libpng's reads of data.
    png_set_compression_buffer_size(png, 1024);
}

void endPngReadingAfterRows(png_structrp png, png_const_inforp info)
{
    if (pngRowsRead(png, info))
        png_error(png, PngRowsReadMessage);
}

} // namespace video
} // namespace viz
