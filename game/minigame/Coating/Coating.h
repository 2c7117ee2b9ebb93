#pragma once

#include <string>
#include <vector>

#include "engine/core/aabbox3d.h"
#include "engine/core/line3d.h"
#include "engine/core/plane3d.h"
#include "engine/core/position2d.h"
#include "engine/core/vector3d.h"
#include "game/minigame/Minigame.h"

//! The coating game: pieces lie on a start dish; the player drags one at a
//! time through one bowl, or two bowls in order, and onto the finish dish.
//! Each dip changes the piece's texture. A piece let go falls; where it
//! lands decides whether it rests, counts as dipped or is lost.
class Coating : public Minigame
{
public:
    //! Boxes in game coordinates, with the object each belongs to (the rims
    //! only), and one further area box.
    struct CCheckBoxs
    {
        std::vector<viz::core::aabbox3df> m_boxes;
        std::vector<GameObjectHandle> m_objects;
        //! Initially a box that nothing reaches.
        viz::core::aabbox3df m_area{-1001.f, -1001.f, -1001.f, -1000.f, -1000.f, -1000.f};
    };

    //! One piece of food.
    struct CCoatUnit
    {
        GameObjectHandle m_obj;
        viz::core::vector3df m_endPos;
        //! 0 uncoated, 1 dipped in bowl 1, 2 dipped in bowl 2, 3 finished or lost.
        int m_state = 0;
        std::string m_secondPic;
        std::string m_firstPic;
        std::string m_normalPic;
        int m_changed = 0;

        //! The piece's local box, each axis under 2 wide widened to -1..1,
        //! moved by its position.
        viz::core::aabbox3df getObjBox() const;
    };

    //! The pieces and the places.
    struct CCoatManager
    {
        std::vector<viz::core::vector3df> m_startPos;
        std::vector<viz::core::vector3df> m_endPos;
        std::vector<CCoatUnit> m_units;
        //! Position in the units; the end of the array is none.
        size_t m_current = 0;
        int m_placed = 0;

        CCoatUnit* current() { return m_current < m_units.size() ? &m_units[m_current] : nullptr; }
    };

    //! The piece the player let go, falling.
    struct CObjectFallDown
    {
        //! The time already fallen; 0 at the release.
        int m_startTime = 0;
        //! Empty: no fall in progress.
        GameObjectHandle m_obj;
        const CCheckBoxs* m_wrongArea = nullptr;
        const CCheckBoxs* m_prevArea = nullptr;
        const CCheckBoxs* m_targetArea = nullptr;
        //! The rims and the table.
        CCheckBoxs m_obstacles;
        //! A piece is held by the finger.
        bool m_dragging = false;

        //! One step of the fall; nothing without a piece.
        void update(long dt, Coating& game);
        //! The falling piece touches an obstacle and is lost.
        bool fixObj(Coating& game);
    };

    static const viz::core::position2d<viz::s32> c_psShowPos;

    static Minigame* create();
    Coating() = default;
    ~Coating() override = default;

    //! 0, or -1 with a log line naming what the game lacks.
    int init() override;
    int uninit() override;
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    void timeOver() override { m_timeOver = true; }
    void onEpilogueInit() override;

    //! Finishes the current piece: judged, counted and laid on the next end
    //! place.
    void changeToNextOne();
    //! One drag step of the current piece.
    void movingAndChecking(CCheckBoxs& target, const CCheckBoxs& wrongOrder,
                           const CCheckBoxs* previous, const char* message, long nextPhase,
                           long coatLevel);
    //! A released piece landed in its target.
    void fallingOnGoodArea();
    //! The current piece is lost.
    void fallingOnMissArea();
    //! The current piece reached the finish area before its last dip: it is
    //! finished as failed.
    bool dropInFinishArea();
    //! The camera ray through the screen point, in game coordinates.
    viz::core::line3df GetActiveCameraLine(int x, int y) const;

    //! Where the line meets the drag plane; the origin for a parallel line.
    viz::core::vector3df onDragPlane(const viz::core::line3df& line) const;
    //! The box p ± 0.1 overlaps the area of bowl 1 or, with two bowls, bowl 2.
    bool insideBowl(const viz::core::vector3df& p) const;
    //! A bad for the current piece unless it has one.
    void badOnce();
    //! The unit's texture for the coat level; level 3 changes none.
    void applyCoat(CCoatUnit& unit, long level);
    void setPiecesTexture(const GameObjectHandle& piece, const std::string& name);
    //! The world box of the object: its local box moved by its position.
    static viz::core::aabbox3df worldBox(const GameObjectHandle& object);
    //! The piece's world box taken into game coordinates.
    viz::core::aabbox3df gameBox(const GameObjectHandle& object) const;
    //! Picks the first piece the camera ray through the point crosses.
    void pick(int x, int y);
    //! Every piece is finished or lost.
    bool allFinished() const;
    bool twoBowls() const { return m_type == 2; }

    GameObjectHandle m_bowlAnimator1;
    GameObjectHandle m_bowlAnimator2;
    GameObjectHandle m_bowl1;
    GameObjectHandle m_bowl2;
    GameObjectHandle m_finishDish;
    GameObjectHandle m_startDish;
    GameObjectHandle m_crumbs1;
    GameObjectHandle m_crumbs2;
    viz::core::plane3df m_dragPlane{viz::core::vector3df(0.f, 1.f, 0.f), 0.f};
    int m_type = 0;
    bool m_timeOver = false;
    int m_phase = 0;
    bool m_released = true;
    CCheckBoxs m_rims;
    CCheckBoxs m_bowl1Area;
    CCheckBoxs m_bowl2Area;
    CCheckBoxs m_finishArea;
    //! The wrong-order area of the steps that have none.
    CCheckBoxs m_noArea;
    //! 0 clean, 1 bad, 2 good, 3 great.
    int m_judgement = 0;
    CCoatManager m_manager;
    int m_timeLimit = 0;
    int m_bumpCooldownEnd = 0;
    int m_crumbsHideTime = 0;
    int m_greatDeadline = 0;
    int m_wrongOrderCooldownEnd = 0;
    CObjectFallDown m_fall;
    int m_correct = 0;
    int m_failed = 0;
};
