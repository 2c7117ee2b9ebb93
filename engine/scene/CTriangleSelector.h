#pragma once

#include "engine/core/vizArray.h"
#include "engine/scene/ITriangleSelector.h"

namespace viz
{
namespace scene
{

class IMesh;
class ISceneNode;

/*! The triangles of a mesh, copied once in the node's object space and carried into world
    space by the node's current transformation at every query. Box and segment queries hand
    out everything. */
class CTriangleSelector : public ITriangleSelector
{
public:
    //! An empty selector for the node (may be null); the node is not grabbed.
    explicit CTriangleSelector(const ISceneNode* node);

    /*! Copies every whole triangle of the mesh, corners in reverse index order so that the
        collision normal is the mesh triangle's own; triangles with an index past the
        buffer's vertices are left out. */
    CTriangleSelector(const IMesh* mesh, const ISceneNode* node);

    s32 getTriangleCount() const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::matrix4* transform = nullptr) const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::aabbox3df& box,
                      const core::matrix4* transform = nullptr) const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::line3df& line,
                      const core::matrix4* transform = nullptr) const override;

protected:
    //! transform (or the identity) after the node's absolute transformation.
    core::matrix4 getWorldTransform(const core::matrix4* transform) const;

    //! Writes the first min(arraySize, count) of source through the world transform.
    void writeTriangles(const core::triangle3df* source, s32 count, core::triangle3df* triangles,
                        s32 arraySize, s32& outTriangleCount, const core::matrix4* transform) const;

    const ISceneNode* SceneNode;
    core::array<core::triangle3df> Triangles;
};

//! Each corner of a triangle mapped as a point; a known identity copies.
inline void transformTriangle(const core::matrix4& matrix, const core::triangle3df& in,
                              core::triangle3df& out)
{
    if (matrix.getDefinitelyIdentityMatrix()) {
        out = in;
        return;
    }
    matrix.transformVect(out.pointA, in.pointA);
    matrix.transformVect(out.pointB, in.pointB);
    matrix.transformVect(out.pointC, in.pointC);
}

//! Whether all three corners lie beyond the box on one axis (strictly below its minimum or
//! strictly above its maximum).
inline bool isTriangleOutside(const core::aabbox3df& box, const core::triangle3df& t)
{
    const core::vector3df& lo = box.MinEdge;
    const core::vector3df& hi = box.MaxEdge;
    return (t.pointA.X < lo.X && t.pointB.X < lo.X && t.pointC.X < lo.X) ||
           (t.pointA.X > hi.X && t.pointB.X > hi.X && t.pointC.X > hi.X) ||
           (t.pointA.Y < lo.Y && t.pointB.Y < lo.Y && t.pointC.Y < lo.Y) ||
           (t.pointA.Y > hi.Y && t.pointB.Y > hi.Y && t.pointC.Y > hi.Y) ||
           (t.pointA.Z < lo.Z && t.pointB.Z < lo.Z && t.pointC.Z < lo.Z) ||
           (t.pointA.Z > hi.Z && t.pointB.Z > hi.Z && t.pointC.Z > hi.Z);
}

} // namespace scene
} // namespace viz
