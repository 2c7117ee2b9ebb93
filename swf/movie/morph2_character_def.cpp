/*
 * Reads a morph's start and end into two shape definitions and blends them into this object's
 * inherited bound, styles and paths each time an instance is displayed. The read method fills the
 * pair style by style, then outline by outline, and finally sizes the inherited arrays that
 * display writes to. Interpolation has to come before the mesh is built, because the mesh set is
 * made from this object. The blended state and the one cached mesh belong to the definition, so
 * instances that share it share them too.
 */
#include "swf/movie/morph2_character_def.h"

#include <cmath>

#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/character.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/render/mesh_set.h"

namespace swfplayer
{

namespace
{

//! A count byte, extended by a u16 when it is 0xFF.
int read_count(stream* in)
{
    // The byte 05 gives 5; the bytes FF 2C 01 give 300, low byte first.
    int count = in->read_u8();
    if (count == 0xFF)
        count = in->read_u16();
    return count;
}

} // namespace

morph2_character_def::morph2_character_def(player* owner)
    : shape_character_def(owner), shape1(SWF_NEW shape_character_def(owner)),
      shape2(SWF_NEW shape_character_def(owner))
{}

morph2_character_def::~morph2_character_def()
{
    delete cached_mesh;
}

bool morph2_character_def::read_fill(stream* in, int tag_type, movie_definition_sub* m,
                                     fill_style& start, fill_style& end)
{
    const int type = in->read_u8();
    // Both ends share one type byte; the colours, matrices and gradient records after it come in
    // pairs.
    start.type = end.type = type;
    if (type == fill_style::SOLID) {
        start.color.read_rgba(in);
        end.color.read_rgba(in);
    } else if (type == fill_style::LINEAR_GRADIENT || type == fill_style::RADIAL_GRADIENT) {
        matrix start_matrix;
        matrix end_matrix;
        start_matrix.read(in);
        end_matrix.read(in);
        start.set_gradient_matrix(start_matrix);
        end.set_gradient_matrix(end_matrix);
        // The count byte is used whole; a pair of records takes ten bytes.
        const int count = in->read_u8();
        // Tested before the arrays grow, so a count of 12 needs 120 bytes left before anything is
        // allocated for it.
        if (in->has_failed() || count * 10 > in->get_bytes_left()) {
            log_error("morph2_character_def::read: %d gradient records do not fit the tag\n",
                      count);
            return false;
        }
        start.gradients.resize(count);
        end.gradients.resize(count);
        for (int i = 0; i < count; ++i) {
            start.gradients[i].read(in, tag_type);
            end.gradients[i].read(in, tag_type);
        }
        // A gradient without records has no element 0 and keeps the style's default colour.
        if (count > 0) {
            start.color = start.gradients[0].color;
            end.color = end.gradients[0].color;
        }
    } else if (type >= fill_style::BITMAP_REPEAT && type <= fill_style::BITMAP_CLIP_HARD) {
        const int id = in->read_u16();
        start.bitmap_character = end.bitmap_character = m ? m->get_bitmap_character(id) : nullptr;
        matrix start_matrix;
        matrix end_matrix;
        start_matrix.read(in);
        end_matrix.read(in);
        // The file's matrix leads from the bitmap to the shape, while filling needs the bitmap
        // point for a shape point, hence the inverse.
        start.bitmap_matrix.set_inverse(start_matrix);
        end.bitmap_matrix.set_inverse(end_matrix);
    }
    return !in->has_failed();
}

void morph2_character_def::read(stream* in, int tag_type, bool with_style, movie_definition_sub* m)
{
    shape1->bound.read(in);
    shape2->bound.read(in);
    if (tag_type == 84) {
        // Tag 84 has a second pair of bounds and a byte of flags here. The bounds are not kept but
        // must be read, or the offset and the counts would come from the wrong bytes.
        rect ignored;
        ignored.read(in);
        ignored.read(in);
        in->read_uint(6);
        uses_non_scaling_strokes = in->read_uint(1) == 1;
        uses_scaling_strokes = in->read_uint(1) == 1;
    }
    offset = in->read_u32();

    // Every morph style takes at least a byte: a count beyond the tag is
    // garbage.
    fill_style_count = read_count(in);
    if (in->has_failed() || fill_style_count > in->get_bytes_left()) {
        log_error("morph2_character_def::read: %d fill styles do not fit the tag\n",
                  fill_style_count);
        fill_style_count = 0;
        return;
    }
    for (int i = 0; i < fill_style_count; ++i) {
        // Growing by one style at a time keeps the arrays no longer than what was reached in the
        // input, whatever the count says.
        shape1->fill_styles.resize(i + 1);
        shape2->fill_styles.resize(i + 1);
        if (!read_fill(in, tag_type, m, shape1->fill_styles[i], shape2->fill_styles[i])) {
            // The style that failed is counted too, so the count matches both arrays. The outlines
            // are then not read, and the inherited arrays are not sized.
            fill_style_count = i + 1;
            return;
        }
    }

    line_style_count = read_count(in);
    if (in->has_failed() || line_style_count > in->get_bytes_left()) {
        log_error("morph2_character_def::read: %d line styles do not fit the tag\n",
                  line_style_count);
        line_style_count = 0;
        return;
    }
    for (int i = 0; i < line_style_count && !in->has_failed(); ++i) {
        // Both arrays grow before the references below are taken, since growing may move the
        // elements.
        shape1->line_styles.resize(i + 1);
        shape2->line_styles.resize(i + 1);
        line_style& start = shape1->line_styles[i];
        line_style& end = shape2->line_styles[i];
        start.width = in->read_u16();
        end.width = in->read_u16();
        if (tag_type == 84) {
            // Sixteen bits of flags: 2 for the start cap, 2 for the join, 1 for a fill and 11 that
            // are not kept.
            in->read_uint(2); // start cap
            const int join = static_cast<int>(in->read_uint(2));
            const bool has_fill = in->read_bool();
            in->read_uint(11);
            if (join == 2)
                in->read_u16(); // miter limit
            // Such a line has a fill style in place of its two colours. It is read only to keep
            // the position, and the line becomes opaque white at both ends.
            if (has_fill) {
                fill_style ignored_start;
                fill_style ignored_end;
                read_fill(in, tag_type, m, ignored_start, ignored_end);
                start.color = end.color = rgba(255, 255, 255, 255);
                continue;
            }
        }
        start.color.read_rgba(in);
        end.color.read_rgba(in);
    }

    // The styles were read above, so both outlines are read with with_style false. The end outline
    // starts on a byte boundary; without the align its first bits would come from the padding
    // after the start outline.
    shape1->read(in, tag_type, false, m);
    in->align();
    shape2->read(in, tag_type, false, m);

    // A new-styles record in an outline adds styles to one side only: only
    // styles with both ends are interpolated.
    const int fills = shape1->fill_styles.size();
    const int lines = shape1->line_styles.size();
    // With 3 start fills and 2 end fills this gives 2, so the index in display stays inside both
    // sides.
    fill_styles.resize(fills < shape2->fill_styles.size() ? fills : shape2->fill_styles.size());
    for (int i = 0; i < fill_styles.size(); ++i)
        fill_styles[i].gradients.resize(shape1->fill_styles[i].gradients.size());
    line_styles.resize(lines < shape2->line_styles.size() ? lines : shape2->line_styles.size());
    paths.resize(shape1->paths.size());
    for (int i = 0; i < paths.size(); ++i)
        paths[i].edges.resize(shape1->paths[i].edges.size());
}

void morph2_character_def::interpolate_paths(float t)
{
    const array<path>& ends = shape2->paths;
    // k is the end path and j the edge within it. They run on across the start paths instead of
    // restarting, so one start path of 4 edges can pair with end paths of 1 and 3.
    int k = 0;
    int j = 0;
    // Paths without edges hold no end values.
    auto skip_empty = [&]() {
        // With end paths of 2, 0 and 3 edges, j = 2 on the first moves on to edge 0 of the third.
        while (k < ends.size() && j >= ends[k].edges.size()) {
            ++k;
            j = 0;
        }
    };
    for (int i = 0; i < paths.size(); ++i) {
        const path& p = shape1->paths[i];
        path& out = paths[i];
        out.fill0 = p.fill1;
        out.fill1 = p.fill0;
        out.line = p.line;
        // Has to precede the blend of the starting point, so that ends[k] is the path whose edge
        // is paired next and not one already used up.
        skip_empty();
        out.ax = p.ax;
        out.ay = p.ay;
        if (k < ends.size()) {
            out.ax += t * (ends[k].ax - p.ax);
            out.ay += t * (ends[k].ay - p.ay);
        }
        out.edges.resize(p.edges.size());
        for (int e = 0; e < p.edges.size(); ++e) {
            const edge& a = p.edges[e];
            // The end outline may change paths in the middle of a start path, so the position is
            // settled again for each edge.
            skip_empty();
            if (k >= ends.size()) {
                out.edges[e] = a;
                continue;
            }
            const edge& b = ends[k].edges[j];
            // An anchor x of 100 at the start and 300 at the end gives 150 at t = 0.25.
            out.edges[e] = edge(a.cx + t * (b.cx - a.cx), a.cy + t * (b.cy - a.cy),
                                a.ax + t * (b.ax - a.ax), a.ay + t * (b.ay - a.ay));
            ++j;
        }
    }
}

void morph2_character_def::display(character* instance)
{
    character* parent = instance->get_parent();
    if (!parent)
        return;
    const float t = instance->get_ratio();
    bound.set_lerp(shape1->bound, shape2->bound, t);
    for (int i = 0; i < fill_styles.size(); ++i)
        fill_styles[i].set_lerp(shape1->fill_styles[i], shape2->fill_styles[i], t);
    for (int i = 0; i < line_styles.size(); ++i) {
        const line_style& a = shape1->line_styles[i];
        const line_style& b = shape2->line_styles[i];
        // The added half rounds to the nearest twip: widths 20 and 25 at t = 0.5 give 22.5, stored
        // as 23.
        line_styles[i].width = static_cast<uint16_t>(a.width + t * (b.width - a.width) + 0.5f);
        line_styles[i].color.set_lerp(a.color, b.color, t);
    }
    interpolate_paths(t);

    const matrix& m = instance->get_world_matrix();
    const cxform& cx = instance->get_world_cxform();
    const float pixel_scale = parent->get_pixel_scale();
    const float row0 = m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1];
    const float row1 = m.m[1][0] * m.m[1][0] + m.m[1][1] * m.m[1][1];
    const float scale = std::sqrt(row0 > row1 ? row0 : row1);
    // Three quarters of a pixel in the shape's own twips: 15 at a scale of 1 and 7.5 at a scale of
    // 2, so an enlarged shape gets finer curves.
    const float tolerance = 0.75f * (20 / scale) / pixel_scale;
    // A scale of 0 (the shape's or the pixels') leaves nothing to draw.
    if (!(std::isfinite(tolerance) && tolerance > 0))
        return;
    // The null test covers the first display, whatever its ratio. The ratio is stored together
    // with the new mesh so that the two stay in step; the returns above leave both as they were.
    if (last_ratio != t || !cached_mesh) {
        delete cached_mesh;
        last_ratio = t;
        cached_mesh = SWF_NEW mesh_set(this, tolerance);
        ++m_mesh_builds;
    }
    cached_mesh->display(m, cx, fill_styles, line_styles);
}

void define_shape_morph_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    // The smart pointer holds the morph while it is read and until it has been added. A morph
    // whose reading stopped early is added under its id all the same.
    smart_ptr<morph2_character_def> morph = SWF_NEW morph2_character_def(m->get_player());
    morph->read(in, tag_type, true, m);
    m->add_character(id, morph.get_ptr());
}

} // namespace swfplayer
