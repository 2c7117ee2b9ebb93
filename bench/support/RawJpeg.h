#pragma once

// libjpeg called directly, as a reader without bounds of its own calls it:
// the figure our readers are compared against.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace bench
{

struct SRawJpeg
{
    //! Decoded at 1/Denominator of its size.
    unsigned Denominator = 1;
    //! Rows as RGB, else in the picture's own colour space.
    bool Rgb = false;
    bool FancyUpsampling = true;
};

//! Decodes the JPEG whole into pixels, one buffer of its output rows (a
//! progressive picture's scans all read before its first row).
inline void decodeJpegRaw(const uint8_t* data, size_t size, const SRawJpeg& how,
                          std::vector<uint8_t>& pixels)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (how.Rgb)
        cinfo.out_color_space = JCS_RGB;
    cinfo.do_fancy_upsampling = how.FancyUpsampling ? TRUE : FALSE;
    cinfo.scale_num = 1;
    cinfo.scale_denom = how.Denominator;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * size_t(cinfo.output_components);
    pixels.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

} // namespace bench
