#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/line3d.h"
#include "engine/core/plane3d.h"
#include "engine/core/position2d.h"
#include "engine/core/vector3d.h"
#include "game/minigame/Cut/HUDCutCount.h"
#include "game/minigame/Minigame.h"
#include "game/physics/Phys2DWorld.h"

//! The cutting game: ingredient units slide onto the board one at a time,
//! the player picks up the knife, strokes down between slices to cut them
//! off and swipes each cut-up unit off to the right. Cut-off pieces fly in
//! a 2-D world. At the end one result object per kind of ingredient shows
//! how completely it was cut.
class Cut : public Minigame
{
public:
    class CSliceStuffUnit;

    //! The result record of one kind of ingredient.
    struct CRltInfoUnit
    {
        int m_nStuffIndex = 0;
        int m_nCutDone = 0;
        int m_nCutNeeded = 0;
        //! Worst first.
        std::vector<GameObjectHandle> m_vecRltObjs;

        //! The index of the result object the cuts done earn; -1 without one.
        int resultIndex() const;
        //! A copy of that result object, shown at the position of the
        //! game's frame.
        void showRlt(viz::core::vector3df position) const;
    };

    //! Every unit of the game in play order and the current one.
    class CAllStuffs
    {
    public:
        CAllStuffs() = default;
        virtual ~CAllStuffs();
        CAllStuffs(const CAllStuffs&) = delete;
        CAllStuffs& operator=(const CAllStuffs&) = delete;

        //! Reads "<prefix>.Config.Stuff_<n>" for n from 0 up to the first
        //! without a model; builds the units, the game's result records and
        //! total. False, with a log line, when the game cannot run on them.
        bool Init(const char* prefix, Cut* game);
        //! The current unit flies out, the next one in; true when none is left.
        bool ChangeIntoNextUnit(Cut* game, bool);
        //! The current unit, or null before the first and after the last.
        CSliceStuffUnit* current() const;

        std::vector<CSliceStuffUnit*> m_vecUnits;
        int m_nCurUnit = -1;
    };

    static Minigame* create();
    Cut();
    ~Cut() override;

    bool onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                      const TouchScreenBase::TouchMap& touches) override;
    //! 0, or -1 with a log line naming what the game lacks.
    int init() override;
    int uninit() override;
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    void timeOver() override;
    void onEpilogueInit() override;

    //! The pick segment through the screen point in the game's frame.
    viz::core::line3df GetActiveCameraLine(int x, int y) const;
    //! Where the knife goes for the screen point: its grip, moved by the
    //! offset, on the knife plane (at travelling height when fixed).
    viz::core::vector3df GetTouchPosition3D(int x, int y, bool fixedHeight) const;
    void SetPositionToScreenTouch(int x, int y, const GameObjectHandle& object, bool smooth,
                                  bool fixedHeight);
    //! One step of the knife's easing towards its target.
    void KnifeMoving(long dt);
    //! This frame's tap hits the knife's grip or blade.
    bool checkGrabKnife();
    void makeVerArrow(bool);
    void initializePhys();
    //! The three gesture flags down, the anchors and touch point at (0, 0).
    void clearGesture();
    //! The counter's picture (when it is a valid content path) and text.
    void showCount(const std::string& picture, int done);
    //! Whether the current unit rests at m_vStuffPos.
    bool unitAtRest() const;

    int m_nState = 0;
    bool m_bKnifeFollow = false;
    viz::core::plane3df m_planeKnife{viz::core::vector3df(0.f, 1.f, 0.f), -0.f};
    GameObjectHandle m_objKnifeAnchor;
    GameObjectHandle m_objKnife;
    GameObjectHandle m_objKnifeBlink;
    GameObjectHandle m_objKnifeBlade;
    GameObjectHandle m_objChopBoard;
    viz::core::plane3df m_planeCut{viz::core::vector3df(0.f, 1.f, 0.f), -0.f};
    Phys2DWorld m_physWorld;
    int m_nTotalCount = 0;
    viz::core::vector3df m_vStuffPos;
    float m_fKnifeHeight = 0.f;
    bool m_bFinished = false;
    //! Bit 0: no cut has succeeded yet; bit 1: the last attempt failed.
    int m_nArrowHint = 1;
    int m_nNextStep = 0;
    //! Seconds.
    int m_nTimeLimit = 0;
    bool m_bKnifeMoving = false;
    viz::core::vector3df m_vKnifeTarget;
    float m_fGravity = -10.f;
    float m_fSliceAngularVelocity = 8.f;
    CAllStuffs m_allStuffs;
    int m_nMissCount = 0;
    int m_nFinishTick = 0;

    // The gesture record.
    bool m_bCutSwipe = false;
    bool m_bNextSwipe = false;
    bool m_bCutHoldOff = false;
    viz::core::position2d<int> m_ptCutAnchor;
    viz::core::position2d<int> m_ptNextAnchor;
    viz::core::position2d<int> m_ptTouch;
    int m_nTouchId = -1;
    viz::core::position2d<int> m_ptKnifeTouch;

    std::shared_ptr<HUDCutCount> m_hudCutCount;
    std::vector<CRltInfoUnit> m_vecRltInfo;
    //! Thrown slices and the tick they were thrown at, oldest first.
    std::vector<std::pair<int, GameObjectHandle>> m_vecThrown;
    int m_nDeadZoneEnd = 0;
    viz::core::position2d<int> m_ptLastKnifePos{-10, -10};

    //! Where the game shows its events' prompts.
    static const viz::core::position2d<viz::s32> c_psShowPos;
    //! From the knife's grip to where the knife is placed.
    static const viz::core::vector3df c_vctMoveOffSet;

private:
    //! The real tick at construction.
    viz::u32 m_nBornTick = 0;
};
