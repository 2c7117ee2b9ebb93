/*
 * Both loaders read a tag's actions into a new do_action and hand it as a raw pointer to the
 * definition being loaded.
 */
#include "swf/movie/do_action.h"

#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/character.h"
#include "swf/movie/movie_definition_sub.h"

namespace swfplayer
{

void do_action::execute(character* target)
{
    target->add_action_buffer(&m_buf);
}

void do_action_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    do_action* tag = SWF_NEW do_action;
    tag->read(in);
    m->add_execute_tag(tag);
}

void do_init_action_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    // The id stands before the actions in the tag, so reading it second would misplace both.
    const int sprite_id = in->read_u16();
    do_action* tag = SWF_NEW do_action;
    tag->read(in);
    m->add_init_action(sprite_id, tag);
}

} // namespace swfplayer
