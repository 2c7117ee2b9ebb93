/*
 * Turns fill records from the stream into something the render handler can paint, and selects it
 * there. Reading a linear or radial gradient stores its records and a matrix and sets up a small
 * picture of it, which apply hands to the handler as a bitmap fill. set_lerp blends two styles
 * into this one and drops the picture, so the next apply builds it again from the blended records.
 * The picture is thus a cache over the type and the records, and code that changes either must
 * clear it.
 */
#include "swf/render/fill_style.h"

#include <cmath>

#include "swf/base/finite.h"
#include "swf/base/image_rgba.h"
#include "swf/base/stream.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/render/render.h"
#include "swf/render/render_handler.h"

namespace swfplayer
{

void gradient_record::read(stream* in, int tag_type)
{
    ratio = in->read_u8();
    color.read(in, tag_type);
}

void fill_style::read(stream* in, int tag_type, movie_definition_sub* m)
{
    // The type decides how the rest is parsed, and set_gradient_matrix reads it too, so it must be
    // stored first.
    type = in->read_u8();
    if (type == SOLID) {
        color.read(in, tag_type);
    } else if (type == LINEAR_GRADIENT || type == RADIAL_GRADIENT) {
        matrix swf_matrix;
        swf_matrix.read(in);
        set_gradient_matrix(swf_matrix);
        // The low four bits hold the count, so at most 15 records follow; a byte of 0x43 gives 3.
        const int count = in->read_u8() & 0x0F;
        gradients.resize(count);
        for (int i = 0; i < count; ++i)
            gradients[i].read(in, tag_type);
        if (count > 0)
            color = gradients[0].color;
        // Glyph and test readers pass no definition: the picture is built.
        if (!m || !m->get_create_bitmaps())
            gradient_bitmap = create_gradient_bitmap();
        else
            gradient_bitmap = render::create_bitmap_info_empty();
        if (m)
            m->add_bitmap_info(gradient_bitmap.get_ptr());
    } else if (type == FOCAL_GRADIENT) {
        // Nothing of this record is kept, but its bytes must be consumed or the next read would
        // start inside it.
        matrix ignored;
        ignored.read(in);
        const int count = in->read_u8() & 0x0F;
        for (int i = 0; i < count; ++i) {
            in->read_u8();
            rgba c;
            c.read_rgba(in);
        }
        in->read_s16();
    } else if (type >= BITMAP_REPEAT && type <= BITMAP_CLIP_HARD) {
        const int id = in->read_u16();
        bitmap_character = m ? m->get_bitmap_character(id) : nullptr;
        matrix swf_matrix;
        swf_matrix.read(in);
        // The stored matrix places the bitmap on the shape; painting needs the way back, from
        // shape to bitmap.
        bitmap_matrix.set_inverse(swf_matrix);
    }
}

void fill_style::set_gradient_matrix(const matrix& swf_matrix)
{
    // Takes the gradient square (-16384 to 16384) onto the picture.
    matrix normalise;
    if (type == LINEAR_GRADIENT) {
        // x runs from -16384 / 128 + 128 = 0 to 16384 / 128 + 128 = 256, the width of the picture.
        // y needs no offset because the rows are alike.
        normalise.m[0][0] = normalise.m[1][1] = 1 / 128.0f;
        normalise.m[0][2] = 128;
    } else {
        // On both axes -16384 / 512 + 32 = 0 and 16384 / 512 + 32 = 64.
        normalise.m[0][0] = normalise.m[1][1] = 1 / 512.0f;
        normalise.m[0][2] = normalise.m[1][2] = 32;
    }
    matrix inverse;
    inverse.set_inverse(swf_matrix);
    gradient_matrix = normalise;
    gradient_matrix.concatenate(inverse);
}

// Finds the first record at or past r and blends from the one before it. With ratios 0, 128 and
// 255, r = 64 stops at the second with t = 64 / 128 = 0.5. Positions beyond either end take that
// end's colour.
rgba fill_style::sample_gradient(int r) const
{
    const int n = gradients.size();
    if (n == 0)
        return rgba(0, 0, 0, 0);
    if (r < gradients[0].ratio)
        return gradients[0].color;
    if (n < 2)
        return gradients[n - 1].color;
    for (int i = 1; i < n; ++i) {
        if (gradients[i].ratio < r)
            continue;
        const gradient_record& g0 = gradients[i - 1];
        const gradient_record& g1 = gradients[i];
        // Equal ratios would divide by zero; the earlier colour is taken instead.
        const float t =
            g1.ratio == g0.ratio ? 0.0f : float(r - g0.ratio) / float(g1.ratio - g0.ratio);
        rgba c;
        c.set_lerp(g0.color, g1.color, t);
        return c;
    }
    return gradients[n - 1].color;
}

bitmap_info* fill_style::create_gradient_bitmap() const
{
    image_rgba* image = nullptr;
    if (type == LINEAR_GRADIENT) {
        image = create_rgba(256, 8);
        if (image) {
            for (int x = 0; x < 256; ++x) {
                const rgba c = sample_gradient(x);
                for (int y = 0; y < 8; ++y)
                    image->set_pixel(x, y, c.r, c.g, c.b, c.a);
            }
        }
    } else if (type == RADIAL_GRADIENT) {
        image = create_rgba(64, 64);
        if (image) {
            const double c = (64 - 1) / 2.0;
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const double dx = (x - c) / c;
                    const double dy = (y - c) / c;
                    // c is 31.5, so pixels 0 and 63 lie at distance 1 along an axis, where 255.5
                    // floors to 255. In a corner the value is 361, which is cut to 255.
                    int r = static_cast<int>(std::floor(std::sqrt(dx * dx + dy * dy) * 255.5));
                    if (r > 255)
                        r = 255;
                    const rgba s = sample_gradient(r);
                    image->set_pixel(x, y, s.r, s.g, s.b, s.a);
                }
            }
        }
    }
    bitmap_info* bi = render::create_bitmap_info_rgba(image);
    delete image;
    return bi;
}

