#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/line3d.h"
#include "engine/core/plane3d.h"
#include "game/menus/HUDWidget.h"
#include "game/minigame/DeepFry/DeepFryFood.h"
#include "game/minigame/Minigame.h"

namespace phys2d
{
class b2World;
}

//! The deep-frying game: pieces dragged from the plate into the oil sink
//! and rise after 5, 15 and 25 s of frying; lifted onto the plate at their
//! third surfacing they are GREAT, at the second GOOD, otherwise BAD. A
//! recipe card holds the clock until the first touch.
class DeepFry : public Minigame
{
public:
    //! The polled touch of one frame.
    struct Touch
    {
        bool wasDown = false;
        bool down = false;
        bool pressed = false;
        bool released = false;
        int x = 0;
        int y = 0;
    };

    static Minigame* create();
    DeepFry();
    ~DeepFry() override;

    //! 0, or -1 with a log line naming what the scene or script lacks.
    int init() override;
    int uninit() override;
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    void incGameTime(long dt) override;
    void timeOver() override;
    void initialInit() override;

    bool InitRule();
    bool LoadRes();
    bool InitFood();
    void InitHud();
    void pollTouch();
    void SetFoodPos();
    void UpdateHud(long dt);
    void UpdateGlow();
    bool CheckFinish(long dt);
    //! The plate's slot node "Dummy<index>", or null.
    viz::scene::ISceneNode* slot(int index) const;
    //! Where the finger's ray meets the carrying plane, in the game's frame.
    viz::core::vector3df fingerPoint() const;

    static const viz::core::vector3df PanPos;
    static const viz::core::vector3df PlatePos;
    static const float OilRadius;
    //! Time spent in the ending pause.
    static int FreezeTime;

    int m_phase = 0;
    GameObjectHandle m_pan;
    GameObjectHandle m_plate;
    GameObjectHandle m_foodTemplate;
    float m_levelTime = 0.f;
    float m_foodNum = 0.f;
    Touch m_touch;
    std::vector<DeepFryFood*> m_foods;
    DeepFryFood* m_held = nullptr;
    bool m_holding = false;
    std::unique_ptr<phys2d::b2World> m_world;
    bool m_timeOver = false;
    HUDWidget m_cookHud;
    float m_foodWidth = 0.f;
    float m_foodHigh = 0.f;
    std::vector<std::string> m_stageTextures;
    bool m_glowStarted = false;
    bool m_plateTaken = false;
    int m_inOil = 0;
    //! The carrying plane.
    viz::core::plane3df m_movePlane;
    //! The world ray through this frame's touch point.
    viz::core::line3df m_ray;
    //! The R_Alpha_Scale material type, or -1 without it.
    int m_alphaScaleType = -1;
};
