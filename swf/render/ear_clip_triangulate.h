#pragma once

#include "swf/base/array.h"

namespace swfplayer
{
namespace ear_clip_triangulate
{

//! Triangulates a polygon given as closed rings of x, y floats (outer rings
//! with positive orientation, holes the other way, in any order): every
//! further ring is bridged to the first, then ears are clipped from the one
//! ring left. Appends six floats a triangle to result, which is empty on
//! entry. Rings with coordinates that are not finite are dropped and an odd
//! trailing float is ignored. A positive debug_halt_step stops after that
//! many clips; debug_edges, when given, receives the rejection marks of the
//! last clip (or, on a halt, the links still standing) as x0, y0, x1, y1.
void compute(array<float>* result, int path_count, const array<float>* paths,
             int debug_halt_step = -1, array<float>* debug_edges = nullptr);

} // namespace ear_clip_triangulate
} // namespace swfplayer
