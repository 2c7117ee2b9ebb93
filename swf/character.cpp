/*
 * Starts a character at depth 0 with its id and a weak link to its parent.
 */
#include "swf/character.h"

namespace swfplayer
{

character::character(player* owner, character* parent, int id)
    : as_object(owner), m_id(id), m_parent(parent), m_depth(0)
{}

} // namespace swfplayer
