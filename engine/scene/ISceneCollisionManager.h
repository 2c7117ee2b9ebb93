#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/line3d.h"
#include "engine/core/position2d.h"
#include "engine/core/triangle3d.h"

namespace viz
{
namespace scene
{

class ICameraSceneNode;
class ISceneNode;
class ITriangleSelector;

//! Picking and collision: screen rays, world-to-screen mapping, node picking by boxes,
//! segment hits on triangles and the ellipsoid slide. Screen positions are those the user
//! sees; the driver turns them to and from its framebuffer.
class ISceneCollisionManager : public virtual IReferenceCounted
{
public:
    ~ISceneCollisionManager() override {}

    /*! The triangle of the selector that the segment hits nearest its start; the outputs are
        written only for a hit. */
    virtual bool getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector,
                                   core::vector3df& outCollisionPoint,
                                   core::triangle3df& outTriangle) = 0;

    /*! Where an ellipsoid that moves by the movement through the selector's triangles, then
        falls by gravity, comes to rest; outFalling tells whether the fall found nothing. */
    virtual core::vector3df getCollisionResultPosition(
        ITriangleSelector* selector, const core::vector3df& ellipsoidPosition,
        const core::vector3df& ellipsoidRadius, const core::vector3df& ellipsoidDirectionAndSpeed,
        core::triangle3df& triout, bool& outFalling, f32 slidingSpeed = 0.0005f,
        const core::vector3df& gravityDirectionAndSpeed = core::vector3df(0.0f, 0.0f, 0.0f)) = 0;

    //! The ray from the camera (the active one when null) through the screen position,
    //! ending on the far plane; the zero line when there is none.
    virtual core::line3df getRayFromScreenCoordinates(core::position2d<s32> pos,
                                                      ICameraSceneNode* camera = nullptr) = 0;

    //! (-1000, -1000) without a camera, (-10000, -10000) behind it.
    virtual core::position2d<s32>
    getScreenCoordinatesFrom3DPosition(core::vector3df pos, ICameraSceneNode* camera = nullptr) = 0;

    //! The node whose box the ray under the screen position hits first; idBitMask 0 takes
    //! every id.
    virtual ISceneNode* getSceneNodeFromScreenCoordinatesBB(core::position2d<s32> pos,
                                                            s32 idBitMask = 0,
                                                            bool noDebugObjects = false) = 0;

    //! The node of root's subtree (the scene when null) whose box the ray hits first; root
    //! itself is never tested.
    virtual ISceneNode* getSceneNodeFromRayBB(core::line3df ray, s32 idBitMask = 0,
                                              bool noDebugObjects = false,
                                              ISceneNode* root = nullptr) = 0;

    //! The node hit first along the camera's view direction.
    virtual ISceneNode* getSceneNodeFromCameraBB(ICameraSceneNode* camera, s32 idBitMask = 0,
                                                 bool noDebugObjects = false) = 0;
};

} // namespace scene
} // namespace viz
