/*
 * Works on rectangles of pixels in the caller's buffers and blurs them with two passes, one along
 * each axis. apply checks that the rasters fit, runs the horizontal pass and then the vertical
 * one, and swaps m_src and m_dst between them, so the source buffer serves as scratch space and
 * may be overwritten. A pass reads neighbours from one raster while it writes the other, so the
 * two must not share pixels. Callers find the blurred picture through m_dst, which may then name
 * the original source buffer.
 */
#include "swf/render/filter_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "swf/movie/effect.h"

namespace swfplayer
{

namespace
{

// A row must hold the byte offset plus its pixels. A raster does not say how many rows its buffer
// has, so the caller must see to it that m_y + m_height rows exist.
bool usable(const filter_engine::raster& r)
{
    return r.m_data && (r.m_bpp == 1 || r.m_bpp == 4) && r.m_width >= 0 && r.m_height >= 0 &&
           r.m_x >= 0 && r.m_y >= 0 && r.m_pitch >= r.m_x + r.m_width * r.m_bpp;
}

//! The destination must hold the whole source in the same pixel format.
bool fits(const filter_engine::raster& src, const filter_engine::raster& dst)
{
    return usable(src) && usable(dst) && src.m_bpp == dst.m_bpp && dst.m_width >= src.m_width &&
           dst.m_height >= src.m_height;
}

uint8_t* pixel(const filter_engine::raster& r, int column, int row)
{
    return r.m_data + static_cast<ptrdiff_t>(r.m_y + row) * r.m_pitch + r.m_x + column * r.m_bpp;
}

//! The blur radius of an amount: truncated, at most MAX_RADIUS, 0 when there is
//! nothing to blur.
int radius_of(float amount)
{
    // Written as a negation so that NaN gives 0 as well. An amount of 0.9 gives 0, 7.9 gives 7 and
    // 500 gives 127.
    if (!(amount >= 1.0f))
        return 0;
    return static_cast<int>(std::min(amount, static_cast<float>(filter_engine::MAX_RADIUS)));
}

//! Fills weights[0 .. 2r] for offsets -r .. r, normalised to add up to 1.
void make_weights(int r, float* weights)
{
    // r must not be 0, or sigma would be a zero divisor below; blur_pass copies in that case.
    const float sigma = r / 2.0f;
    float sum = 0;
    for (int i = -r; i <= r; ++i)
    {
        const float w = std::exp(-(i * i) / (2 * sigma * sigma)) / (sigma * 2.5066283f);
        weights[i + r] = w;
        sum += w;
    }
    // For r = 1 the raw weights are about 0.108, 0.798 and 0.108; divided by their sum, 1.014,
    // they become 0.107, 0.787 and 0.107.
    for (int i = 0; i <= 2 * r; ++i)
        weights[i] /= sum;
}

//! One pass along an axis: step_src/step_dst move to the next pixel along it,
//! lines are the other axis.
void blur_pass(const filter_engine::raster& src, filter_engine::raster& dst, float amount,
               bool horizontal)
{
    const int r = radius_of(amount);
    if (r == 0)
    {
        filter_engine::copy(src, dst);
        return;
    }
    float weights[2 * filter_engine::MAX_RADIUS + 1];
    make_weights(r, weights);

    const int length = horizontal ? src.m_width : src.m_height;
    const int lines = horizontal ? src.m_height : src.m_width;
    const ptrdiff_t step = horizontal ? src.m_bpp : src.m_pitch;
    for (int line = 0; line < lines; ++line)
    {
        for (int p = 0; p < length; ++p)
        {
            const int column = horizontal ? p : line;
            const int row = horizontal ? line : p;
            const uint8_t* centre = pixel(src, column, row);
            // The window is cut at the ends of the line and the weights are not scaled up to make
            // good, so borders fade: with r = 1 an alpha of 255 at the first pixel becomes 0.893 ×
            // 255, stored as 227.
            const int from = std::max(-r, -p);
            const int to = std::min(r, length - 1 - p);
            uint8_t* out = pixel(dst, column, row);
            if (src.m_bpp == 1)
            {
                float sum = 0;
                for (int i = from; i <= to; ++i)
                    sum += weights[i + r] * centre[i * step];
                out[0] = static_cast<uint8_t>(sum);
                continue;
            }
            float sum[4] = {0, 0, 0, 0};
            for (int i = from; i <= to; ++i)
            {
                const uint8_t* n = centre + i * step;
                // Colours count in proportion to alpha, so a fully transparent neighbour adds
                // nothing to them.
                const float wa = weights[i + r] * n[3];
                sum[0] += wa / 255 * n[0];
                sum[1] += wa / 255 * n[1];
                sum[2] += wa / 255 * n[2];
                sum[3] += wa;
            }
            for (int c = 0; c < 4; ++c)
                out[c] = static_cast<uint8_t>(std::min(sum[c], 255.0f));
        }
    }
}

} // namespace

bool filter_engine::copy(const raster& src, raster& dst)
{
    if (!fits(src, dst))
        return false;
    const size_t row_bytes = static_cast<size_t>(src.m_width) * src.m_bpp;
    for (int row = 0; row < src.m_height; ++row)
        std::memmove(pixel(dst, 0, row), pixel(src, 0, row), row_bytes);
    return true;
}

bool filter_engine::apply_blur_h(params& p)
{
    if (!p.m_filter || !fits(p.m_src, p.m_dst))
        return false;
    blur_pass(p.m_src, p.m_dst, p.m_filter->m_blur_x, true);
    return true;
}

bool filter_engine::apply_blur_v(params& p)
{
    if (!p.m_filter || !fits(p.m_src, p.m_dst))
        return false;
    blur_pass(p.m_src, p.m_dst, p.m_filter->m_blur_y, false);
    return true;
}

bool filter_engine::apply(params& p)
{
    // Checked before anything is altered, so a false return here leaves p as it was.
    if (!p.m_filter || !fits(p.m_src, p.m_dst))
        return false;
    switch (p.m_filter->m_id)
    {
    case filter::DROP_SHADOW:
        return copy(p.m_src, p.m_dst);
    case filter::BLUR:
        // The passes swap the rasters, so both cover the source's rectangle.
        p.m_dst.m_width = p.m_src.m_width;
        p.m_dst.m_height = p.m_src.m_height;
        if (p.m_filter->m_blur_x > 0)
        {
            apply_blur_h(p);
            // The output of this pass becomes the input of the next.
            std::swap(p.m_src, p.m_dst);
        }
        if (p.m_filter->m_blur_y > 0)
        {
            apply_blur_v(p);
            std::swap(p.m_src, p.m_dst);
        }
        // A pass leaves its result in m_src, and this swap moves it to m_dst. After both passes
        // that is the original source buffer, after one the original destination, and after none
        // the untouched source.
        std::swap(p.m_src, p.m_dst);
        return true;
    case filter::GLOW:
        std::swap(p.m_src, p.m_dst);
        for (int row = 0; row < p.m_dst.m_height; ++row)
            std::memset(p.m_dst.m_data + static_cast<ptrdiff_t>(p.m_dst.m_y + row) *
                                             p.m_dst.m_pitch,
                        0, static_cast<size_t>(p.m_dst.m_pitch));
        return true;
    default:
        return true;
    }
}

} // namespace swfplayer
