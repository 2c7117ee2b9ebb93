/*
 * Keeps a node from passing through the world by correcting its position after something else has
 * moved it. animateNode takes the difference from LastPosition as the wished move, lets the
 * scene's collision manager resolve it together with gravity, and writes the result back.
 * LastPosition, the falling state and the two time stamps carry over from frame to frame, and
 * setNode and setWorld restart the clock when the node or world changes.
 */
#include "engine/scene/CSceneNodeAnimatorCollisionResponse.h"

#include "engine/VizMemory.h"
#include "engine/io/IAttributes.h"
#include "engine/os.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ITriangleSelector.h"

namespace viz
{
namespace scene
{

// Gravity is scaled to milliseconds here, so -10 becomes -0.01. setGravity and
// deserializeAttributes store their value unscaled and therefore expect the small form.
CSceneNodeAnimatorCollisionResponse::CSceneNodeAnimatorCollisionResponse(
    ISceneManager* scenemanager, ITriangleSelector* world, ISceneNode* object,
    const core::vector3df& ellipsoidRadius, const core::vector3df& gravityPerSecond,
    const core::vector3df& ellipsoidTranslation, f32 slidingSpeed)
    : LastPosition(0, 0, 0), Radius(ellipsoidRadius), Gravity(gravityPerSecond * 0.001f),
      Translation(ellipsoidTranslation), World(world), Object(object), SceneManager(scenemanager),
      LastTime(os::Timer::getTime()), FallStartTime(LastTime), SlidingSpeed(slidingSpeed),
      Falling(false), IsCamera(false), AnimateCameraTarget(true),
      RefTriangle(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), core::vector3df(0, 0, 0))
{
    if (World)
        World->grab();
    if (Object) {
        LastPosition = Object->getPosition();
        IsCamera = Object->getType() == ESNT_CAMERA;
    }
}

CSceneNodeAnimatorCollisionResponse::~CSceneNodeAnimatorCollisionResponse()
{
    if (World)
        World->drop();
}

void CSceneNodeAnimatorCollisionResponse::setWorld(ITriangleSelector* newWorld)
{
    Falling = false;
    LastTime = os::Timer::getTime();
    FallStartTime = LastTime;
    // The new world is grabbed before the old one is dropped, so passing the current world again
    // cannot release it in between. Null is accepted and makes animateNode return early.
    if (newWorld)
        newWorld->grab();
    if (World)
        World->drop();
    World = newWorld;
}

void CSceneNodeAnimatorCollisionResponse::setNode(ISceneNode* node)
{
    Object = node;
    if (Object) {
        LastPosition = Object->getPosition();
        IsCamera = Object->getType() == ESNT_CAMERA;
    }
    LastTime = os::Timer::getTime();
    FallStartTime = LastTime;
}

void CSceneNodeAnimatorCollisionResponse::animateNode(ISceneNode* node, u32 timeMs)
{
    // The first call with another node just records where it stands. Collision starts with the
    // next call, when there is a position to measure the move from.
    if (node != Object) {
        setNode(node);
        return;
    }
    if (!World || !node)
        return;

    const u32 previous = LastTime;
    LastTime = timeMs;

    const core::vector3df position = Object->getPosition();
    const core::vector3df movement = position - LastPosition;

    // On the ground the bare value is enough to test for support. In a fall begun at 1000, the
    // frame from 1016 to 1032 multiplies it by 32 * 16 = 512.
    core::vector3df gravity = Gravity;
    // The pull grows with the time already spent falling and with the frame's length.
    if (Falling)
        gravity *= static_cast<f32>((timeMs - FallStartTime) * (timeMs - previous));

    core::triangle3df triangle = RefTriangle;
    ISceneCollisionManager* collision =
        SceneManager ? SceneManager->getSceneCollisionManager() : nullptr;
    if (collision && movement + gravity != core::vector3df(0, 0, 0)) {
        bool f = false;
        // Translation leads from the ellipsoid's centre to the node, so it is subtracted going in
        // and added coming out. With a translation of Y 10, a node at Y 50 is tested at Y 40.
        const core::vector3df result =
            collision->getCollisionResultPosition(World, LastPosition - Translation, Radius,
                                                  movement, triangle, f, SlidingSpeed, gravity) +
            Translation;
        if (!f) {
            Falling = false;
        } else {
            // The start time is set just on the change to falling; renewing it each frame would
            // keep the pull from growing.
            if (!Falling)
                FallStartTime = timeMs;
            Falling = true;
        }
        Object->setPosition(result);
    }

    if (AnimateCameraTarget && IsCamera) {
        // The correction is the gap between the wished and the reached position. A camera moved
        // from X 0 to 10 but stopped at 7 gets -3, and giving the target the same shift leaves the
        // view direction unchanged.
        const core::vector3df correction = Object->getPosition() - LastPosition - movement;
        ICameraSceneNode* camera = static_cast<ICameraSceneNode*>(Object);
        camera->setTarget(camera->getTarget() + correction);
    }
    LastPosition = Object->getPosition();
}

void CSceneNodeAnimatorCollisionResponse::serializeAttributes(io::IAttributes* out,
                                                              io::SAttributeReadWriteOptions*) const
{
    out->addVector3d("Radius", Radius, false);
    out->addVector3d("Gravity", Gravity, false);
    out->addVector3d("Translation", Translation, false);
    out->addBool("AnimateCameraTarget", AnimateCameraTarget, false);
}

void CSceneNodeAnimatorCollisionResponse::deserializeAttributes(io::IAttributes* in,
                                                                io::SAttributeReadWriteOptions*)
{
    Radius = in->getAttributeAsVector3d("Radius");
    Gravity = in->getAttributeAsVector3d("Gravity");
    Translation = in->getAttributeAsVector3d("Translation");
    AnimateCameraTarget = in->getAttributeAsBool("AnimateCameraTarget");
}

ISceneNodeAnimator* CSceneNodeAnimatorCollisionResponse::createClone()
{
    // The constructor scales gravity by 0.001 again, so the stored value is first turned back to
    // per second.
    return VIZ_NEW CSceneNodeAnimatorCollisionResponse(
        SceneManager, World, Object, Radius, Gravity * 1000.0f, Translation, SlidingSpeed);
}

} // namespace scene
} // namespace viz
