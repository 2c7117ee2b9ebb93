#pragma once

#include "swf/base/point.h"

namespace swfplayer
{
namespace tesselate_new
{
class mesh_accepter;
}

namespace tesselate
{

//! A band piece with horizontal top and bottom sides.
struct trapezoid
{
    float top_y;
    float bottom_y;
    float left_top_x;
    float left_bottom_x;
    float right_top_x;
    float right_bottom_x;
};

//! Receives what the tessellator makes of one shape: every line strip first,
//! then the trapezoids band by band. Styles are 0-based and never -1.
class trapezoid_accepter
{
public:
    virtual ~trapezoid_accepter() {}
    virtual void accept_trapezoid(int style, const trapezoid& tr) = 0;
    virtual void accept_line_strip(int style, const point* points, int point_count) = 0;
};

//! Something whose outline can be fed to the tessellator.
class tesselating_shape
{
public:
    virtual ~tesselating_shape() {}
    virtual void tesselate(float error_tolerance, trapezoid_accepter* accepter) const = 0;
    //! The same outline through the path tessellator; nothing by default.
    virtual void tesselate_new(float error_tolerance, tesselate_new::mesh_accepter* accepter) const
    {}
};

// One shape at a time, in module state: begin_shape, then per path
// begin_path, segments, end_path, and finally end_shape. Non-finite
// coordinates are refused: such a segment is left out, and a path that starts
// at one is left out whole.
void begin_shape(trapezoid_accepter* accepter, float error_tolerance);
void begin_path(int left_style, int right_style, int line_style, float x, float y);
void add_line_segment(float x, float y);
void add_curve_segment(float cx, float cy, float ax, float ay);
void end_path();
void end_shape();

} // namespace tesselate
} // namespace swfplayer
