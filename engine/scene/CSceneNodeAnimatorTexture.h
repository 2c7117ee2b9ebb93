#pragma once

#include "engine/core/vizArray.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace viz
{
namespace video
{
class ITexture;
} // namespace video

namespace scene
{

//! Shows a list of textures one after the other on layer 0 of every material
//! of the node, once or over and over. Null entries clear the layer.
class CSceneNodeAnimatorTexture : public ISceneNodeAnimator
{
public:
    CSceneNodeAnimatorTexture(const core::array<video::ITexture*>& textures, s32 timePerFrame,
                              bool loop, u32 startTime);
    ~CSceneNodeAnimatorTexture() override;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    void updateTime(u32 /*timeMs*/) override {}
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_TEXTURE; }
    ISceneNodeAnimator* createClone() override;

private:
    void clearTextures();

    core::array<video::ITexture*> Textures;
    s32 TimePerFrame;
    u32 StartTime;
    u32 EndTime;
    bool Loop;
};

} // namespace scene
} // namespace viz
