#pragma once

#include "swf/movie/execute_tag.h"
#include "swf/script/action_buffer.h"

namespace swfplayer
{

class movie_definition_sub;
class stream;

//! The execute tag of a DoAction or DoInitAction tag: executing it queues
//! its buffer on the character, which runs it later.
class do_action : public execute_tag
{
public:
    void read(stream* in) { m_buf.read(in); }
    void execute(character* target) override;
    bool is_action_tag() const override { return true; }
    int get_action_offset() const override { return m_buf.get_first_action_offset(); }

    const action_buffer& get_buffer() const { return m_buf; }

private:
    action_buffer m_buf;
};

//! Tag 12: a frame's actions.
void do_action_loader(stream* in, int tag_type, movie_definition_sub* m);
//! Tag 59: a sprite's one-time actions, after the sprite id.
void do_init_action_loader(stream* in, int tag_type, movie_definition_sub* m);

} // namespace swfplayer
