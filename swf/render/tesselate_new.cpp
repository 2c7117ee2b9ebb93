/*
 * Turns a shape's outline into triangles and line strips for an accepter. Each path becomes one
 * polyline in a shared list; end_path emits its line strip, and end_shape does the filling: it
 * puts every fill on the right side, joins open polylines of one style into loops, and has all
 * loops of a style triangulated together. The calls share module state, and a set s_accepter marks
 * a shape in progress.
 */
#include "swf/render/tesselate_new.h"

#include <cmath>

#include "swf/base/array.h"
#include "swf/render/ear_clip_triangulate.h"

namespace swfplayer
{
namespace tesselate_new
{

namespace
{

//! One path of the shape as a polyline.
struct path_part
{
    int left_style = -1;
    // -1 for a part without a fill, or one whose points were joined to another part.
    int right_style = -1;
    int line_style = -1;
    bool closed = false;
    bool processed = false;
    array<point> points;
};

// Halvings of one curve; enough for any finite curve at a sane tolerance.
const int MAX_CURVE_DEPTH = 16;

mesh_accepter* s_accepter = nullptr;
float s_tolerance = 1.0f;
point s_last_point;
// A path is open for segments; false also after a refused begin_path.
bool s_path_open = false;

array<path_part>& path_parts()
{
    static array<path_part> s_path_parts;
    return s_path_parts;
}

bool is_finite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

bool same(const point& a, const point& b)
{
    return a.x == b.x && a.y == b.y;
}

// Needs an open path, since it appends to the part begun last.
void add_point(const point& p)
{
    s_last_point = p;
    path_parts().back().points.push_back(p);
}

// Adds only end points; the start is already in the part. Halving stops once the curve's midpoint
// q is within the tolerance of the chord's midpoint.
void curve(const point& p0, const point& p1, const point& p2, int depth)
{
    const point mid((p0.x + p2.x) * 0.5f, (p0.y + p2.y) * 0.5f);
    const point q((mid.x + p1.x) * 0.5f, (mid.y + p1.y) * 0.5f);
    const float distance = std::fabs(mid.x - q.x) + std::fabs(mid.y - q.y);
    if (distance < s_tolerance || depth >= MAX_CURVE_DEPTH) {
        add_point(p2);
        return;
    }
    curve(p0, point((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f), q, depth + 1);
    curve(q, point((p1.x + p2.x) * 0.5f, (p1.y + p2.y) * 0.5f), p2, depth + 1);
}

void reverse(array<point>& points)
{
    for (int i = 0, j = points.size() - 1; i < j; ++i, --j) {
        const point t = points[i];
        points[i] = points[j];
        points[j] = t;
    }
}

void append_from_second(array<point>& to, const array<point>& from)
{
    // The first point repeats the end of the other list: A B and B C give A B C.
    for (int i = 1; i < from.size(); ++i)
        to.push_back(from[i]);
}

//! Closes part i or joins another open part of its style to it.
bool try_to_combine_path(int i)
{
    array<path_part>& parts = path_parts();
    path_part& pi = parts[i];
    // Returning true means one part fewer is open, which is what ends the caller's loop. A part
    // that no other one continues stays open and gets no triangles.
    if (pi.closed || pi.right_style == -1 || pi.points.size() == 0)
        return false;
    if (same(pi.points[0], pi.points.back())) {
        pi.closed = true;
        return true;
    }
    for (int j = 0; j < parts.size(); ++j) {
        path_part& pj = parts[j];
        if (j == i || pj.closed || pj.right_style != pi.right_style || pj.points.size() == 0)
            continue;
        if (same(pj.points[0], pi.points.back())) {
            append_from_second(pi.points, pj.points);
            // Retired rather than removed, so the indices of the other parts hold.
            pj.right_style = -1;
            return true;
        }
        if (same(pj.points.back(), pi.points[0])) {
            append_from_second(pj.points, pi.points);
            pi.right_style = -1;
            return true;
        }
    }
    return false;
}

//! The ring of a closed part: its points but the last, which repeats the first.
void add_ring(array<array<float>>& rings, const path_part& part)
{
    rings.resize(rings.size() + 1);
    array<float>& ring = rings.back();
    ring.reserve(2 * (part.points.size() - 1));
    for (int i = 0; i + 1 < part.points.size(); ++i) {
        ring.push_back(part.points[i].x);
        ring.push_back(part.points[i].y);
    }
}

bool is_loop(const path_part& part)
{
    return !part.processed && part.right_style != -1 && part.closed && part.points.size() > 0;
}

} // namespace

void begin_shape(mesh_accepter* accepter, float error_tolerance)
{
    // Neither a second begin_shape nor a null accepter touches a shape in progress.
    if (s_accepter || !accepter)
        return;
    s_accepter = accepter;
    s_tolerance = error_tolerance > 0 ? error_tolerance : 1.0f;
    s_path_open = false;
}

void begin_path(int left_style, int right_style, int line_style, float x, float y)
{
    s_path_open = false;
    if (!s_accepter || !is_finite(x, y))
        return;
    path_part part;
    part.left_style = left_style;
    part.right_style = right_style;
    part.line_style = line_style;
    part.points.push_back(point(x, y));
    path_parts().push_back(part);
    s_last_point = point(x, y);
    s_path_open = true;
}

void add_curve_segment(float cx, float cy, float ax, float ay)
{
    if (!s_path_open || !is_finite(cx, cy) || !is_finite(ax, ay))
        return;
    if (cx == ax && cy == ay)
        add_point(point(ax, ay));
    else
        curve(s_last_point, point(cx, cy), point(ax, ay), 0);
}

void end_path()
{
    if (!s_path_open)
        return;
    s_path_open = false;
    // The strip goes out in drawing order, before end_shape may reverse the points.
    const path_part& part = path_parts().back();
    if (part.line_style >= 0 && part.points.size() > 1)
        s_accepter->accept_line_strip(part.line_style, part.points.begin(), part.points.size());
}

void end_shape()
{
    if (!s_accepter)
        return;
    s_path_open = false;
    array<path_part>& parts = path_parts();

    // Every fill on the right of its part's direction of travel.
    const int count = parts.size();
    // Twins appended below lie past count and already have their fill on the right.
    for (int i = 0; i < count; ++i) {
        if (parts[i].left_style < 0)
            continue;
        if (parts[i].right_style == -1) {
            // Left 2, right -1 along A B C is the same edge as right 2 along C B A.
            parts[i].right_style = parts[i].left_style;
            parts[i].left_style = -1;
            reverse(parts[i].points);
        } else {
            // An edge between two fills bounds both, so the left one gets its own reversed copy.
            path_part twin;
            twin.right_style = parts[i].left_style;
            twin.points = parts[i].points;
            reverse(twin.points);
            parts[i].left_style = -1;
            parts.push_back(twin);
        }
    }

    for (bool changed = true; changed;) {
        // One change may allow another for a part already passed, so the search starts again from
        // the first.
        changed = false;
        for (int i = 0; i < parts.size() && !changed; ++i)
            changed = try_to_combine_path(i);
    }

    for (int k = 0; k < parts.size(); ++k) {
        if (!is_loop(parts[k]))
            continue;
        parts[k].processed = true;
        const int style = parts[k].right_style;
        array<array<float>> rings;
        add_ring(rings, parts[k]);
        // Taking all later loops of the style at once gives the triangulation outer rings and
        // holes together, and leaves each style at most one batch.
        for (int m = k + 1; m < parts.size(); ++m) {
            if (is_loop(parts[m]) && parts[m].right_style == style) {
                add_ring(rings, parts[m]);
                parts[m].processed = true;
            }
        }
        array<float> result;
        ear_clip_triangulate::compute(&result, rings.size(), rings.begin(), -1, nullptr);
        // Two floats a point, three points a triangle: 12 floats are 2 triangles. Less than one
        // triangle is not reported.
        if (result.size() >= 6) {
            array<point> triangles;
            triangles.reserve(result.size() / 2);
            for (int i = 0; i + 1 < result.size(); i += 2)
                triangles.push_back(point(result[i], result[i + 1]));
            s_accepter->begin_triangles(style, result.size() / 6);
            s_accepter->accept_triangles(triangles.begin(), triangles.size());
            s_accepter->end_triangles();
        }
    }

    // The state is reset before the last callback, so finish_shape may itself begin another shape.
    mesh_accepter* accepter = s_accepter;
    s_accepter = nullptr;
    parts.clear();
    accepter->finish_shape();
}

} // namespace tesselate_new
} // namespace swfplayer
