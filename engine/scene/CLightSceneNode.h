#pragma once

#include "engine/scene/ILightSceneNode.h"

namespace viz
{
namespace scene
{

/*! A dynamic light whose record follows the node's absolute transformation, recomputed at
    every registration. A visible light registers for the light pass and there hands its
    record to the driver. */
class CLightSceneNode : public ILightSceneNode
{
public:
    //! Detached; the specular colour is 0.3 + 0.7 × color.
    CLightSceneNode(s32 id, const core::vector3df& position, video::SColorf color, f32 radius);

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    void OnRegisterSceneNode() override;
    //! Draws the debug view when asked, then adds the light to the driver.
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_LIGHT; }

    void setLightData(const video::SLight& light) override { LightData = light; }
    const video::SLight& getLightData() const override { return LightData; }
    video::SLight& getLightData() override { return LightData; }

    //! A parentless copy, one reference for the caller; the arguments are not used.
    virtual ISceneNode* clone(ISceneNode* newParent, ISceneManager* newManager);
    using ISceneNode::clone;

    //! Makes the record match the node's absolute transformation.
    void doLightRecalc();

protected:
    video::SLight LightData;
    core::aabbox3df Box;
};

} // namespace scene
} // namespace viz
