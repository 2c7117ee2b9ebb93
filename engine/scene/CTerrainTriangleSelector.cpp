/*
 * Copies a terrain's triangles out of its render buffer, grouped by patch, and answers queries by
 * handing out whole patches. setTriangleData does all the reading from the node; the queries work
 * only on the stored copy, so a terrain that has since moved or been reloaded shows up only after
 * another call to it. The three getTriangles overloads differ just in the test they pass to
 * writePatches, which handles space, order and transformation for them.
 */
#include "engine/scene/CTerrainTriangleSelector.h"

#include "engine/scene/CTriangleSelector.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/ITerrainSceneNode.h"

namespace viz
{
namespace scene
{

CTerrainTriangleSelector::CTerrainTriangleSelector(ITerrainSceneNode* node, s32 LOD)
    : SceneNode(node), PatchCount(0), TotalTriangles(0)
{
    // Called from a constructor, this runs this class's own version even when a derived class
    // overrides it.
    setTriangleData(node, LOD);
}

void CTerrainTriangleSelector::setTriangleData(ITerrainSceneNode* node, s32 LOD)
{
    SceneNode = node;
    // The old data goes before the checks below, so a null node or an unusable buffer leaves an
    // empty selector instead of stale triangles.
    TrianglePatches.clear();
    PatchCount = 0;
    TotalTriangles = 0;
    if (!node)
        return;
    const IMeshBuffer* buffer = node->getRenderBuffer();
    const s32 side = node->getPatchCount();
    // A side whose square overflows the count cannot be a real terrain.
    if (!buffer || side <= 0 || static_cast<s64>(side) * side > 0x7FFFFFFF)
        return;

    const u32 vertexCount = buffer->getVertexCount();
    // The check above keeps this product within s32: a side of 46340 gives 2147395600, while 46341
    // would already overflow.
    PatchCount = side * side;
    TrianglePatches.reallocate(static_cast<u32>(PatchCount));
    TrianglePatches.set_used(static_cast<u32>(PatchCount));

    core::array<u32> indices;
    for (s32 x = 0; x < side; ++x) {
        for (s32 z = 0; z < side; ++z) {
            // Patches lie with z running fastest: with 4 patches per side, x = 2 and z = 3 give
            // element 2 * 4 + 3 = 11.
            STerrainTrianglePatch& patch = TrianglePatches[static_cast<u32>(x * side + z)];
            patch.Box = node->getBoundingBox(x, z);
            // The array is shared by all patches and read from element 0 below, so each call has
            // to write its indices from the start.
            s32 count = node->getIndicesForPatch(indices, x, z, LOD);
            if (count > static_cast<s32>(indices.size()))
                count = static_cast<s32>(indices.size());
            patch.Triangles.reallocate(count > 0 ? static_cast<u32>(count) / 3 : 0);
            // Whole triples only; a triangle reaching past the vertices is left out.
            for (s32 i = 0; i + 2 < count; i += 3) {
                const u32 i0 = indices[i];
                const u32 i1 = indices[i + 1];
                const u32 i2 = indices[i + 2];
                if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
                    continue;
                patch.Triangles.push_back(core::triangle3df(
                    buffer->getPosition(i0), buffer->getPosition(i1), buffer->getPosition(i2)));
            }
            // Counted from the stored triangles, not from count / 3, because triangles with a bad
            // index were dropped.
            patch.NumTriangles = static_cast<s32>(patch.Triangles.size());
            TotalTriangles += patch.NumTriangles;
        }
    }
}

s32 CTerrainTriangleSelector::getTriangleCount() const
{
    return TotalTriangles;
}

template <class PatchTest>
void CTerrainTriangleSelector::writePatches(core::triangle3df* triangles, s32 arraySize,
                                            s32& outTriangleCount, const core::matrix4* transform,
                                            const PatchTest& takes) const
{
    // A negative arraySize makes count negative, so no patch fits and the result is 0 triangles.
    const s32 count = arraySize < TotalTriangles ? arraySize : TotalTriangles;
    // The node's own transformation is not applied here, as the render buffer's positions already
    // contain it.
    const core::matrix4 matrix = transform ? *transform : core::matrix4();
    s32 written = 0;
    for (u32 p = 0; p < TrianglePatches.size(); ++p) {
        const STerrainTrianglePatch& patch = TrianglePatches[p];
        // A patch that does not fit is skipped, not cut, and later smaller ones may still go in.
        // With room for 100 and patches of 60, 50 and 30 triangles, the first and third are
        // written, 90 in all. The patch test comes last, so it runs only for patches that fit.
        if (patch.NumTriangles <= 0 || written + patch.NumTriangles > count || !takes(patch))
            continue;
        for (s32 i = 0; i < patch.NumTriangles; ++i)
            transformTriangle(matrix, patch.Triangles[i], triangles[written++]);
    }
    outTriangleCount = written;
}

void CTerrainTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                            s32& outTriangleCount,
                                            const core::matrix4* transform) const
{
    writePatches(triangles, arraySize, outTriangleCount, transform,
                 [](const STerrainTrianglePatch&) { return true; });
}

void CTerrainTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                            s32& outTriangleCount, const core::aabbox3df& box,
                                            const core::matrix4* transform) const
{
    // The box is compared with the stored patch boxes before transform is applied, so it must be
    // in the terrain's coordinates, not in those of the output.
    writePatches(
        triangles, arraySize, outTriangleCount, transform,
        [&box](const STerrainTrianglePatch& patch) { return patch.Box.intersectsWithBox(box); });
}

void CTerrainTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                            s32& outTriangleCount, const core::line3df& line,
                                            const core::matrix4* transform) const
{
    // The line too must be in the terrain's coordinates. A patch whose box it meets is handed out
    // entirely, including triangles the line misses.
    writePatches(
        triangles, arraySize, outTriangleCount, transform,
        [&line](const STerrainTrianglePatch& patch) { return patch.Box.intersectsWithLine(line); });
}

} // namespace scene
} // namespace viz
