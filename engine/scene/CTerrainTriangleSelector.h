#pragma once

#include "engine/core/vizArray.h"
#include "engine/scene/ITriangleSelector.h"

namespace viz
{
namespace scene
{

class ITerrainSceneNode;

/*! The triangles of a terrain at one level of detail, patch by patch, each patch with its
    box. Queries hand out whole patches, in the terrain's own coordinates. */
class CTerrainTriangleSelector : public ITriangleSelector
{
public:
    //! The node is not grabbed and must outlive the queries; null gives no triangles.
    CTerrainTriangleSelector(ITerrainSceneNode* node, s32 LOD);

    //! Replaces the patches by those of the node at the level of detail.
    virtual void setTriangleData(ITerrainSceneNode* node, s32 LOD);

    s32 getTriangleCount() const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::matrix4* transform = nullptr) const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::aabbox3df& box,
                      const core::matrix4* transform = nullptr) const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::line3df& line,
                      const core::matrix4* transform = nullptr) const override;

private:
    struct STerrainTrianglePatch
    {
        core::array<core::triangle3df> Triangles;
        s32 NumTriangles = 0;
        core::aabbox3df Box;
    };

    //! Copies every patch that fits whole and passes the test, in list order.
    template <class PatchTest>
    void writePatches(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::matrix4* transform, const PatchTest& takes) const;

    ITerrainSceneNode* SceneNode;
    core::array<STerrainTrianglePatch> TrianglePatches;
    s32 PatchCount;
    s32 TotalTriangles;
};

} // namespace scene
} // namespace viz
