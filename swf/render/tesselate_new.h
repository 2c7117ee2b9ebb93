#pragma once

#include "swf/base/point.h"

namespace swfplayer
{
namespace tesselate_new
{

//! Receives what the path tessellator makes of one shape: each path's line
//! strip as the path ends, then per fill style its triangles, then the end
//! of the shape. Styles are 0-based.
class mesh_accepter
{
public:
    virtual ~mesh_accepter() {}
    virtual void begin_triangles(int style, int triangle_count) = 0;
    //! Three points a triangle.
    virtual void accept_triangles(const point* points, int point_count) = 0;
    virtual void end_triangles() = 0;
    virtual void accept_line_strip(int style, const point* points, int point_count) = 0;
    virtual void finish_shape() = 0;
};

// One shape at a time, in module state: begin_shape, then per path
// begin_path, segments, end_path, and finally end_shape. Paths are kept as
// polylines; open ones of a fill style are joined end to start into loops,
// and all loops of a style are triangulated together by ear clipping.
// Non-finite coordinates are refused (such a segment is left out, and a
// path that starts at one is left out whole), and calls out of order do
// nothing.
void begin_shape(mesh_accepter* accepter, float error_tolerance);
void begin_path(int left_style, int right_style, int line_style, float x, float y);
//! Straight when the control point equals the anchor.
void add_curve_segment(float cx, float cy, float ax, float ay);
void end_path();
void end_shape();

} // namespace tesselate_new
} // namespace swfplayer
