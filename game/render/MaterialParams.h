#pragma once

#include "engine/video/SMaterial.h"

//! The four material-type parameters the game's renderers read: Param1,
//! Param2 and the two floats kept in the words after them.
namespace MaterialParams
{

//! Parameter index 0 to 3; 0 for any other index.
viz::f32 get(const viz::video::SMaterial& material, viz::u32 index);

//! Stores a changed value and marks the material's remaining state changed;
//! false when the value was already there or the index is out of range.
bool set(viz::video::SMaterial& material, viz::u32 index, viz::f32 value);

} // namespace MaterialParams
