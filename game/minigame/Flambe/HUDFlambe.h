#pragma once

#include "game/menus/HUDWidget.h"

//! The flambé game's lid timer over its movie's character "Flambe".
class HUDFlambe : public HUDWidget
{
public:
    //! "Flambe"."setPrecent"(percent); nothing without a movie.
    void setPrecent(int percent);
};
