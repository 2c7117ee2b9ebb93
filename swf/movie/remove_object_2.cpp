/*
 * Takes the character at a depth off its target and, when a removal is undone in reverse, puts it
 * back by running the earlier tag that placed it.
 */
#include "swf/movie/remove_object_2.h"

#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/movie/character.h"

namespace swfplayer
{

void remove_object_2::read(stream* in, int tag_type)
{
    // Other tag types carry no id, so m_id stays -1.
    if (tag_type == 5)
        m_id = in->read_u16();
    m_depth = in->read_u16();
}

void remove_object_2::execute(character* target)
{
    target->remove_display_object(m_depth, m_id);
}

void remove_object_2::execute_state_reverse(character* target, int frame)
{
    execute_tag* previous = target->find_previous_replace_or_add_tag(frame, m_depth, m_id);
    if (previous)
        previous->execute_state(target);
    else
        log_error("reverse REMOVE can't find previous replace or add tag(%d, %d)\n", frame,
                  m_depth);
}

} // namespace swfplayer
