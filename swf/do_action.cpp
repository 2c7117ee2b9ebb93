/*
 * Hands the tag's own action buffer to the target when the tag is executed.
 */
#include "swf/do_action.h"

#include "swf/character.h"

namespace swfplayer
{

void do_action::execute(character* target)
{
    target->add_action_buffer(&m_buf);
}

} // namespace swfplayer
