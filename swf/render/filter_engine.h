#pragma once

#include <cstdint>

namespace swfplayer
{

struct filter;

//! A separable Gaussian blur (and the copies around it) over rectangles of
//! 8-bit alpha or 32-bit RGBA pixels; allocates nothing.
class filter_engine
{
public:
    //! A rectangle of pixels inside a buffer.
    struct raster
    {
        uint8_t* m_data = nullptr;
        //! Byte offset into each row.
        int m_x = 0;
        //! First row.
        int m_y = 0;
        int m_width = 0;
        int m_height = 0;
        //! Bytes from one row to the next.
        int m_pitch = 0;
        //! 1, or 4 for red, green, blue and alpha bytes.
        int m_bpp = 1;
    };

    struct params
    {
        const filter* m_filter = nullptr;
        raster m_src;
        raster m_dst;
    };

    //! The largest blur radius the weight table holds; larger ones are clamped.
    static const int MAX_RADIUS = 127;

    //! Copies the source rows into the destination; false (nothing copied) when
    //! the destination is smaller than the source or a raster is unusable.
    static bool copy(const raster& src, raster& dst);

    //! Applies the filter by kind; afterwards m_dst names the buffer holding the
    //! result. False, with nothing changed, when the rasters do not fit.
    static bool apply(params& p);

    //! One blur pass along x (or y), source to destination. An amount whose
    //! radius is 0 copies.
    static bool apply_blur_h(params& p);
    static bool apply_blur_v(params& p);
};

} // namespace swfplayer
