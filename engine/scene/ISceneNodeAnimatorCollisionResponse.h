#pragma once

#include "engine/core/vector3d.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace viz
{
namespace scene
{

class ITriangleSelector;

//! Keeps a node out of a world's triangles and lets it fall under gravity.
class ISceneNodeAnimatorCollisionResponse : public ISceneNodeAnimator
{
public:
    //! Whether the last slide found nothing below the ellipsoid.
    virtual bool isFalling() const = 0;

    virtual void setEllipsoidRadius(const core::vector3df& radius) = 0;
    virtual core::vector3df getEllipsoidRadius() const = 0;

    //! Gravity per millisecond, stored as given.
    virtual void setGravity(const core::vector3df& gravity) = 0;
    virtual core::vector3df getGravity() const = 0;

    //! The offset from the ellipsoid's centre to the node's position.
    virtual void setEllipsoidTranslation(const core::vector3df& translation) = 0;
    virtual core::vector3df getEllipsoidTranslation() const = 0;

    //! The triangles to collide with, grabbed; null switches the animator off.
    virtual void setWorld(ITriangleSelector* newWorld) = 0;
    virtual ITriangleSelector* getWorld() const = 0;
};

} // namespace scene
} // namespace viz
