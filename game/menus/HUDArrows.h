#pragma once

#include "engine/core/vector3d.h"
#include "game/menus/HUDWidget.h"
#include "game/objects/GameObject.h"

//! The kind of a hint arrow.
enum ARROW_TYPE
{
    ARROW_ROTATE,
    ARROW_VER,
    ARROW_HOR,
    ARROW_TURN,
    ARROW_UPTODOWN,
    ARROW_DETACH,
    ARROW_FOURDIREC,
    ARROW_TWODIREC,
    ARROW_3DROTATE,
    ARROW_CIRCL,
    ARROW_ROTATEXY,
    ARROW_1DROTATE,
    ARROW_R_TO_L,
    ARROW_COUNT
};

//! The 3-D hint arrows: animated models in the game's world showing which
//! gesture to make. They live in the scene, so the widget has no movie and
//! the HUD's mask does not reach them; only showArrow and stopArrow do.
class HUDArrows : public HUDWidget
{
public:
    //! Loads the thirteen models into the world, hidden. A model that does
    //! not load leaves its slot empty.
    HUDArrows();
    ~HUDArrows() override;

    //! Shows the arrow at the position, turned by a1 about X, then a2 about
    //! Y, then a3 about Z, and plays its clip.
    void showArrow(int type, const viz::core::vector3df& position, bool loop, float a1, float a2,
                   float a3);
    //! Hides the arrow, which rests on its clip's last pose.
    void stopArrow(int type);
    //! Whether the arrow's clip has ended; true for an empty slot or a type
    //! outside 0 to 12.
    bool isAnimEnd(int type) const;

    //! The arrow of the type; an empty handle outside 0 to 12.
    GameObjectHandle getArrow(int type) const;

    static const char* const s_clip;
    //! The model file and object name of each type.
    static const char* const s_files[ARROW_COUNT][2];

private:
    GameObjectHandle m_Arrows[ARROW_COUNT];
};
