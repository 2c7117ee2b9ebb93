#pragma once

#include "engine/core/aabbox3d.h"
#include "engine/core/vizArray.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace io
{
class IReadFile;
}

namespace scene
{

class IDynamicMeshBuffer;
class IMesh;
class IMeshBuffer;

/*! A height-map terrain drawn in square patches, each at a level of detail (LOD) that
    follows the camera's distance, the borders between different LODs stitched. LOD 0 is
    the finest; −1 marks a patch out of view. */
class ITerrainSceneNode : public ISceneNode
{
public:
    using ISceneNode::getBoundingBox;
    using ISceneNode::ISceneNode;

    //! The box of one patch in world space; the terrain's box for a patch out of range.
    virtual const core::aabbox3df& getBoundingBox(s32 patchX, s32 patchZ) const = 0;
    //! The indices built for the current LODs.
    virtual u32 getIndexCount() const = 0;
    //! The untransformed grid: one buffer once a height map is loaded.
    virtual IMesh* getMesh() = 0;
    //! The transformed vertices and current indices that are drawn.
    virtual IMeshBuffer* getRenderBuffer() = 0;
    //! Appends the untransformed grid at one LOD for every patch to mb.
    virtual void getMeshBufferForLOD(IDynamicMeshBuffer& mb, s32 LOD = 0) const = 0;
    /*! Fills indices with the patch's triangle-list vertex indices at the LOD (−1: its
        current one) and answers their number; −1 for a patch or LOD out of range, −2 for
        a patch out of view at LOD −1. */
    virtual s32 getIndicesForPatch(core::array<u32>& indices, s32 patchX, s32 patchZ,
                                   s32 LOD = 0) = 0;
    //! The LOD of every patch in index order; answers their number.
    virtual s32 getCurrentLODOfPatches(core::array<s32>& LODs) const = 0;
    //! Ignored for a patch out of range or an LOD outside −1 … LOD count − 1.
    virtual void setLODOfPatch(s32 patchX, s32 patchZ, s32 LOD = 0) = 0;
    virtual const core::vector3df& getTerrainCenter() const = 0;
    //! The height at a world point; −999999.9 outside the grid, 0 before a height map.
    virtual f32 getHeight(f32 x, f32 y) const = 0;
    //! Movement per axis below which the LODs stay as they are.
    virtual void setCameraMovementDelta(f32 delta) = 0;
    //! Change of pitch or yaw, in degrees, below which the LODs stay as they are.
    virtual void setCameraRotationDelta(f32 delta) = 0;
    //! Whether each new index set goes to the node's terrain triangle selector.
    virtual void setDynamicSelectorUpdate(bool bVal) = 0;
    //! Fixes the camera distance from which the LOD applies; false for an LOD out of range.
    virtual bool overrideLODDistance(s32 LOD, f64 newDistance) = 0;
    //! Repeat counts of the two texture coordinate sets over the terrain; 0 for the second
    //! repeats the first.
    virtual void scaleTexture(f32 scale = 1.0f, f32 scale2 = 0.0f) = 0;
    //! Builds the terrain from an image's luminance; false (the old terrain kept where the
    //! map is refused) on failure.
    virtual bool loadHeightMap(io::IReadFile* file,
                               video::SColor vertexColor = video::SColor(255, 255, 255, 255),
                               s32 smoothFactor = 0) = 0;
    //! The same from raw samples of 8, 16 or 32 bits in row order.
    virtual bool loadHeightMapRAW(io::IReadFile* file, s32 bitsPerPixel = 16,
                                  video::SColor vertexColor = video::SColor(255, 255, 255, 255),
                                  s32 smoothFactor = 0) = 0;

    //! The number of patches along each side.
    virtual s32 getPatchCount() const = 0;
};

} // namespace scene
} // namespace viz
