#pragma once

#include "game/objects/GameObject.h"

class ConfigTable;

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

//! What the heat-cooking games share: whole numbers from script numbers,
//! textures by content name, sounds through the hub's player.
namespace heat
{

//! The number of the key, which must be finite and within [low, high], as
//! an integer (truncated); otherwise the table is refused and out is kept.
bool wholeNumber(ConfigTable& table, const char* key, double low, double high, int& out);
//! A count or a type: the number plus 0.1, truncated, within [low, high].
bool countNumber(ConfigTable& table, const char* key, int low, int high, int& out);

//! Whether the name is a content path; false with a log line naming the game.
bool safeName(const char* game, const char* name);
//! The driver's texture of the content name; null, with a log line naming
//! the game, for a name that is no content path or that does not load.
viz::video::ITexture* texture(const char* game, const char* name);
//! The first mesh node's first material gets the texture on layer 0 (marked
//! changed only when it differs); nothing without a node or material.
void setFirstTexture(viz::scene::ISceneNode* node, viz::video::ITexture* texture);

//! Plays the sound of the table name as the games do; nothing for no such name.
void play(const char* name);
void stop(const char* name);
bool playing(const char* name);

//! Shows or hides the object's root node; nothing for an empty handle.
void show(const GameObjectHandle& object, bool visible);

} // namespace heat
