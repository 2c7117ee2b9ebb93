#pragma once

#include <string>

#include "game/objects/GameObject.h"

class Minigame;

namespace viz
{
namespace scene
{
class ISceneNode;
}
namespace video
{
class ITexture;
}
} // namespace viz

// The rules the ordered-steps games judge and rank by.
namespace orderedsteps
{

//! The game clock, in ms.
int now();
//! The end of the window for a GREAT that opens now: 5000 ms on.
int greatDeadlineFromNow();

//! A right step: GOOD when the deadline is set and already passed, else
//! GREAT; a set deadline is cleared.
void judgeInTime(Minigame& game, int& greatDeadline);

//! The rank 0 to 3 of a run. limit and cost in ms; wrong of actions judged;
//! correct of total steps; stepsLeft when the flow still expects steps.
//! All right within half the limit gives 3, all right but slower 2; wrong
//! steps up to a quarter of the actions 2, up to a half 1, more 0.
int evaluateRank(int limit, int cost, int wrong, int actions, int correct, int total,
                 bool stepsLeft);

//! A script's number of milliseconds (or a count) as an int: 0 when it is
//! not positive or no number, at most a day.
int milliseconds(float value);

//! Shows or hides the object's root node; nothing without an object.
void show(const GameObjectHandle& object, bool visible);

//! The texture of a script's name, when the name stays inside the content
//! (else logged for the game); null for an empty name or without a driver.
viz::video::ITexture* scriptTexture(const char* game, const std::string& name);
//! Layer 0 of the node's first material takes the texture (none when it
//! cannot be loaded); nothing without a node or material.
void applyTexture(viz::scene::ISceneNode* node, viz::video::ITexture* texture);

} // namespace orderedsteps
