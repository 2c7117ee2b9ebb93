/*
 * Declares the operations that edit meshes in place or derive new meshes from them. Methods
 * returning void change the mesh or buffer they are given, while the create methods build new
 * objects and hand them to the caller. The overloads for a whole mesh apply the buffer version to
 * each of its buffers and, where positions move, renew the mesh's box too.
 */
#pragma once

#include "engine/scene/IMeshManipulator.h"

namespace viz
{
namespace scene
{

//! The engine's mesh manipulator. It has no state.
class CMeshManipulator : public IMeshManipulator
{
public:
    CMeshManipulator();

    void flipSurfaces(IMesh* mesh) const override;
    void setVertexColorAlpha(IMesh* mesh, s32 alpha) const override;
    void setVertexColors(IMesh* mesh, video::SColor color) const override;
    // With the defaults each face gets a flat normal; angleWeighted matters only when smooth is
    // set.
    void recalculateNormals(IMesh* mesh, bool smooth = false,
                            bool angleWeighted = false) const override;
    void recalculateNormals(IMeshBuffer* buffer, bool smooth = false,
                            bool angleWeighted = false) const override;
    void scale(IMesh* mesh, const core::vector3d<f32>& factor) const override;
    // Renews the box of this buffer only. A mesh that holds it keeps its old box until that is
    // updated separately.
    void scale(IMeshBuffer* buffer, const core::vector3d<f32>& factor) const override;
    void scaleTCoords(IMesh* mesh, const core::vector2d<f32>& factor, u32 level = 1) const override;
    void scaleTCoords(IMeshBuffer* buffer, const core::vector2d<f32>& factor,
                      u32 level = 1) const override;
    void transform(IMesh* mesh, const core::CMatrix4<f32>& m) const override;
    void transform(IMeshBuffer* buffer, const core::CMatrix4<f32>& m) const override;
    SMesh* createMeshCopy(IMesh* mesh) const override;
    // At the default resolution, 1000 units of position span one unit of texture coordinate.
    void makePlanarTextureMapping(IMesh* mesh, f32 resolution = 0.001f) const override;
    // Splits shared vertices, so the result has one vertex per triangle corner.
    IMesh* createMeshWithTangents(IMesh* mesh, bool recalculateNormals = false, bool smooth = false,
                                  bool angleWeighted = false) const override;
    IMesh* createMeshWith2TCoords(IMesh* mesh) const override;
    IMesh* createMeshUniquePrimitives(IMesh* mesh) const override;
    // The tolerance applies per axis, not to the distance between two vertices.
    IMesh* createMeshWelded(IMesh* mesh, f32 tolerance = 0.000001f) const override;
    s32 getPolyCount(IMesh* mesh) const override;
    s32 getPolyCount(IAnimatedMesh* mesh) const override;
    IAnimatedMesh* createAnimatedMesh(IMesh* mesh,
                                      E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN) const override;

    //! The normal, tangent and binormal of the triangle vt1, vt2, vt3 with
    //! the texture coordinates tc1, tc2, tc3.
    static void calculateTangents(core::vector3d<f32>& normal, core::vector3d<f32>& tangent,
                                  core::vector3d<f32>& binormal, const core::vector3d<f32>& vt1,
                                  const core::vector3d<f32>& vt2, const core::vector3d<f32>& vt3,
                                  const core::vector2d<f32>& tc1, const core::vector2d<f32>& tc2,
                                  const core::vector2d<f32>& tc3);
};

} // namespace scene
} // namespace viz
