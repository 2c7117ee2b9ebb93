#pragma once

#include "engine/core/vector3d.h"
#include "game/objects/GameObject.h"

//! An ingredient's shadow on the pie.
class IdtTargetShape
{
public:
    GameObjectHandle shadow;
    //! Its height is the pie's top.
    viz::core::vector3df shadowPos;
};