void fill_style::apply(int fill_side, float ratio) const
{
    if (type == SOLID) {
        if (s_render_handler)
            s_render_handler->fill_style_color(fill_side, color);
    } else if (type == LINEAR_GRADIENT || type == RADIAL_GRADIENT) {
        // Empty after set_lerp; the member is mutable so that this const method can fill it.
        if (!gradient_bitmap)
            gradient_bitmap = create_gradient_bitmap();
        if (gradient_bitmap && s_render_handler)
            s_render_handler->fill_style_bitmap(fill_side, gradient_bitmap.get_ptr(),
                                                gradient_matrix, render_handler::WRAP_CLAMP);
    } else if (bitmap_character) {
        // Without a bitmap nothing is selected: the previous fill stays.
        bitmap_info* bi = bitmap_character->get_bitmap_info();
        if (bi && s_render_handler)
            s_render_handler->fill_style_bitmap(fill_side, bi, bitmap_matrix,
                                                type == BITMAP_REPEAT_HARD
                                                    ? render_handler::WRAP_REPEAT
                                                    : render_handler::WRAP_CLAMP);
    }
}

void fill_style::set_lerp(const fill_style& a, const fill_style& b, float t)
{
    type = a.type;
    color.set_lerp(a.color, b.color, t);
    gradient_matrix.set_lerp(a.gradient_matrix, b.gradient_matrix, t);
    for (int i = 0; i < gradients.size() && i < a.gradients.size() && i < b.gradients.size(); ++i) {
        const float ra = a.gradients[i].ratio;
        const float rb = b.gradients[i].ratio;
        // Adding 0.5 makes the cast round: from 10 to 21 at t = 0.5 gives 15.5 + 0.5 = 16.
        gradients[i].ratio = static_cast<uint8_t>(static_cast<int>(ra + t * (rb - ra) + 0.5f));
        gradients[i].color.set_lerp(a.gradients[i].color, b.gradients[i].color, t);
    }
    gradient_bitmap = nullptr;
    bitmap_character = a.bitmap_character;
    bitmap_matrix.set_lerp(a.bitmap_matrix, b.bitmap_matrix, t);
}

} // namespace swfplayer
