#pragma once

#include "game/menus/HUDWidget.h"

//! The baking game's oven-time meter over its movie's character "BakingProg".
class HUDBakingCount : public HUDWidget
{
public:
    //! "BakingProg"."setProg"(fraction x 100).
    void setProgress(float fraction);
};
