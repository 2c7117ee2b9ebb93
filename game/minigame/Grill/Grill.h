#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/aabbox3d.h"
#include "engine/core/line3d.h"
#include "engine/core/plane3d.h"
#include "game/menus/HUDWidget.h"
#include "game/minigame/Grill/GrillFood.h"
#include "game/minigame/Minigame.h"

//! The barbecue game: foods dragged from the plate onto the grill cook face
//! by face; a short tap flips one, a longer hold lifts it, and a food dropped
//! on the serving plate is judged by its two faces.
class Grill : public Minigame
{
public:
    //! The touch the game follows.
    struct TrackedTouch
    {
        long id = -1;
        bool active = false;
        int x = 0;
        int y = 0;
    };
    static const int MaxFoods = 32;
    static const int MaxTypes = 16;

    static Minigame* create();
    Grill();
    ~Grill() override;

    bool onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                      const TouchScreenBase::TouchMap& touches) override;
    //! 0, or -1 with a log line naming what the game lacks.
    int init() override;
    int uninit() override;
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    void incGameTime(long dt) override;
    void timeOver() override;
    void initialInit() override;

    //! The rank of x = 2 GREAT + GOOD over n foods.
    static int rankFor(int greats, int goods, int foods);

    bool InitRule();
    bool LoadRes();
    bool InitFoods();
    void InitUtility();
    void InitHud();
    void CheckGrabOrFlip();
    void UpdatePickTime(long dt);
    void UpdatePickingPos();
    void CheckDrop();
    bool PutToGrillZone(viz::core::vector3df pos, int tries);
    void UpdateHud(long dt);
    void UpdateHintAndGlow();
    void UpdateSound();
    bool CheckFinish();
    //! Judges a served food by its faces.
    void judge(const GrillFood& food);

    //! The pick line through the screen point in the game's frame.
    viz::core::line3df ray(int x, int y) const;
    //! The object's world box in the game's frame.
    viz::core::aabbox3df box(const GameObjectHandle& object) const;
    //! The object's world position in the game's frame.
    viz::core::vector3df place(const GameObjectHandle& object) const;

    int m_touchIdle = 0;
    GameObjectHandle m_grill;
    GameObjectHandle m_rawPlate;
    GameObjectHandle m_servePlate;
    GameObjectHandle m_rawPlateMark;
    GameObjectHandle m_servePlateMark;
    std::vector<GameObjectHandle> m_foodTypes;
    std::vector<GameObjectHandle> m_smokes;
    std::vector<GameObjectHandle> m_shadowTypes;
    GrillFood* m_picked = nullptr;
    int m_typeNo = 0;
    int m_foodNum = 0;
    viz::core::plane3df m_carryPlane;
    viz::core::plane3df m_groundPlane;
    TrackedTouch m_touch;
    std::vector<std::unique_ptr<GrillFood>> m_foods;
    HUDWidget m_counterHud;
    std::string m_counterIcon;
    viz::core::aabbox3df m_grillZone;
    int m_served = 0;
    float m_timeLimit = 0.f;
    bool m_timeOver = false;
    bool m_plateTouched = false;
    viz::scene::ISceneNode* m_plateGlow = nullptr;
    viz::scene::ISceneNode* m_grillGlow = nullptr;
    bool m_droppedOnGrill = false;
    int m_hintStep = 0;
    int m_burnSound = 0;
    HUDWidget m_recipeHud;
    bool m_recipeShown = false;
    int m_level = 0;
};
