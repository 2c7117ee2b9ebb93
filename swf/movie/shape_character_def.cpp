/*
 * Parses shape records into style arrays and paths of absolute coordinates, then hit-tests and
 * draws them. read() cuts the outline into paths wherever the pen or a style changes, and puts a
 * separator path wherever new style arrays begin. Hit tests walk those paths directly, while
 * feed() replays them to either tessellator. Drawing goes through mesh sets owned by the shape:
 * display() turns the transform's scale into a curve tolerance and reuses a set that suits it or
 * builds one, so even the const overload can grow the cache.
 */
#include "swf/movie/shape_character_def.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "swf/base/bq_file.h"
#include "swf/base/finite.h"
#include "swf/base/log.h"
#include "swf/base/matrix.h"
#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/character.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/render/mesh_set.h"
#include "swf/render/tesselate_new.h"

namespace swfplayer
{

edge::edge(float c_x, float c_y, float a_x, float a_y)
    : cx(finite_or_zero(c_x)), cy(finite_or_zero(c_y)), ax(finite_or_zero(a_x)),
      ay(finite_or_zero(a_y))
{}

// Walks the outline from its start point and counts the edges a ray towards +x crosses; an odd
// count means inside. An edge stores no start of its own, so x0 and y0 carry the previous anchor
// along. A path without edges, such as a separator, or with a negative fill0 is never hit.
bool path::point_test(float x, float y) const
{
    if (edges.size() == 0 || fill0 < 0)
        return false;
    int crossings = 0;
    float x0 = ax;
    float y0 = ay;
    for (int i = 0; i < edges.size(); ++i) {
        const edge& e = edges[i];
        const float x1 = e.ax;
        const float y1 = e.ay;
        if (e.is_straight()) {
            // l and m are the crossing's x and the point's x, both multiplied by y1 - y0 to avoid
            // a division. For an edge from (0,0) to (10,10) and the point (2,5), l is 50 and m is
            // 20, so the crossing lies to the right and counts.
            const float l = (x1 - x0) * (y - y0) + x0 * (y1 - y0);
            const float m = x * (y1 - y0);
            // A horizontal edge fits neither range, so it adds no crossing and needs no special
            // case.
            if (y0 < y && y <= y1) {
                if (l > m)
                    ++crossings;
            } else if (y1 <= y && y < y0) {
                // Here y1 - y0 is negative, which turns the comparison round.
                if (l < m)
                    ++crossings;
            }
        } else {
            const float cx = e.cx;
            const float cy = e.cy;
            // A quadratic curve stays within the triangle of its three points, so when all of them
            // lie on one side of the ray's line, or left of the point, it cannot cross. A curve
            // wholly to the right gets no such shortcut because its crossings count.
            const bool all_below = y0 < y && y1 < y && cy < y;
            const bool all_above = y0 > y && y1 > y && cy > y;
            const bool all_left = x0 < x && x1 < x && cx < x;
            if (!all_below && !all_above && !all_left) {
                // Coefficients of a*t*t + b*t + c = 0, the curve's y set equal to the point's y.
                const float a = y1 + y0 - 2 * cy;
                const float b = 2 * (cy - y0);
                const float c = y0 - y;
                const float d = b * b - 4 * a * c;
                if (d >= 0) {
                    const float root = std::sqrt(d);
                    // b and root are combined with equal signs, so nearly equal numbers are not
                    // subtracted; the roots are then q / a and c / q. With y0 = 0, cy = 10, y1 = 0
                    // and y = 3.75, a is -20, b is 20, c is -3.75, root is 10 and q is -15, which
                    // gives t = 0.75 and t = 0.25.
                    const float q = b < 0 ? -0.5f * (b - root) : -0.5f * (b + root);
                    float roots[2];
                    int count = 0;
                    // a is 0 when the control point lies midway in y; the equation is then linear
                    // and c / q is its single root. The second test likewise guards a division by
                    // zero.
                    if (a != 0)
                        roots[count++] = q / a;
                    if (q != 0)
                        roots[count++] = c / q;
                    for (int k = 0; k < count; ++k) {
                        const float t = roots[k];
                        // t = 1 is left to the next edge, which meets the same point at its t = 0.
                        if (t >= 0 && t < 1) {
                            const float xt = x0 + 2 * t * (cx - x0) + t * t * (x0 - 2 * cx + x1);
                            if (x < xt)
                                ++crossings;
                        }
                    }
                }
            }
        }
        x0 = x1;
        y0 = y1;
    }
    return (crossings & 1) != 0;
}

shape_character_def::shape_character_def(player* owner) : character_def(owner)
{}

shape_character_def::~shape_character_def()
{
    flush_cache();
}

shape_character_def& shape_character_def::operator=(const shape_character_def& other)
{
    if (this == &other)
        return *this;
    fill_styles = other.fill_styles;
    line_styles = other.line_styles;
    paths = other.paths;
    bound = other.bound;
    edge_bound = other.edge_bound;
    uses_non_scaling_strokes = other.uses_non_scaling_strokes;
    uses_scaling_strokes = other.uses_scaling_strokes;
    return *this;
}

// Appends to the style arrays instead of replacing them, so indices from earlier arrays stay
// valid. On failure, the styles read so far remain.
bool shape_character_def::read_styles(stream* in, int tag_type, movie_definition_sub* m)
{
    int fill_count = in->read_u8();
    // For tag types up to 2, a byte of 255 is the count itself; above that it announces a 16-bit
    // count. Line styles make no such distinction.
    if (fill_count == 0xFF && tag_type > 2)
        fill_count = in->read_u16();
    // Every style takes at least a byte: a count beyond the tag is garbage.
    if (in->has_failed() || fill_count > in->get_bytes_left()) {
        log_error("shape_character_def::read: %d fill styles do not fit the tag\n", fill_count);
        return false;
    }
    for (int i = 0; i < fill_count && !in->has_failed(); ++i) {
        fill_styles.resize(fill_styles.size() + 1);
        fill_styles.back().read(in, tag_type, m);
    }
    int line_count = in->read_u8();
    if (line_count == 0xFF)
        line_count = in->read_u16();
    if (in->has_failed() || line_count > in->get_bytes_left()) {
        log_error("shape_character_def::read: %d line styles do not fit the tag\n", line_count);
        return false;
    }
    for (int i = 0; i < line_count && !in->has_failed(); ++i) {
        line_styles.resize(line_styles.size() + 1);
        line_styles.back().read(in, tag_type, m);
    }
    return !in->has_failed();
}

void shape_character_def::read(stream* in, int tag_type, bool with_style, movie_definition_sub* m)
{
    if (with_style) {
        bound.read(in);
        if (tag_type == 83) {
            edge_bound.read(in);
            const int flags = in->read_u8();
            uses_scaling_strokes = (flags & 1) != 0;
            uses_non_scaling_strokes = (flags & 2) != 0;
        }
        // Without complete styles the outline is not read at all, and paths stays as it was.
        if (!read_styles(in, tag_type, m))
            return;
    }
    // Bit widths of the fill and line indices in the records that follow; new style arrays bring
    // new widths.
    int fill_bits = static_cast<int>(in->read_uint(4));
    int line_bits = static_cast<int>(in->read_uint(4));
    path current;
    float x = 0;
    float y = 0;
    int fill_base = 0;
    int line_base = 0;
    // Stores the finished path and starts the next at the pen with the same styles. It has to run
    // before a style changes, or the edges already collected would take the new style. Without
    // edges it does nothing, so several changes in a row shape a single path.
    auto flush = [&]() {
        if (current.edges.size() > 0) {
            paths.push_back(current);
            current.edges.clear();
            current.ax = x;
            current.ay = y;
        }
    };

    while (!in->has_failed()) {
        if (!in->read_bool()) {
            const int flags = static_cast<int>(in->read_uint(5));
            // A non-edge record with no flags set is the end record.
            if (flags == 0) {
                flush();
                return;
            }
            if (flags & 0x01) {
                flush();
                const int bits = static_cast<int>(in->read_uint(5));
                // A move is absolute in the shape's space, unlike the edge records, which hold
                // offsets from the pen.
                x = static_cast<float>(in->read_sint(bits));
                y = static_cast<float>(in->read_sint(bits));
                current.ax = x;
                current.ay = y;
            }
            if ((flags & 0x02) && fill_bits > 0) {
                flush();
                int v = static_cast<int>(in->read_uint(fill_bits));
                // Record indices count within the latest style arrays, while the stored ones count
                // over all of them: with 3 fills read earlier, index 2 becomes 5. Zero means no
                // style and must not be shifted.
                current.fill0 = v > 0 ? v + fill_base : v;
            }
            if ((flags & 0x04) && fill_bits > 0) {
                flush();
                int v = static_cast<int>(in->read_uint(fill_bits));
                current.fill1 = v > 0 ? v + fill_base : v;
            }
            if ((flags & 0x08) && line_bits > 0) {
                flush();
                int v = static_cast<int>(in->read_uint(line_bits));
                current.line = v > 0 ? v + line_base : v;
            }
            if (flags & 0x10) {
                if (current.edges.size() > 0) {
                    paths.push_back(current);
                    current.edges.clear();
                    current.fill0 = -1;
                    current.fill1 = -1;
                    current.line = -1;
                }
                // The separator carries no edges; it tells feed() to end the current shape and
                // begin another.
                path separator;
                separator.new_shape = true;
                paths.push_back(separator);
                // The bases must be taken before read_styles() appends, since they count the
                // styles that came earlier.
                fill_base = fill_styles.size();
                line_base = line_styles.size();
                if (!read_styles(in, tag_type, m))
                    return;
                fill_bits = static_cast<int>(in->read_uint(4));
                line_bits = static_cast<int>(in->read_uint(4));
            }
        } else if (in->read_bool()) {
            // The stored width is two less than the real one, so offsets take 2 to 17 bits.
            const int bits = static_cast<int>(in->read_uint(4)) + 2;
            float dx = 0;
            float dy = 0;
            // The first bit marks a line with both offsets; otherwise a second bit picks vertical
            // or horizontal, and the other offset stays 0.
            if (in->read_bool()) {
                dx = static_cast<float>(in->read_sint(bits));
                dy = static_cast<float>(in->read_sint(bits));
            } else if (in->read_bool()) {
                dy = static_cast<float>(in->read_sint(bits));
            } else {
                dx = static_cast<float>(in->read_sint(bits));
            }
            x += dx;
            y += dy;
            // Equal control and anchor are what is_straight() looks for.
            current.edges.push_back(edge(x, y, x, y));
        } else {
            const int bits = static_cast<int>(in->read_uint(4)) + 2;
            // The control point is relative to the pen and the anchor to the control point: from
            // (100,100), offsets (10,0) and (0,20) give control (110,100) and anchor (110,120).
            const float cx = x + static_cast<float>(in->read_sint(bits));
            const float cy = y + static_cast<float>(in->read_sint(bits));
            const float ax = cx + static_cast<float>(in->read_sint(bits));
            const float ay = cy + static_cast<float>(in->read_sint(bits));
            current.edges.push_back(edge(cx, cy, ax, ay));
            x = ax;
            y = ay;
        }
    }
    // The input ran out before the end record: keep what was read.
    flush();
}

void shape_character_def::display(character* instance)
{
    character* parent = instance->get_parent();
    const float pixel_scale = parent ? parent->get_pixel_scale() : 1.0f;
    display(instance->get_world_matrix(), instance->get_world_cxform(), pixel_scale, fill_styles,
            line_styles);
}

void shape_character_def::output_cached_data(bq_file* out, const cache_options& options)
{
    // The count comes first because input_cached_data() reads it to know how many sets follow.
    mesh_set::write_int(out, cached_meshes.size());
    for (int i = 0; i < cached_meshes.size(); ++i)
        cached_meshes[i]->output_cached_data(out);
}

void shape_character_def::input_cached_data(bq_file* in)
{
    flush_cache();
    int count = 0;
    if (!mesh_set::read_int(in, &count))
        return;
    for (int i = 0; i < count; ++i) {
        mesh_set* set = SWF_NEW mesh_set;
        // The set joins the cache before it is read, so the shape owns it even if reading stops
        // there.
        cached_meshes.push_back(set);
        if (!set->input_cached_data(in))
            return;
    }
}

// The cache holds owning raw pointers, so the sets are deleted here before the array is emptied.
void shape_character_def::flush_cache()
{
    for (int i = 0; i < cached_meshes.size(); ++i)
        delete cached_meshes[i];
    cached_meshes.clear();
}

void shape_character_def::display(const matrix& m, const cxform& cx, float pixel_scale,
                                  const array<fill_style>& fills,
                                  const array<line_style>& lines) const
{
    // The larger row length of the matrix serves as the scale, so the more enlarged direction
    // decides the curve quality.
    const double row0 = double(m.m[0][0]) * m.m[0][0] + double(m.m[0][1]) * m.m[0][1];
    const double row1 = double(m.m[1][0]) * m.m[1][0] + double(m.m[1][1]) * m.m[1][1];
    const float scale = std::sqrt(static_cast<float>(row0 > row1 ? row0 : row1));
    if (std::fabs(scale) < 1e-6f)
        return;
    // Converts the permitted pixel error into shape units, at 20 twips to the pixel. Doubling the
    // scale halves the tolerance and so asks for finer curves.
    const float tolerance = (20 / scale) / pixel_scale * s_curve_max_pixel_error;
    if (!(std::isfinite(tolerance) && tolerance > 0))
        return;

    // Relies on the sets being ordered from coarse to fine. A set of error e fits when the
    // tolerance is above e but at most 3 * e; beyond that the remaining sets are finer still, so
    // the search ends. For tolerance 8 and errors 10 and 6, the first is too coarse and the second
    // is used; with errors 10 and 2, a new set is built.
    for (int i = 0; i < cached_meshes.size(); ++i) {
        const float e = cached_meshes[i]->get_error_tolerance();
        if (tolerance > 3 * e)
            break;
        if (tolerance > e) {
            cached_meshes[i]->display(m, cx, fills, lines);
            return;
        }
    }
    // Building at three quarters of the tolerance puts the new set inside its own window and
    // leaves room for slightly larger scales: tolerance 8 builds error 6, which serves tolerances
    // above 6 up to 18.
    mesh_set* set = SWF_NEW mesh_set(this, tolerance * 0.75f);
    cached_meshes.push_back(set);
    set->display(m, cx, fills, lines);
    // The new set was appended at the end, so the order the search needs is restored.
    std::qsort(cached_meshes.begin(), static_cast<size_t>(cached_meshes.size()), sizeof(mesh_set*),
               mesh_set::sort_by_decreasing_error);
}

bool shape_character_def::point_test_local(float x, float y)
{
    // The bounds reject most distant points cheaply; after that, one path containing the point on
    // its own is enough, as crossings are not summed over paths.
    if (x < bound.x_min || x > bound.x_max || y < bound.y_min || y > bound.y_max)
        return false;
    for (int i = 0; i < paths.size(); ++i)
        if (paths[i].point_test(x, y))
            return true;
    return false;
}

// Only begin_shape is a template argument, because it carries captured values; the other steps are
// plain functions. Each path is bracketed by begin_path and end_path, and each group of paths by
// begin_shape and end_shape.
template <class begin_shape_fn>
void shape_character_def::feed(begin_shape_fn begin_shape, void (*end_shape)(),
                               void (*begin_path)(int, int, int, float, float),
                               void (*add_curve_segment)(float, float, float, float),
                               void (*end_path)()) const
{
    begin_shape();
    for (int i = 0; i < paths.size(); ++i) {
        const path& p = paths[i];
        if (p.new_shape) {
            end_shape();
            begin_shape();
            continue;
        }
        // Stored styles are 1-based with 0 for none; the tessellators receive them 0-based, with
        // -1 for none.
        begin_path(p.fill0 - 1, p.fill1 - 1, p.line - 1, p.ax, p.ay);
        for (int k = 0; k < p.edges.size(); ++k)
            add_curve_segment(p.edges[k].cx, p.edges[k].cy, p.edges[k].ax, p.edges[k].ay);
        end_path();
    }
    end_shape();
}

void shape_character_def::tesselate(float error_tolerance,
                                    tesselate::trapezoid_accepter* accepter) const
{
    feed([=]() { tesselate::begin_shape(accepter, error_tolerance); }, tesselate::end_shape,
         tesselate::begin_path, tesselate::add_curve_segment, tesselate::end_path);
}

void shape_character_def::tesselate_new(float error_tolerance,
                                        tesselate_new::mesh_accepter* accepter) const
{
    feed([=]() { ::swfplayer::tesselate_new::begin_shape(accepter, error_tolerance); },
         ::swfplayer::tesselate_new::end_shape, ::swfplayer::tesselate_new::begin_path,
         ::swfplayer::tesselate_new::add_curve_segment, ::swfplayer::tesselate_new::end_path);
}

void define_shape_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    smart_ptr<shape_character_def> shape = SWF_NEW shape_character_def(m->get_player());
    // read() reports no result: a shape cut short is still registered under its id with whatever
    // was read.
    shape->read(in, tag_type, true, m);
    m->add_character(id, shape.get_ptr());
}

} // namespace swfplayer
