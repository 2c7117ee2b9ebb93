#pragma once

#include "engine/scene/CMeshSceneNode.h"

namespace viz
{
namespace scene
{

/*! A mesh node whose mesh moves in waves: it shows a copy of the mesh it
    was given and sets each copied vertex's height from the source vertex
    and the time, as a sine wave along x plus a cosine wave along z. */
class CWaterSurfaceSceneNode : public CMeshSceneNode
{
public:
    //! The parent is not used: the creator adds the node. The manager's
    //! mesh manipulator copies the mesh.
    CWaterSurfaceSceneNode(f32 waveHeight, f32 waveSpeed, f32 waveLength, IMesh* mesh,
                           ISceneNode* parent, ISceneManager* manager, s32 id,
                           const core::vector3df& position = core::vector3df(0, 0, 0),
                           const core::vector3df& rotation = core::vector3df(0, 0, 0),
                           const core::vector3df& scale = core::vector3df(1, 1, 1));
    ~CWaterSurfaceSceneNode() override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    //! Registers, moves the waves to the engine time, then registers as a mesh node.
    void OnRegisterSceneNode() override;
    ESCENE_NODE_TYPE getType() const override { return ESNT_WATER_SURFACE; }

    IMesh* getSourceMesh() const { return OriginalMesh; }

private:
    //! Shows a copy of the mesh shown now, which becomes the source.
    void showCopy(ISceneManager* manager);
    void animateWaterSurface();

    f32 WaveLength;
    f32 WaveSpeed;
    f32 WaveHeight;
    IMesh* OriginalMesh;
};

} // namespace scene
} // namespace viz
