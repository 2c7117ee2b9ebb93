#pragma once

#include <memory>

#include "game/minigame/FillingAndSeasoning/FillingAndSeasoningObject.h"
#include "game/minigame/FillingAndSeasoning/IdtTargetShape.h"

class BowObject;

//! A piece of filling lifted out of a bowl (kind 1). States: 0 rising,
//! 2 carried, 3 laid, 4 touched, 10 dropping, 11 falling.
class IngredientObject : public FillingAndSeasoningObject
{
public:
    using FillingAndSeasoningObject::FillingAndSeasoningObject;

    //! Rising, it watches no clip.
    void updateObject() override
    {
        if (state == 0)
            stopWatching();
    }

    //! How many landed ingredients it overlaps.
    int overlaps = 0;
    //! How far its part rose out of the bowl.
    float rise = 0.f;
    std::unique_ptr<IdtTargetShape> shape;
    //! The player turns it once it is laid.
    bool needRotate = true;
    BowObject* bowl = nullptr;
    //! Its footprint: the sum of its extents along x and y over 2.5.
    float reach = 0.f;
    //! The surface it covers when it lands.
    float contribution = 0.f;
};
