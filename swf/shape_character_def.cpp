/*
 * Stores a shape as paths of straight and curved edges, draws it and tests points against it.
 * Drawing goes through a cache of mesh sets, each built for one curve tolerance; display searches
 * it from coarse to fine and adds a set when none fits. The shape owns these sets, and the search
 * depends on their being sorted by decreasing error. Hit testing leaves the meshes aside and
 * counts crossings on the curves themselves, while tesselate feeds the same paths to a trapezoid
 * accepter.
 */
#include "swf/shape_character_def.h"

#include <cmath>
#include <cstdlib>

#include "swf/base/finite.h"
#include "swf/base/matrix.h"
#include "swf/base/swf_memory.h"
#include "swf/mesh_set.h"

namespace swfplayer
{

edge::edge(float c_x, float c_y, float a_x, float a_y)
    : cx(finite_or_zero(c_x)), cy(finite_or_zero(c_y)), ax(finite_or_zero(a_x)),
      ay(finite_or_zero(a_y))
{}

// Casts a ray from the point towards larger x and counts the edges it meets; an odd count means
// inside. Each edge starts where the previous one ended, the first at ax, ay.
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
            const float l = (x1 - x0) * (y - y0) + x0 * (y1 - y0);
            const float m = x * (y1 - y0);
            if (y0 < y && y <= y1) {
                // Both sides are multiplied by y1 - y0 to avoid a division. On the edge from (0,
                // 0) to (10, 10) with y 5, l is 50; x 3 gives m 30, so the edge lies to the right
                // and counts.
                if (l > m)
                    ++crossings;
            } else if (y1 <= y && y < y0) {
                // Here y1 - y0 is negative, so the multiplied comparison turns round.
                if (l < m)
                    ++crossings;
            }
        } else {
            const float cx = e.cx;
            const float cy = e.cy;
            // A quadratic curve stays inside the triangle of its three points, so in these cases
            // it cannot meet the ray.
            const bool all_below = y0 < y && y1 < y && cy < y;
            const bool all_above = y0 > y && y1 > y && cy > y;
            const bool all_left = x0 < x && x1 < x && cx < x;
            if (!all_below && !all_above && !all_left) {
                const float a = y1 + y0 - 2 * cy;
                const float b = 2 * (cy - y0);
                const float c = y0 - y;
                const float d = b * b - 4 * a * c;
                if (d >= 0) {
                    const float root = std::sqrt(d);
                    // Giving b and root the same sign avoids cancellation. With y0 0, cy 5, y1 10
                    // and y 5, a is 0, b is 10 and q is -10, so only c / q is used and gives t
                    // 0.5.
                    const float q = b < 0 ? -0.5f * (b - root) : -0.5f * (b + root);
                    float roots[2];
                    int count = 0;
                    if (a != 0)
                        roots[count++] = q / a;
                    if (q != 0)
                        roots[count++] = c / q;
                    for (int k = 0; k < count; ++k) {
                        const float t = roots[k];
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

shape_character_def::shape_character_def()
{}

shape_character_def::~shape_character_def()
{
    flush_cache();
}

shape_character_def& shape_character_def::operator=(const shape_character_def& other)
{
    if (this == &other)
        return *this;
    // The mesh pointers are not copied, because both shapes would then delete the same sets in
    // flush_cache.
    fill_styles = other.fill_styles;
    line_styles = other.line_styles;
    paths = other.paths;
    bound = other.bound;
    edge_bound = other.edge_bound;
    uses_non_scaling_strokes = other.uses_non_scaling_strokes;
    uses_scaling_strokes = other.uses_scaling_strokes;
    return *this;
}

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
    const double row0 = double(m.m[0][0]) * m.m[0][0] + double(m.m[0][1]) * m.m[0][1];
    const double row1 = double(m.m[1][0]) * m.m[1][0] + double(m.m[1][1]) * m.m[1][1];
    const float scale = std::sqrt(static_cast<float>(row0 > row1 ? row0 : row1));
    if (std::fabs(scale) < 1e-6f)
        return;
    const float tolerance = (20 / scale) / pixel_scale * s_curve_max_pixel_error;
    // A NaN scale gets past the test above, since comparisons with NaN are false, and is stopped
    // here, as is a pixel_scale of 0.
    if (!(std::isfinite(tolerance) && tolerance > 0))
        return;

    for (int i = 0; i < cached_meshes.size(); ++i) {
        const float e = cached_meshes[i]->get_error_tolerance();
        // The sets after this one are finer still, so none of them can fit either.
        if (tolerance > 3 * e)
            break;
        if (tolerance > e) {
            cached_meshes[i]->display(m, cx, fills, lines);
            return;
        }
    }
    // The margin lets the set be reused: a tolerance of 4 builds one with 3, which then serves
    // tolerances above 3 and up to 9.
    mesh_set* set = SWF_NEW mesh_set(this, tolerance * 0.75f);
    cached_meshes.push_back(set);
    set->display(m, cx, fills, lines);
    // The new set was appended at the end; sorting restores the order that the early break relies
    // on.
    std::qsort(cached_meshes.begin(), static_cast<size_t>(cached_meshes.size()), sizeof(mesh_set*),
               mesh_set::sort_by_decreasing_error);
}

bool shape_character_def::point_test_local(float x, float y)
{
    if (x < bound.x_min || x > bound.x_max || y < bound.y_min || y > bound.y_max)
        return false;
    for (int i = 0; i < paths.size(); ++i)
        if (paths[i].point_test(x, y))
            return true;
    return false;
}

void shape_character_def::tesselate(float error_tolerance,
                                    tesselate::trapezoid_accepter* accepter) const
{
    tesselate::begin_shape(accepter, error_tolerance);
    for (int i = 0; i < paths.size(); ++i) {
        const path& p = paths[i];
        // A path with new_shape set only separates shapes: its own edges are not sent.
        if (p.new_shape) {
            tesselate::end_shape();
            tesselate::begin_shape(accepter, error_tolerance);
            continue;
        }
        // Style numbers count from 1 here and from 0 in the tesselator, so 0 becomes -1.
        tesselate::begin_path(p.fill0 - 1, p.fill1 - 1, p.line - 1, p.ax, p.ay);
        for (int k = 0; k < p.edges.size(); ++k)
            tesselate::add_curve_segment(p.edges[k].cx, p.edges[k].cy, p.edges[k].ax,
                                         p.edges[k].ay);
        tesselate::end_path();
    }
    tesselate::end_shape();
}

} // namespace swfplayer
