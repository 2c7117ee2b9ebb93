/*
 * Turns a shape's outline into filled trapezoids and line strips for an accepter. Curves are
 * flattened into lines, and each line kept goes both into a segment list for the whole shape,
 * turned to run downwards, and into the point list of the open path. end_path hands out the strip
 * at once, while the fill waits for end_shape, which sweeps all segments by rising y and cuts them
 * into bands. Everything lives in module variables, so shapes cannot be nested.
 */
#include "swf/render/tesselate.h"

#include <cmath>
#include <cstdlib>

#include "swf/base/array.h"

namespace swfplayer
{
namespace tesselate
{

namespace
{

//! One straight piece of the outline, stored running downwards.
struct sweep_segment
{
    // begin.y is never greater than end.y; the two are equal for a horizontal piece.
    point begin;
    point end;
    int left_style;
    int right_style;
    int line_style;
};

// Halvings of one curve; enough for any finite curve at a sane tolerance.
const int MAX_CURVE_DEPTH = 16;

trapezoid_accepter* s_accepter = nullptr;
float s_tolerance = 1.0f;
array<sweep_segment> s_current_segments;
array<point> s_current_path;
point s_last_point;
int s_current_left_style = -1;
int s_current_right_style = -1;
int s_current_line_style = -1;
bool s_shape_has_fill = false;
// The open path started at a non-finite point and takes nothing.
bool s_path_refused = false;

bool is_finite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// Orders by top, then by height, so among pieces with a common top the first is the one that ends
// soonest.
int compare_segment_y(const void* a, const void* b)
{
    const sweep_segment* sa = static_cast<const sweep_segment*>(a);
    const sweep_segment* sb = static_cast<const sweep_segment*>(b);
    if (sa->begin.y < sb->begin.y)
        return -1;
    if (sa->begin.y > sb->begin.y)
        return 1;
    const float ha = sa->end.y - sa->begin.y;
    const float hb = sb->end.y - sb->begin.y;
    if (ha < hb)
        return -1;
    if (ha > hb)
        return 1;
    return 0;
}

int compare_segment_x(const void* a, const void* b)
{
    const sweep_segment* sa = static_cast<const sweep_segment*>(a);
    const sweep_segment* sb = static_cast<const sweep_segment*>(b);
    if (sa->begin.x < sb->begin.x)
        return -1;
    if (sa->begin.x > sb->begin.x)
        return 1;
    if (sa->end.x < sb->end.x)
        return -1;
    if (sa->end.x > sb->end.x)
        return 1;
    return 0;
}

void sort_segments(sweep_segment* first, int count, int (*compare)(const void*, const void*))
{
    if (count > 1)
        std::qsort(first, static_cast<size_t>(count), sizeof(sweep_segment), compare);
}

// Splits at q, the curve's own midpoint, until q is within the tolerance of the chord's midpoint,
// measured as |dx| + |dy|. From (0,0) by (50,100) to (100,0) that distance is 50 and each halving
// divides it by 4, so a tolerance of 1 gives 8 lines. The first half goes first because every line
// starts at the last point added.
void curve(const point& p0, const point& p1, const point& p2, int depth)
{
    const point mid((p0.x + p2.x) * 0.5f, (p0.y + p2.y) * 0.5f);
    const point q((mid.x + p1.x) * 0.5f, (mid.y + p1.y) * 0.5f);
    const float distance = std::fabs(mid.x - q.x) + std::fabs(mid.y - q.y);
    if (distance < s_tolerance || depth >= MAX_CURVE_DEPTH) {
        add_line_segment(p2.x, p2.y);
        return;
    }
    curve(p0, point((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f), q, depth + 1);
    curve(q, point((p1.x + p2.x) * 0.5f, (p1.y + p2.y) * 0.5f), p2, depth + 1);
}

//! Cuts the band y0..y1 off the active segments i0..i1-1 and emits the gaps
//! between neighbouring slices.
void peel_off_and_emit(int i0, int i1, float y0, float y1)
{
    if (y0 == y1 || i0 >= i1)
        return;

    array<sweep_segment> slices;
    slices.reserve(i1 - i0);
    for (int i = i0; i < i1; ++i) {
        // A reference: the piece is shortened in place, and what lies below y1 waits for the next
        // band. From (0,0) to (10,20) with y1 = 5, t is 0.25, so the slice ends at (2.5,5) and the
        // rest begins there.
        sweep_segment& s = s_current_segments[i];
        const float height = s.end.y - s.begin.y;
        const float t = height > 0 ? (y1 - s.begin.y) / height : 1.0f;
        const float x = s.begin.x + (s.end.x - s.begin.x) * t;
        sweep_segment slice = s;
        slice.end = point(x, y1);
        slices.push_back(slice);
        s.begin = point(x, y1);
    }
    sort_segments(slices.begin(), slices.size(), compare_segment_x);

    for (int j = 0; j < slices.size() - 1;) {
        sweep_segment& a = slices[j];
        sweep_segment& b = slices[j + 1];
        if (a.end.x > b.end.x) {
            // The two cross inside the band: straighten them.
            if (std::fabs(a.begin.x - b.begin.x) >= std::fabs(a.end.x - b.end.x)) {
                const float x = a.end.x;
                a.end.x = b.end.x;
                b.end.x = x;
            } else {
                // The upper ends are the closer pair. After trading them the slices also change
                // places in the array, so the order stays left to right and the styles stay with
                // their lower ends: 0 to 10 and 1 to 2 become 0 to 2 and 1 to 10.
                const float x = a.begin.x;
                a.begin.x = b.begin.x;
                b.begin.x = x;
                const sweep_segment swap = a;
                a = b;
                b = swap;
            }
            ++j;
        } else if (a.begin.x == b.begin.x && a.end.x == b.end.x && a.left_style == b.right_style &&
                   a.right_style == b.left_style) {
            // Coincident with opposite orientation: they cancel.
            slices.remove_at(j + 1);
            slices.remove_at(j);
        } else {
            ++j;
        }
    }

    // The leftmost slice decides for the whole band which side's style fills the gap to the right
    // of a slice.
    const bool right_mode =
        slices.size() > 0 && slices[0].left_style == -1 && slices[0].right_style >= 0;
    for (int j = 0; j < slices.size() - 1; ++j) {
        const sweep_segment& s = slices[j];
        const int style = right_mode ? s.right_style : s.left_style;
        if (style < 0)
            continue;
        trapezoid tr;
        tr.top_y = s.begin.y;
        tr.bottom_y = s.end.y;
        tr.left_top_x = s.begin.x;
        tr.left_bottom_x = s.end.x;
        tr.right_top_x = slices[j + 1].begin.x;
        tr.right_bottom_x = slices[j + 1].end.x;
        s_accepter->accept_trapezoid(style, tr);
    }
}

void output_current_segments()
{
    if (s_shape_has_fill && s_accepter) {
        const int n = s_current_segments.size();
        sort_segments(s_current_segments.begin(), n, compare_segment_y);
        int i = 0;
        while (i < n) {
            const float y0 = s_current_segments[i].begin.y;
            int k = i + 1;
            while (k < n && !(s_current_segments[k].begin.y > y0))
                ++k;
            // Pieces cut by an earlier band now share their top with ones that were waiting, so
            // the group is ordered anew to bring the shortest to i.
            sort_segments(s_current_segments.begin() + i, k - i, compare_segment_y);

            if (k < n && s_current_segments[i].end.y > s_current_segments[k].begin.y) {
                // A waiting segment starts inside the band: end the band there.
                peel_off_and_emit(i, k, y0, s_current_segments[k].begin.y);
                // i is unchanged: the shortened pieces now start level with the waiting one and
                // form the next group with it. Pieces over 0..10 and 4..8 give bands 0..4, 4..8
                // and 8..10.
                continue;
            }
            const float y1 = s_current_segments[i].end.y;
            peel_off_and_emit(i, k, y0, y1);
            // Finished pieces stand first in the group. A horizontal one makes y1 equal y0, so it
            // leaves here without having produced a band.
            while (i < n && s_current_segments[i].end.y <= y1)
                ++i;
        }
    }
    s_current_segments.clear();
    s_current_segments.reserve(0);
}

} // namespace

void begin_shape(trapezoid_accepter* accepter, float error_tolerance)
{
    s_accepter = accepter;
    s_current_segments.clear();
    s_current_path.clear();
    s_tolerance = error_tolerance > 0 ? error_tolerance : 1.0f;
    s_current_left_style = -1;
    s_current_right_style = -1;
    s_current_line_style = -1;
    s_shape_has_fill = false;
    s_path_refused = false;
}

void begin_path(int left_style, int right_style, int line_style, float x, float y)
{
    s_current_left_style = left_style;
    s_current_right_style = right_style;
    s_current_line_style = line_style;
    // A path not closed by end_path loses its line strip here, but its segments are already in the
    // fill.
    s_current_path.clear();
    s_path_refused = !is_finite(x, y);
    if (s_path_refused)
        return;
    s_last_point = point(x, y);
    s_current_path.push_back(s_last_point);
    if (left_style != -1 || right_style != -1)
        s_shape_has_fill = true;
}

void add_line_segment(float x, float y)
{
    // The last point stays where it was, so the next good segment starts from there.
    if (s_path_refused || !is_finite(x, y))
        return;
    const point p(x, y);
    sweep_segment s;
    if (p.y >= s_last_point.y) {
        s.begin = s_last_point;
        s.end = p;
        s.left_style = s_current_left_style;
        s.right_style = s_current_right_style;
    } else {
        // Turning the piece round exchanges its sides: a line from y 10 to y 0 with styles 1 and
        // -1 is stored from 0 to 10 with -1 and 1.
        s.begin = p;
        s.end = s_last_point;
        s.left_style = s_current_right_style;
        s.right_style = s_current_left_style;
    }
    s.line_style = s_current_line_style;
    s_current_segments.push_back(s);
    s_last_point = p;
    s_current_path.push_back(p);
}

void add_curve_segment(float cx, float cy, float ax, float ay)
{
    if (s_path_refused || !is_finite(cx, cy) || !is_finite(ax, ay))
        return;
    if (cx == ax && cy == ay) {
        add_line_segment(ax, ay);
        return;
    }
    const point p0 = s_last_point;
    curve(p0, point(cx, cy), point(ax, ay), 0);
}

void end_path()
{
    if (s_current_line_style >= 0 && s_current_path.size() > 1 && s_accepter)
        s_accepter->accept_line_strip(s_current_line_style, s_current_path.begin(),
                                      s_current_path.size());
    s_current_path.clear();
}

void end_shape()
{
    output_current_segments();
    s_accepter = nullptr;
    s_current_path.clear();
    s_current_path.reserve(0);
}

} // namespace tesselate
} // namespace swfplayer
