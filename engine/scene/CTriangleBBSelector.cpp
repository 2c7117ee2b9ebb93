/*
 * Builds a box's triangles afresh from the node at query time and passes them to the base class's
 * writeTriangles, which clips them to the caller's array and moves them into world space.
 */
#include "engine/scene/CTriangleBBSelector.h"

#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

namespace
{

const u32 BoxTriangleCount = 12;

// Corners (A, B, C) of each triangle, numbered as aabbox3d::getEdges numbers them.
const u8 BoxCorners[BoxTriangleCount][3] = {{3, 0, 2}, {3, 1, 0}, {3, 2, 7}, {7, 2, 6},
                                            {7, 6, 4}, {5, 7, 4}, {5, 4, 0}, {5, 0, 1},
                                            {1, 3, 7}, {1, 7, 5}, {0, 6, 2}, {0, 4, 6}};

} // namespace

CTriangleBBSelector::CTriangleBBSelector(const ISceneNode* node) : CTriangleSelector(node)
{
    // Only the size matters: it makes the inherited getTriangleCount report 12. The query below
    // never reads these elements.
    Triangles.set_used(BoxTriangleCount);
}

void CTriangleBBSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                       s32& outTriangleCount, const core::matrix4* transform) const
{
    if (!SceneNode) {
        outTriangleCount = 0;
        return;
    }
    core::vector3df edges[8];
    SceneNode->getBoundingBox().getEdges(edges);
    core::triangle3df box[BoxTriangleCount];
    // The first row, {3, 0, 2}, makes a triangle of corners 3, 0 and 2, in that order; the order
    // decides which way its normal points.
    for (u32 i = 0; i < BoxTriangleCount; ++i)
        box[i].set(edges[BoxCorners[i][0]], edges[BoxCorners[i][1]], edges[BoxCorners[i][2]]);
    writeTriangles(box, BoxTriangleCount, triangles, arraySize, outTriangleCount, transform);
}

} // namespace scene
} // namespace viz
