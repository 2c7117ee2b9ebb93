#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/CMatrix4.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector3d.h"
#include "engine/video/SColor.h"
#include "game/minigame/Minigame.h"

struct S_RenderTarget;

namespace viz
{
namespace collada
{
class CColladaMorphingMesh;
}
namespace scene
{
class CDynamicMeshBuffer;
}
} // namespace viz

namespace phys2d
{
class b2World;
class b2Body;
class b2Shape;
} // namespace phys2d

//! The melting-butter game: the pan follows the device's tilt, the butter
//! slides over it under gravity and friction, shrinking as time passes, and
//! leaves a trace drawn into a texture; the covered share of the pan on a
//! 128 × 128 grid is the progress.
class MeltingButter : public Minigame
{
public:
    enum EMeltingButterState
    {
        EMBS_HIDDEN = 1,
        EMBS_READY = 2,
        EMBS_PLAYING = 3,
        EMBS_DONE = 4
    };

    //! One drawn trace piece.
    struct TempStruct
    {
        viz::scene::CDynamicMeshBuffer* mesh = nullptr;
        viz::u32 createdMs = 0;
    };

    static const int Grid = 128;

    static Minigame* create();
    MeltingButter();
    ~MeltingButter() override;

    //! 0, or -1 with a log line naming what the scene or script lacks.
    int init() override;
    int uninit() override;
    void preDraw() override;
    int evaluateProgress() override;
    int evaluateRank() override { return m_stars; }
    void startGame() override;
    bool update(long dt) override;
    void initialInit() override {}

    bool InitPhysic();
    void SetSubState(EMeltingButterState state);
    bool update_MeltingButter(long dt);
    void updateButterSize(long dt);
    void AddTracePoint(const viz::core::vector3df& point);
    void DrawTrace();
    void UpdateBoble();
    bool CanProduceBobleHere(float x, float y) const;
    void updateWhiteOilNode();

    //! The play step's tilt: filtered reading, target, smoothing and the pan's
    //! rotation, limited to the largest tilt; answers the rotation.
    viz::core::quaternion tiltPan(float ax, float ay, float az, float g, long dt);
    //! The target of the tilt vector: g along the reading, or straight down
    //! within 10° of level.
    static viz::core::vector3df tiltTarget(const viz::core::vector3df& reading, float g);
    //! from turned toward to by at most maxStep radians, keeping its length.
    static viz::core::vector3df turnToward(const viz::core::vector3df& from,
                                           const viz::core::vector3df& to, float maxStep);
    //! q limited to the angle (radians) about its own axis.
    static viz::core::quaternion limitTilt(const viz::core::quaternion& q, float maxAngle);
    //! The down vector in the pan's frame (unnormalised).
    static viz::core::vector3df downInPan(const viz::core::quaternion& q);
    //! The force on the butter: its weight in the pan's plane less friction;
    //! false when static friction holds it.
    static bool butterForce(float mass, const viz::core::vector3df& gravity, float vx, float vy,
                            float friction, float& fx, float& fy);
    //! The melt scale after the game time: falls linearly to 0.1.
    static float meltScaleAt(float seconds, float timeLimit);
    //! The film's second weight after an update.
    static float filmWeight(float weight, bool moved, int lastHeading, int heading);
    //! The colour of a trace piece of the age, between fresh and old.
    viz::video::SColor pieceColour(float age) const;
    //! Marks the grid cells under the butter's square at the point.
    void markCells(float px, float py, float h);
    //! The covered share of the pan's cells.
    void recountCover();
    //! Fixes the rank when the pan is covered or the time is up; true then.
    bool score(float seconds);

    //! The smoothed tilt vector; level again at each init.
    static viz::core::vector3df LastAcc;
    //! The filtered reading; level again at each init.
    static viz::core::vector3df LastReading;

    EMeltingButterState m_subState = EMBS_HIDDEN;
    std::vector<uint8_t> m_coverGrid;
    bool m_traceDirty = true;
    viz::core::CMatrix4<float> m_traceProjection;
    viz::core::CMatrix4<float> m_traceView;
    GameObjectHandle m_pan;
    GameObjectHandle m_gas;
    GameObjectHandle m_panTrace;
    GameObjectHandle m_butter;
    GameObjectHandle m_butterBubble;
    GameObjectHandle m_steam;
    GameObjectHandle m_bubble;
    GameObjectHandle m_foam;
    GameObjectHandle m_thaw;
    S_RenderTarget* m_traceTarget = nullptr;
    int m_panEdgeCount = 12;
    float m_physicWorldSize = 0.f;
    float m_panRadius = 0.f;
    float m_butterSize = 0.f;
    float m_butterDensity = 0.f;
    float m_butterFriction = 0.f;
    float m_meltScale = 1.f;
    int m_traceTextureSize = 0;
    int m_panTraceRadius = 0;
    float m_tiltingMaxAngle = 0.f;
    float m_timeLimit = 0.f;
    int m_stars = 0;
    float m_highSpeedCover = 0.1f;
    float m_midSpeedCover = 0.05f;
    float m_measureDT = 1.f;
    float m_lastMeasuredCover = 0.f;
    float m_measureTime = 0.f;
    //! The butter's first footprint has been counted in the cover.
    bool m_footprintDown = false;
    phys2d::b2World* m_world = nullptr;
    phys2d::b2Body* m_butterBody = nullptr;
    phys2d::b2Shape* m_butterShape = nullptr;
    std::vector<viz::core::vector3df> m_tracePoints;
    float m_cover = 0.f;
    viz::core::vector3df m_butterPos;
    int m_drawCounter = 0;
    int m_bubbleCounter = 0;
    int m_sizeCounter = 0;
    std::vector<GameObjectHandle> m_bubbles;
    std::vector<viz::core::vector3df> m_bubblePos;
    std::vector<TempStruct> m_tracePieces;
    int m_pieceLife = 5000;
    viz::video::SColor m_freshColor;
    viz::video::SColor m_oldColor;
    viz::collada::CColladaMorphingMesh* m_thawMorph = nullptr;
    viz::core::vector3df m_lastButterPos;
    int m_thawHeading = 0;
    bool m_firstOilUpdate = true;
    //! Counted in the cover: the pan's cells and its marked ones.
    int m_panCells = 0;
};
