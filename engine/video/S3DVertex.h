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

//! The layout number of a vertex record.
template <class T> constexpr E_VERTEX_TYPE vertexTypeOf();
template <> constexpr E_VERTEX_TYPE vertexTypeOf<S3DVertex>()
{
    return EVT_STANDARD;
}
template <> constexpr E_VERTEX_TYPE vertexTypeOf<S3DVertex2TCoords>()
{
    return EVT_2TCOORDS;
}
template <> constexpr E_VERTEX_TYPE vertexTypeOf<S3DVertexTangents>()
{
    return EVT_TANGENTS;
}

//! Bytes per vertex of the three interleaved layouts; 0 for any other.
inline u32 getVertexPitchFromType(E_VERTEX_TYPE type)
{
    switch (type) {
    case EVT_STANDARD:
        return sizeof(S3DVertex);
    case EVT_2TCOORDS:
        return sizeof(S3DVertex2TCoords);
    case EVT_TANGENTS:
        return sizeof(S3DVertexTangents);
    default:
        return 0;
    }
}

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

    //! Reads positions of one element type with their decoding: element i
    //! is at Data + i * Stride and decodes as raw * Scale + Offset.
    template <template <class> class TVector, class TElement> struct SAccessorEx
    {
        u32 Type;
        u32 Stride;
        const void* Data;
        f32 Scale[3];
        f32 Offset[3];

        const TElement* element(u32 i) const
        {
            return reinterpret_cast<const TElement*>(static_cast<const u8*>(Data) + i * Stride);
        }
    };

    //! Describes vertices of a layout; for EVT_COMPONENT_ARRAYS the pointer
    //! is another S3DVertexComponentArrays, copied whole. Scales and offsets
    //! stay as they were for the interleaved layouts.
    void assign(const void* vertices, E_VERTEX_TYPE type)
    {
        if (type == EVT_COMPONENT_ARRAYS) {
            *this = *static_cast<const S3DVertexComponentArrays*>(vertices);
            return;
        }
        u8* base = static_cast<u8*>(const_cast<void*>(vertices));
        const u32 stride = type == EVT_2TCOORDS ? 44 : type == EVT_TANGENTS ? 60 : 36;
        Position = {EVCT_FLOAT, base, stride};
        Normal = {EVCT_FLOAT, base + 12, stride};
        Color = {EVCT_UNSIGNED_BYTE, base + 24, stride};
        TexCoord[0].Type = EVCT_FLOAT;
        TexCoord[0].Data = base + 28;
        TexCoord[0].Stride = stride;
        TexCoord[1].Type = EVCT_FLOAT;
        TexCoord[1].Stride = stride;
        // The standard vertex repeats its one set as the second.
        TexCoord[1].Data =
            type == EVT_2TCOORDS ? base + 36 : (type == EVT_TANGENTS ? nullptr : base + 28);
        Extra = {EVCT_UNSIGNED_BYTE, nullptr, 0};
    }

    //! 0 and the accessor filled when positions are floats, else -1.
    s32 getPositionAccessor(SAccessorEx<core::vector3d, f32>& accessor) const
    {
        if (!Position.Data || Position.Type != EVCT_FLOAT)
            return -1;
        accessor = {
            Position.Type, Position.Stride, Position.Data, {1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}};
        return 0;
    }

    //! 0 and the accessor filled when positions are signed 16-bit, else -1.
    s32 getPositionAccessor(SAccessorEx<core::vector3d, s16>& accessor) const
    {
        if (!Position.Data || Position.Type != EVCT_SHORT)
            return -1;
        accessor = {Position.Type,
                    Position.Stride,
                    Position.Data,
                    {PositionScale[0], PositionScale[1], PositionScale[2]},
                    {PositionOffset[0], PositionOffset[1], PositionOffset[2]}};
        return 0;
    }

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
