/*
 * Makes scene node animators with preset arguments, chosen by type code or by name. The name form
 * only looks up the code and passes it to the type form, which creates the animator, attaches it
 * to the target if there is one and returns it. The type code doubles as the index into the shared
 * name table, so the enumeration and that table must keep the same order. The cursor control is
 * held for the factory's lifetime because the two camera animators receive it.
 */
#include "engine/scene/CDefaultSceneNodeAnimatorFactory.h"

#include <cstring>

#include "engine/gui/ICursorControl.h"
#include "engine/scene/CSceneNodeAnimatorCameraFPS.h"
#include "engine/scene/CSceneNodeAnimatorCameraMaya.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/ISceneNodeAnimatorCollisionResponse.h"

namespace viz
{
namespace scene
{

CDefaultSceneNodeAnimatorFactory::CDefaultSceneNodeAnimatorFactory(ISceneManager* manager,
                                                                   gui::ICursorControl* control)
    : Manager(manager), CursorControl(control)
{
    if (CursorControl)
        CursorControl->grab();
}

CDefaultSceneNodeAnimatorFactory::~CDefaultSceneNodeAnimatorFactory()
{
    if (CursorControl)
        CursorControl->drop();
}

ISceneNodeAnimator*
CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(ESCENE_NODE_ANIMATOR_TYPE type,
                                                          ISceneNode* target)
{
    // Stays null for a type without a case, and then nothing is attached and null is returned.
    ISceneNodeAnimator* animator = nullptr;
    switch (type) {
    case ESNAT_FLY_CIRCLE:
        animator = Manager->createFlyCircleAnimator(core::vector3df(0, 0, 0), 10.0f, 0.001f,
                                                    core::vector3df(0, 1, 0));
        break;
    case ESNAT_FLY_STRAIGHT:
        animator = Manager->createFlyStraightAnimator(core::vector3df(0, 0, 0),
                                                      core::vector3df(100, 100, 100), 10000, true);
        break;
    // The braces give the local array its own scope; without them the later case labels would jump
    // past its initialisation, which does not compile.
    case ESNAT_FOLLOW_SPLINE: {
        core::array<core::vector3df> points;
        points.push_back(core::vector3df(0, 0, 0));
        points.push_back(core::vector3df(10, 5, 10));
        animator = Manager->createFollowSplineAnimator(0, points, 1.0f, 0.5f);
        break;
    }
    case ESNAT_ROTATION:
        animator = Manager->createRotationAnimator(core::vector3df(0.3f, 0, 0));
        break;
    // Starts with an empty texture list, so the animator has no pictures from here.
    case ESNAT_TEXTURE: {
        core::array<video::ITexture*> textures;
        animator = Manager->createTextureAnimator(textures, 250, true);
        break;
    }
    case ESNAT_DELETION:
        animator = Manager->createDeleteAnimator(5000);
        break;
    case ESNAT_COLLISION_RESPONSE:
        // The target is passed in here as well as being attached below; the world to collide with
        // is left null.
        animator = Manager->createCollisionResponseAnimator(
            nullptr, target, core::vector3df(30, 60, 30), core::vector3df(0, -100, 0),
            core::vector3df(0, 0, 0), 0.0005f);
        break;
    case ESNAT_CAMERA_FPS:
        animator =
            new CSceneNodeAnimatorCameraFPS(CursorControl, 100.0f, 500.0f, 0.0f, nullptr, 0, false);
        break;
    case ESNAT_CAMERA_MAYA:
        animator = new CSceneNodeAnimatorCameraMaya(CursorControl, -1500.0f, 200.0f, 1500.0f);
        break;
    default:
        break;
    }
    // Without a target the animator is still created and returned, just not attached. Nothing is
    // dropped here, so the reference that the camera animators get from new passes to the caller.
    if (animator && target)
        target->addAnimator(animator);
    return animator;
}

ISceneNodeAnimator* CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(const c8* typeName,
                                                                              ISceneNode* target)
{
    ESCENE_NODE_ANIMATOR_TYPE type = ESNAT_UNKNOWN;
    // A null name skips the loop and leaves the type unknown, just as an unmatched name does; the
    // type form then returns null.
    for (u32 i = 0; typeName && i < ESNAT_COUNT; ++i) {
        if (std::strcmp(typeName, SceneNodeAnimatorTypeNames[i]) == 0) {
            type = static_cast<ESCENE_NODE_ANIMATOR_TYPE>(i);
            break;
        }
    }
    return createSceneNodeAnimator(type, target);
}

ESCENE_NODE_ANIMATOR_TYPE
CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorType(u32 idx) const
{
    return idx < ESNAT_COUNT ? static_cast<ESCENE_NODE_ANIMATOR_TYPE>(idx) : ESNAT_UNKNOWN;
}

const c8* CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorTypeName(u32 idx) const
{
    return idx < ESNAT_COUNT ? SceneNodeAnimatorTypeNames[idx] : nullptr;
}

const c8* CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorTypeName(
    ESCENE_NODE_ANIMATOR_TYPE type) const
{
    // The cast turns a negative code into a large number, so the range check in the index form
    // rejects it too and gives null.
    return getCreateableSceneNodeAnimatorTypeName(static_cast<u32>(type));
}

} // namespace scene
} // namespace viz
