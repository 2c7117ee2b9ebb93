#pragma once

#include "engine/core/vector2d.h"
#include "engine/core/vector3d.h"
#include "engine/video/SColor.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

//! The vertex layouts a mesh buffer or a draw can hand the driver.
enum E_VERTEX_TYPE
{
    //! S3DVertex.
    EVT_STANDARD = 0,
    //! S3DVertex2TCoords.
    EVT_2TCOORDS,
    //! S3DVertexTangents.
    EVT_TANGENTS,
    //! The vertex pointer is an S3DVertexComponentArrays.
    EVT_COMPONENT_ARRAYS
};

//! Index sizes.
enum E_INDEX_TYPE
{
    EIT_16BIT = 0,
    EIT_32BIT
};

//! Bits of a vertex component mask: which components a draw, a renderer or a
//! process buffer uses. Texture set j is EVCM_TCOORD0 << j.
enum E_VERTEX_COMPONENT_MASK
{
    EVCM_POSITION = 0x1,
    EVCM_NORMAL = 0x2,
    EVCM_COLOR = 0x4,
    EVCM_TCOORD0 = 0x10,
    EVCM_TCOORD1 = 0x20,
    EVCM_TCOORD2 = 0x40,
    EVCM_TCOORD3 = 0x80
};

//! Element type of one vertex component.
enum E_VERTEX_COMPONENT_TYPE
{
    EVCT_BYTE = 0,
    EVCT_UNSIGNED_BYTE,
    EVCT_SHORT,
    EVCT_UNSIGNED_SHORT,
    EVCT_INT,
    EVCT_UNSIGNED_INT,
    EVCT_FLOAT
};

//! The standard vertex: 36 bytes, copied bytewise.
struct S3DVertex
{
    S3DVertex() {}
    S3DVertex(f32 x, f32 y, f32 z, f32 nx, f32 ny, f32 nz, SColor color, f32 tu, f32 tv)
        : Pos(x, y, z), Normal(nx, ny, nz), Color(color), TCoords(tu, tv)
    {}
    S3DVertex(const core::vector3d<f32>& pos, const core::vector3d<f32>& normal, SColor color,
              const core::vector2d<f32>& tcoords)
        : Pos(pos), Normal(normal), Color(color), TCoords(tcoords)
    {}

    core::vector3d<f32> Pos;
    core::vector3d<f32> Normal;
    SColor Color;
    core::vector2d<f32> TCoords;
};

//! A vertex with a second texture coordinate: 44 bytes.
struct S3DVertex2TCoords : public S3DVertex
{
    S3DVertex2TCoords() {}

    core::vector2d<f32> TCoords2;
};

//! A vertex with tangent and binormal: 60 bytes.
struct S3DVertexTangents : public S3DVertex
{
    S3DVertexTangents() {}

    core::vector3d<f32> Tangent;
    core::vector3d<f32> Binormal;
};

static_assert(sizeof(S3DVertex) == 36, "S3DVertex is 36 bytes");
static_assert(sizeof(S3DVertex2TCoords) == 44, "S3DVertex2TCoords is 44 bytes");
static_assert(sizeof(S3DVertexTangents) == 60, "S3DVertexTangents is 60 bytes");

//! Vertices described component by component: element i of a component is at
//! Data + i * Stride; a component is present when its Data is not null.
struct S3DVertexComponentArrays
{
    struct SComponent
    {
        u32 Type;
        void* Data;
        u32 Stride;
    };

    //! Texture coordinates of a type other than float decode as
    //! raw * (Scale[0], Scale[1]) + (Offset[0], Offset[1]).
    struct STexCoordComponent
    {
        u32 Type;
        void* Data;
        u32 Stride;
        f32 Scale[3];
        f32 Offset[3];
    };

    SComponent Position;
    SComponent Normal;
    STexCoordComponent TexCoord[2];
    SComponent Color;
    //! Described but never bound.
    SComponent Extra;
    //! Positions of a type other than float decode as raw * scale + offset.
    f32 PositionScale[3];
    f32 PositionOffset[3];
};

} // namespace video
} // namespace viz
