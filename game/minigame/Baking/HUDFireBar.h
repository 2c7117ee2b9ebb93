#pragma once

#include "game/menus/HUDWidget.h"

//! The baking game's fire bar over its movie's character "fireBar": fires
//! of three sizes ride it to a marker.
class HUDFireBar : public HUDWidget
{
public:
    //! "fireBar"."generateFire"(name, length) for size 1 "small", 2
    //! "normal" or 3 "large"; any other size calls nothing.
    void setFireBar(int size, int length);
    //! "fireBar"."updateMove"(dt).
    void moveFire(int dt);
    //! "fireBar"."setSpeed"(speed).
    void setFireBarSpeed(int speed);
    //! "fireBar"."resetAllFire"().
    void resetAllFire();
};
