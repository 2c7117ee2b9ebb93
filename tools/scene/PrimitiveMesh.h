#pragma once

#include <cstdint>
#include <vector>

#include "tools/scene/SSceneSource.h"

namespace tools
{
namespace scene
{

//! The vertices and triangles of one primitive: per vertex a position,
//! a normal, texture coordinates and a colour (red, green, blue, alpha).
struct SMeshData
{
    std::vector<float> Positions, Normals, TexCoords;
    std::vector<uint8_t> Colours;
    std::vector<uint16_t> Indices;
    //! Smallest x, y, z, then largest x, y, z.
    float Box[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};

    size_t vertexCount() const { return Positions.size() / 3; }
};

//! Builds the primitives of the scene sources (centimetres, +Y up). Solids
//! stand on their origin: x and z centred, the base at y = 0. Triangles are
//! counter-clockwise seen from outside; texture v runs from 0 at the top to
//! 1 at the bottom of each face (a plane's far edge is its top).
class PrimitiveMesh
{
public:
    //! The shape's mesh at its segments (its shape's defaults where it
    //! gives none), not yet finished.
    static SMeshData build(const SShapeDef& shape);
    //! How many vertices build makes, without making them.
    static size_t vertexCount(const SShapeDef& shape);

    //! Faces of n × m quads (n across, m up; the top and bottom n × n).
    static SMeshData box(float width, float height, float depth, int n, int m);
    //! n segments around, m up; both caps.
    static SMeshData cylinder(float radius, float height, int n, int m);
    //! n segments around, m up to the tip; the base cap.
    static SMeshData cone(float radius, float height, int n, int m);
    //! Centred at (0, radius, 0): n segments around, m from bottom to top.
    static SMeshData sphere(float radius, int n, int m);
    //! Lying at y = 0 facing +Y: n quads along x, m along z.
    static SMeshData plane(float width, float depth, int n, int m);

    //! Colours the vertices from bottom to top colour: by height for a
    //! solid, by texture v for a flat mesh. Then moves the mesh by the
    //! offset and bounds it.
    static void finish(SMeshData& mesh, const uint8_t bottom[4], const uint8_t top[4],
                       const float offset[3]);
};

} // namespace scene
} // namespace tools
