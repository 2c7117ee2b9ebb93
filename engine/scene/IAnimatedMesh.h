#pragma once

#include "engine/scene/IMesh.h"

namespace viz
{
namespace scene
{

//! Where an animated mesh came from; loaders number their own kinds.
enum E_ANIMATED_MESH_TYPE : u32
{
    EAMT_UNKNOWN = 0
};

//! A mesh with frames, one IMesh each.
class IAnimatedMesh : public IMesh
{
public:
    core::stringc getUserProperty() const override { return UserProperty; }

    virtual u32 getFrameCount() const = 0;
    //! The mesh of the frame, or null for a frame it does not have.
    virtual IMesh* getMesh(s32 frame, s32 detailLevel = 255, s32 startFrameLoop = -1,
                           s32 endFrameLoop = -1) = 0;
    virtual E_ANIMATED_MESH_TYPE getMeshType() const { return EAMT_UNKNOWN; }

    core::stringc UserProperty;
};

} // namespace scene
} // namespace viz
