/*
 * Fills in the fixed quad once. The component arrays point at members of the same object, so those
 * pointers are only good while it exists at the same address.
 */
#include "engine/ps/CPSQuadMeshBuffer.h"

namespace viz
{
namespace ps
{

// Both triangles share the diagonal from corner 0 to corner 2.
CPSQuadMeshBuffer::CPSQuadMeshBuffer()
    : Material(nullptr), Arrays(), Indices{0, 1, 2, 0, 2, 3}, Box(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f),
      Zero(0.f, 0.f, 0.f), TCoords{{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}},
      Color(0xFFFFFFFFu)
{
    Arrays.Position = {video::EVCT_FLOAT, &Zero, 12};
    Arrays.Normal = {video::EVCT_FLOAT, &Zero, 12};
    Arrays.TexCoord[0].Type = video::EVCT_FLOAT;
    Arrays.TexCoord[0].Data = TCoords;
    Arrays.TexCoord[0].Stride = 8;
    Arrays.Color = {video::EVCT_UNSIGNED_BYTE, &Color, 4};
    Default.DiffuseColor = video::SColor(255, 255, 255, 255);
}

} // namespace ps
} // namespace viz
