#pragma once

namespace viz
{
namespace scene
{

//! How a list of indices forms primitives.
enum E_PRIMITIVE_TYPE
{
    EPT_POINTS = 0,
    EPT_LINE_STRIP,
    EPT_LINE_LOOP,
    EPT_LINES,
    EPT_TRIANGLE_STRIP,
    EPT_TRIANGLE_FAN,
    EPT_TRIANGLES,
    EPT_QUAD_STRIP,
    EPT_QUADS,
    EPT_POLYGON,
    EPT_POINT_SPRITES
};

} // namespace scene
} // namespace viz
