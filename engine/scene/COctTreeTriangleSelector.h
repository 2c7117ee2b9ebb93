#pragma once

#include "engine/scene/CTriangleSelector.h"

namespace viz
{
namespace scene
{

/*! The triangles of a mesh sorted into an octree in the node's object space, so that box
    and segment queries visit only the regions they touch. */
class COctTreeTriangleSelector : public CTriangleSelector
{
public:
    //! A node holding no more than minimalPolysPerNode triangles is not split.
    COctTreeTriangleSelector(const IMesh* mesh, const ISceneNode* node, s32 minimalPolysPerNode);
    ~COctTreeTriangleSelector() override;

    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::aabbox3df& box,
                      const core::matrix4* transform = nullptr) const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::line3df& line,
                      const core::matrix4* transform = nullptr) const override;
    using CTriangleSelector::getTriangles;

private:
    struct SOctTreeNode
    {
        SOctTreeNode();
        ~SOctTreeNode();

        //! The triangles that fit in no child.
        core::array<core::triangle3df> Triangles;
        //! In the corner order of aabbox3d::getEdges; null for an octant without triangles.
        SOctTreeNode* Child[8];
        //! Around the node's triangles as they were before the split.
        core::aabbox3df Box;
    };

    void constructOctTree(SOctTreeNode* node);

    //! The node's absolute transformation inverted, the identity without a node.
    core::matrix4 getObjectTransform() const;

    void getTrianglesFromOctTree(const SOctTreeNode* node, s32& written, s32 maximumSize,
                                 const core::aabbox3df& box, const core::matrix4& transform,
                                 core::triangle3df* triangles) const;
    void getTrianglesFromOctTree(const SOctTreeNode* node, s32& written, s32 maximumSize,
                                 const core::aabbox3df& box, const core::line3df& line,
                                 const core::matrix4& transform,
                                 core::triangle3df* triangles) const;

    SOctTreeNode* Root;
    s32 NodeCount;
    s32 MinimalPolysPerNode;
};

} // namespace scene
} // namespace viz
