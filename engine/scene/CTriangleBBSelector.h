#pragma once

#include "engine/scene/CTriangleSelector.h"

namespace viz
{
namespace scene
{

/*! The twelve triangles of a node's bounding box, built from the node's current box at
    every query. Their collision normals point into the box. */
class CTriangleBBSelector : public CTriangleSelector
{
public:
    explicit CTriangleBBSelector(const ISceneNode* node);

    //! Without a node nothing is written and the count is 0.
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::matrix4* transform = nullptr) const override;
    using CTriangleSelector::getTriangles;
};

} // namespace scene
} // namespace viz
