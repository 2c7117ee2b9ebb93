#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/plane3d.h"
#include "engine/core/vector3d.h"
#include "game/minigame/Minigame.h"
#include "game/minigame/Peeling/HUDPeelingCount.h"
#include "game/minigame/Peeling/HUDPeelingHint.h"

namespace viz::scene
{
class ISceneNode;
}

//! The peeling game: foods come one after another; tilting the device turns
//! the food until an unpeeled rind faces up, and a stroke down across it,
//! with the peeler or the finger, peels it. A bare food leaves on a
//! rightward swipe. The plate at the end holds one item per food done.
class Peeling : public Minigame
{
public:
    //! One food instance and its rinds.
    struct PeelingFood
    {
        GameObjectHandle obj;
        std::vector<GameObjectHandle> rinds;
        std::string peelingAnim;
        std::string idleAnim;
        bool needPeeler = true;
        std::map<const GameObject*, bool> peeled;
        GameObjectHandle target;
        float angle = 0.f;
        int peeledCount = 0;
        float height = 1.f;
        int flyOutStart = 0;

        bool isPeeled(const GameObjectHandle& rind) const;
    };

    static Minigame* create();
    Peeling() = default;
    ~Peeling() override = default;

    //! 0, or -1 with a log line naming what the game lacks.
    int init() override;
    int uninit() override { return 0; }
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    void timeOver() override { m_finished = true; }
    void onEpilogueInit() override;

    void initHUD();
    void updateInput();
    void updatePeeling(long dt);
    bool loadPlate();
    bool loadBoard();
    bool loadFood();
    void initFood();
    void updateFood(long dt);
    //! An unpeeled rind of the current food faces up.
    bool checkPeelingAvailable() const;
    //! A facing, unpeeled rind lies under the blade or the finger.
    bool checkPeelingTarget();
    void foodFlyIn();
    void foodFlyOut();
    bool loadKnife();
    void initKnife();
    void updateKnife(long dt);
    //! The cursor's camera ray on the plane; the origin for a parallel ray.
    viz::core::vector3df getTouchPosition3D(const viz::core::plane3df& plane) const;
    bool isTouchInKnifeBox() const;
    void setKnifeToScreenTouch();
    //! The plane 5 units and the food's height above the top of its box.
    void updateKnifePlane();
    //! The current food, or null.
    PeelingFood* current()
    {
        return m_currentFood < m_foods.size() ? &m_foods[m_currentFood] : nullptr;
    }
    const PeelingFood* current() const
    {
        return m_currentFood < m_foods.size() ? &m_foods[m_currentFood] : nullptr;
    }
    //! The stroke counts: the knife in hand, or the finger down for foods
    //! peeled by hand.
    bool strokeLive() const;
    //! The counter's text and, when it is a content path, its picture.
    void showCount(bool picture);

    viz::core::vector3df m_tilt{0.f, 0.f, -1.f};
    int m_cursorX = 0;
    int m_cursorY = 0;
    bool m_pressed = false;
    bool m_wasPressed = false;
    bool m_dragging = false;
    int m_dragAnchorX = -100;
    int m_dragAnchorY = -100;
    int m_knifeState = 0;
    GameObjectHandle m_knife;
    viz::core::plane3df m_knifePlane{viz::core::vector3df(0.f, 1.f, 0.f), -0.f};
    viz::scene::ISceneNode* m_knifeAnchor = nullptr;
    viz::scene::ISceneNode* m_knifeBlade = nullptr;
    viz::scene::ISceneNode* m_knifeGlow = nullptr;
    bool m_knifeActive = false;
    std::shared_ptr<HUDPeelingCount> m_countWidget;
    std::shared_ptr<HUDPeelingHint> m_hintWidget;
    int m_hintEndTick = 0;
    std::vector<int> m_copiesPerEntry;
    int m_copiesDone = 0;
    int m_entryIndex = 0;
    std::vector<std::string> m_hudTextures;
    bool m_hintPending = true;
    std::vector<PeelingFood> m_foods;
    size_t m_currentFood = 0;
    GameObjectHandle m_resultPlate;
    std::vector<viz::scene::ISceneNode*> m_plateNodes;
    int m_phase = 0;
    GameObjectHandle m_board;
    bool m_finished = false;
    float m_timeLimit = 0.f;
    float m_rankLimit = 0.f;
    int m_stepsNeeded = 0;
    int m_stepsDone = 0;
    int m_foodsDone = 0;
    int m_peelTimer = 0;
    int m_strokeStartX = 0;
    int m_strokeStartY = 0;
};
