#pragma once

#include <png.h>

namespace viz
{
namespace video
{

//! The text of the error that ends a PNG's reading once every row is read.
//! libpng would go on inflating what the compressed stream holds past the
//! last row, to its end however far that is, only to check it; the pixels
//! need none of it.
extern const char PngRowsReadMessage[];

//! Whether libpng has handed out every row of the picture (of every pass,
//! when it is interlaced); false before its header is read.
bool pngRowsRead(png_const_structrp png, png_const_inforp info);

//! Has libpng take a picture's compressed data a KiB at a time: what it
//! inflates past the last row before its next read ends the reading is then
//! a MiB at most (as much as a KiB of zeros holds).
void readPngDataInSmallPieces(png_structrp png);

//! For a read function, before it reads: once every row is read, ends the
//! reading with png_error and PngRowsReadMessage. The error function then
//! logs nothing, and the reader keeps its rows.
void endPngReadingAfterRows(png_structrp png, png_const_inforp info);

} // namespace video
} // namespace viz
