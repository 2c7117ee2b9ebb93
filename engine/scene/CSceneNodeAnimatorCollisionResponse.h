#pragma once

#include "engine/core/triangle3d.h"
#include "engine/scene/ISceneNodeAnimatorCollisionResponse.h"

namespace viz
{
namespace scene
{

class ISceneManager;

/*! Each frame slides an ellipsoid around its node from the node's last position along the
    node's move and under gravity through the world, and puts the node where it comes to
    rest. A camera's target moves by the same correction. */
class CSceneNodeAnimatorCollisionResponse : public ISceneNodeAnimatorCollisionResponse
{
public:
    //! gravityPerSecond is stored per millisecond; the manager and the node are not grabbed.
    CSceneNodeAnimatorCollisionResponse(ISceneManager* scenemanager, ITriangleSelector* world,
                                        ISceneNode* object, const core::vector3df& ellipsoidRadius,
                                        const core::vector3df& gravityPerSecond,
                                        const core::vector3df& ellipsoidTranslation,
                                        f32 slidingSpeed);
    ~CSceneNodeAnimatorCollisionResponse() override;

    bool isFalling() const override { return Falling; }
    void setEllipsoidRadius(const core::vector3df& radius) override { Radius = radius; }
    core::vector3df getEllipsoidRadius() const override { return Radius; }
    void setGravity(const core::vector3df& gravity) override { Gravity = gravity; }
    core::vector3df getGravity() const override { return Gravity; }
    void setEllipsoidTranslation(const core::vector3df& translation) override
    {
        Translation = translation;
    }
    core::vector3df getEllipsoidTranslation() const override { return Translation; }
    void setWorld(ITriangleSelector* newWorld) override;
    ITriangleSelector* getWorld() const override { return World; }

    void animateNode(ISceneNode* node, u32 timeMs) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_COLLISION_RESPONSE; }
    ISceneNodeAnimator* createClone() override;

private:
    //! Takes the node over: its position, whether it is a camera, and the clock.
    void setNode(ISceneNode* node);

    core::vector3df LastPosition;
    core::vector3df Radius;
    core::vector3df Gravity;
    core::vector3df Translation;
    ITriangleSelector* World;
    ISceneNode* Object;
    ISceneManager* SceneManager;
    u32 LastTime;
    u32 FallStartTime;
    f32 SlidingSpeed;
    bool Falling;
    bool IsCamera;
    bool AnimateCameraTarget;
    core::triangle3df RefTriangle;
};

} // namespace scene
} // namespace viz
