/*
 * Links a new root to its player without owning it.
 */
#include "swf/root.h"

#include "swf/player.h"

namespace swfplayer
{

root::root(player* owner) : m_player(owner)
{}

} // namespace swfplayer
