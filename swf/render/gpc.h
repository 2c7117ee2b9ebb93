#pragma once

namespace swfplayer
{

//! A vertex of a clip polygon or result.
struct gpc_vertex
{
    float x;
    float y;
};

struct gpc_vertex_list
{
    int num_vertices;
    gpc_vertex* vertex;
};

//! Contours of a polygon; the hole flags are not read and may be null.
struct gpc_polygon
{
    int num_contours;
    int* hole;
    gpc_vertex_list* contour;
};

//! The result: strips, each in triangle-strip order.
struct gpc_tristrip
{
    int num_strips;
    gpc_vertex_list* strip;
};

enum gpc_op
{
    GPC_DIFF = 0,
    GPC_INT = 1,
    GPC_XOR = 2,
    GPC_UNION = 3
};

//! Empties the clipper's static working area, which also ends the previous
//! result. Call before every clip.
void gpc_reset();

//! The most bytes of the working area any clip has used.
unsigned long gpc_high_water();

//! op of subject and clip as triangle strips carved from the static area. A
//! clip that does not fit the area gives an empty result.
void gpc_tristrip_clip(gpc_op op, gpc_polygon* subject, gpc_polygon* clip, gpc_tristrip* result);

} // namespace swfplayer
