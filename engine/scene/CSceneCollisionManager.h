#pragma once

#include "engine/core/vizArray.h"
#include "engine/scene/ISceneCollisionManager.h"

namespace viz
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace scene
{

class ISceneManager;

/*! The scene manager's collision manager. Triangles pass through one scratch buffer that
    every query reuses, so one query must end before the next begins. */
class CSceneCollisionManager : public ISceneCollisionManager
{
public:
    //! The manager is not grabbed; the driver is.
    CSceneCollisionManager(ISceneManager* manager, video::IVideoDriver* driver);
    ~CSceneCollisionManager() override;

    bool getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector,
                           core::vector3df& outCollisionPoint,
                           core::triangle3df& outTriangle) override;
    core::vector3df getCollisionResultPosition(
        ITriangleSelector* selector, const core::vector3df& ellipsoidPosition,
        const core::vector3df& ellipsoidRadius, const core::vector3df& ellipsoidDirectionAndSpeed,
        core::triangle3df& triout, bool& outFalling, f32 slidingSpeed = 0.0005f,
        const core::vector3df& gravityDirectionAndSpeed = core::vector3df(0.0f, 0.0f,
                                                                          0.0f)) override;
    core::line3df getRayFromScreenCoordinates(core::position2d<s32> pos,
                                              ICameraSceneNode* camera = nullptr) override;
    core::position2d<s32>
    getScreenCoordinatesFrom3DPosition(core::vector3df pos,
                                       ICameraSceneNode* camera = nullptr) override;
    ISceneNode* getSceneNodeFromScreenCoordinatesBB(core::position2d<s32> pos, s32 idBitMask = 0,
                                                    bool noDebugObjects = false) override;
    ISceneNode* getSceneNodeFromRayBB(core::line3df ray, s32 idBitMask = 0,
                                      bool noDebugObjects = false,
                                      ISceneNode* root = nullptr) override;
    ISceneNode* getSceneNodeFromCameraBB(ICameraSceneNode* camera, s32 idBitMask = 0,
                                         bool noDebugObjects = false) override;

private:
    //! The working record of one slide; "ellipsoid space" is world space divided by the radii.
    struct SCollisionData
    {
        core::vector3df eRadius;
        core::vector3df R3Velocity;
        core::vector3df R3Position;
        core::vector3df velocity;
        core::vector3df normalizedVelocity;
        core::vector3df basePoint;
        bool foundCollision = false;
        f32 nearestDistance = 0.0f;
        core::vector3df intersectionPoint;
        core::triangle3df intersectionTriangle;
        s32 triangleHits = 0;
        f32 slidingSpeed = 0.0f;
        ITriangleSelector* selector = nullptr;
    };

    //! Tests root's children and their subtrees against the ray, keeping the nearest box.
    void getPickedNodeBB(ISceneNode* root, const core::line3df& ray, s32 bits, bool noDebugObjects,
                         f32& outBestDistance, ISceneNode*& outBestNode);

    core::vector3df collideEllipsoidWithWorld(ITriangleSelector* selector,
                                              const core::vector3df& position,
                                              const core::vector3df& radius,
                                              const core::vector3df& velocity, f32 slidingSpeed,
                                              const core::vector3df& gravity,
                                              core::triangle3df& triout, bool& outFalling);
    core::vector3df collideWithWorld(s32 recursionDepth, SCollisionData& colData,
                                     core::vector3df pos, core::vector3df vel);
    void testTriangleIntersection(SCollisionData* colData, const core::triangle3df& triangle);

    //! Sizes the scratch buffer to the selector's count; the count, at least 0.
    s32 prepareTriangles(const ITriangleSelector* selector);

    ISceneManager* SceneManager;
    video::IVideoDriver* Driver;
    core::array<core::triangle3df> Triangles;
};

} // namespace scene
} // namespace viz
