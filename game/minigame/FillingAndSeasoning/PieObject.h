#pragma once

#include "game/minigame/FillingAndSeasoning/FillingAndSeasoningObject.h"

//! The pie that is filled (kind 2); its centre is the origin of the game's
//! frame.
class PieObject : public FillingAndSeasoningObject
{
public:
    using FillingAndSeasoningObject::FillingAndSeasoningObject;

    //! The filling layer, the part named by "LayerMesh".
    GameObjectHandle layer;
    //! The radius of the surface the ingredients fill: 0.8 of radius.
    float fillRadius = 0.f;
    //! The filled surface's area, stored when an ingredient is measured.
    float area = 0.f;
    //! Half the layer's depth along y.
    float radius = 0.f;
};
