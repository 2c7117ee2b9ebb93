#pragma once

#include "engine/scene/ICameraSceneNode.h"

namespace viz
{
namespace scene
{

/*! The camera. Each frame a visible camera rebuilds its view matrix from its absolute
    position, target and up vector and derives its frustum; only the active one registers
    for the camera pass, where it loads its matrices into the driver. Both matrices pass
    through the driver's 3-D orientation. */
class CCameraSceneNode : public ICameraSceneNode
{
public:
    //! Detached; the creator adds it to a parent.
    CCameraSceneNode(s32 id, const core::vector3df& position = core::vector3df(0, 0, 0),
                     const core::vector3df& lookat = core::vector3df(0, 0, 100));

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    //! The aspect ratio comes from the driver, never from the attributes.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    void OnRegisterSceneNode() override;
    //! Loads the projection and view matrices into the driver.
    void render(void* renderData) override;
    //! The frustum's box, in world coordinates.
    const core::aabbox3df& getBoundingBox() const override { return ViewArea.boundingBox; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_CAMERA; }
    //! Takes the aspect ratio of the driver's render target.
    void onChangedSceneManager() override;

    void setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal = false) override;
    const core::matrix4& getProjectionMatrix() const override;
    const core::matrix4& getViewMatrix() const override;
    bool OnEvent(const SEvent& event) override;
    void setTarget(const core::vector3df& pos) override { Target = pos; }
    const core::vector3df& getTarget() const override { return Target; }
    void setUpVector(const core::vector3df& pos) override { UpVector = pos; }
    const core::vector3df& getUpVector() const override { return UpVector; }
    f32 getNearValue() const override { return ZNear; }
    f32 getFarValue() const override { return ZFar; }
    f32 getAspectRatio() const override { return Aspect; }
    f32 getFOV() const override { return Fovy; }
    void setNearValue(f32 zn) override;
    void setFarValue(f32 zf) override;
    void setAspectRatio(f32 aspect) override;
    void setFOV(f32 fovy) override;
    const SViewFrustum* getViewFrustum() const override { return &ViewArea; }
    void setInputReceiverEnabled(bool enabled) override { InputReceiverEnabled = enabled; }
    bool isInputReceiverEnabled() const override { return InputReceiverEnabled; }

    //! The half height of an orthographic view; the same as setFOV.
    virtual void setMAG(f32 mag);
    virtual void recalculateProjectionMatrix();

    //! Recomputes the frustum's camera position, planes and box from the last view update.
    void recalculateViewArea();

protected:
    //! Width / height of the driver's render target, or 4/3 without one.
    void takeAspectRatioFromDriver();

    core::vector3df Target;
    core::vector3df UpVector;
    f32 Fovy;
    f32 Aspect;
    f32 ZNear;
    f32 ZFar;
    SViewFrustum ViewArea;
    bool InputReceiverEnabled;
};

} // namespace scene
} // namespace viz
