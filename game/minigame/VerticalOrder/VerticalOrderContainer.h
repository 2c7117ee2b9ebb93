#pragma once

#include "game/minigame/VerticalOrder/VerticalOrderObject.h"

//! A side plate, a bottom piece's drop zone or a dish of the stacking game.
class VerticalOrderContainer : public VerticalOrderObject
{
public:
    using VerticalOrderObject::VerticalOrderObject;

    //! The extents of its mesh's world box.
    viz::core::vector3df size;
    //! Over a side plate: where an ingredient taken back counts as returned.
    viz::core::aabbox3df plateBox{0.f, 0.f, 0.f, 1.f, 1.f, 1.f};
    viz::core::vector3df platePosition;
};
