#pragma once

#include "engine/core/quaternion.h"
#include "engine/core/vector3d.h"
#include "game/objects/GameObject.h"

class DeepFry;

namespace phys2d
{
class b2Body;
}

//! One piece of the deep-frying game: carried from the plate into the oil,
//! it sinks, fries, rises after each frying stage and floats, until it is
//! lifted out onto the plate and judged, or burns.
class DeepFryFood
{
public:
    enum State
    {
        OnPlate = 0,
        CarriedFromPlate,
        Falling,
        Sinking,
        Frying,
        Rising,
        Floating,
        BurntFloating,
        CarriedOut,
        Served,
        Lost
    };

    DeepFryFood() = default;
    ~DeepFryFood() = default;
    DeepFryFood(const DeepFryFood&) = delete;
    DeepFryFood& operator=(const DeepFryFood&) = delete;

    //! A copy of the game's food template on the plate's slot of the index,
    //! with an asleep body of the half sizes; false, with a log line, when
    //! the copy cannot be made.
    bool init(int index, float halfWidth, float halfHeight, DeepFry* game);
    //! One step of the state machine.
    void Update(long dt);
    //! Now and then a random kick of the piece's body.
    void MoveBrown(long dt);

    //! The fading of the current clip: 255 down to 100 while sinking, 100 up
    //! to 255 while rising.
    void fade(bool sinking);
    static int fadeValue(float progress, bool sinking);
    void applyTexture(int stage);
    //! The world box over every mesh the piece shows: a food of several
    //! pieces (a bundle of chips) is taken wherever it is drawn.
    viz::core::aabbox3df drawnBox() const;
    //! A finger comes down in this frame where its ray meets the piece.
    bool touched() const;
    void take();
    //! The piece follows the finger on the game's plane.
    void follow();
    //! The piece is less than 6 from the pan's centre.
    bool overPan() const;
    //! A piece taken out of the oil.
    void takeOut(int grade);

    //! The serving slot of the next served piece, shared by all pieces.
    static int FinishPosId;
    //! The kicks pass among the frying pieces on this one clock.
    static long BrownClock;

    int m_burntStep = 0;
    GameObjectHandle m_object;
    phys2d::b2Body* m_body = nullptr;
    int m_state = OnPlate;
    int m_grade = 2;
    bool m_firstStage = false;
    bool m_secondStage = false;
    bool m_thirdStage = false;
    int m_fryTime = 0;
    viz::core::vector3df m_startPos;
    viz::core::quaternion m_startRot;
    DeepFry* m_game = nullptr;
    //! The bubbles of the piece.
    viz::scene::ISceneNode* m_bubbles = nullptr;
    //! The mesh whose material fades.
    viz::scene::ISceneNode* m_fadeMesh = nullptr;
};
