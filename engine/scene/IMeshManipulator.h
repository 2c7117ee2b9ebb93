#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/CMatrix4.h"
#include "engine/core/vector2d.h"
#include "engine/core/vector3d.h"
#include "engine/scene/IAnimatedMesh.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace scene
{

class IMeshBuffer;
class SMesh;

//! Edits meshes and builds new meshes from existing ones. The video driver
//! owns one and hands it to the scene graph. In-place edits leave the
//! buffers' change ids alone; null meshes and buffers are left alone too.
class IMeshManipulator : public virtual IReferenceCounted
{
public:
    virtual ~IMeshManipulator() {}

    //! Swaps the second and third index of every triangle.
    virtual void flipSurfaces(IMesh* mesh) const = 0;
    //! The low 8 bits of alpha become the alpha of every vertex colour.
    virtual void setVertexColorAlpha(IMesh* mesh, s32 alpha) const = 0;
    virtual void setVertexColors(IMesh* mesh, video::SColor color) const = 0;
    //! Face normals, or with smooth their (angle-weighted) sums per vertex.
    virtual void recalculateNormals(IMesh* mesh, bool smooth = false,
                                    bool angleWeighted = false) const = 0;
    virtual void recalculateNormals(IMeshBuffer* buffer, bool smooth = false,
                                    bool angleWeighted = false) const = 0;
    //! Scales the positions; the boxes follow.
    virtual void scale(IMesh* mesh, const core::vector3d<f32>& factor) const = 0;
    virtual void scale(IMeshBuffer* buffer, const core::vector3d<f32>& factor) const = 0;
    virtual void scaleMesh(IMesh* mesh, const core::vector3d<f32>& factor) const
    {
        scale(mesh, factor);
    }
    //! Level 1 scales the first texture coordinates, 2 and up the second.
    virtual void scaleTCoords(IMesh* mesh, const core::vector2d<f32>& factor,
                              u32 level = 1) const = 0;
    virtual void scaleTCoords(IMeshBuffer* buffer, const core::vector2d<f32>& factor,
                              u32 level = 1) const = 0;
    //! Transforms positions and normals (renormalised); the boxes follow.
    virtual void transform(IMesh* mesh, const core::CMatrix4<f32>& m) const = 0;
    virtual void transform(IMeshBuffer* buffer, const core::CMatrix4<f32>& m) const = 0;
    virtual void transformMesh(IMesh* mesh, const core::CMatrix4<f32>& m) const
    {
        transform(mesh, m);
    }
    //! A copy of every buffer of the three vertex layouts.
    virtual SMesh* createMeshCopy(IMesh* mesh) const = 0;
    //! Texture coordinates from the positions, projected along each
    //! triangle's main normal axis.
    virtual void makePlanarTextureMapping(IMesh* mesh, f32 resolution = 0.001f) const = 0;
    virtual IMesh* createMeshWithTangents(IMesh* mesh, bool recalculateNormals = false,
                                          bool smooth = false,
                                          bool angleWeighted = false) const = 0;
    virtual IMesh* createMeshWith2TCoords(IMesh* mesh) const = 0;
    //! One vertex per index.
    virtual IMesh* createMeshUniquePrimitives(IMesh* mesh) const = 0;
    //! Vertices that agree within the tolerance merged into the first of them.
    virtual IMesh* createMeshWelded(IMesh* mesh, f32 tolerance = 0.000001f) const = 0;
    virtual s32 getPolyCount(IMesh* mesh) const = 0;
    virtual s32 getPolyCount(IAnimatedMesh* mesh) const = 0;
    //! An animated mesh whose only frame is the mesh.
    virtual IAnimatedMesh* createAnimatedMesh(IMesh* mesh,
                                              E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN) const = 0;
};

} // namespace scene
} // namespace viz
