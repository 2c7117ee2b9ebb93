#pragma once

#include "swf/action_buffer.h"
#include "swf/execute_tag.h"

namespace swfplayer
{

//! The actions of a DoAction or DoInitAction tag: executing it queues them
//! on the target sprite.
class do_action : public execute_tag
{
public:
    void read(stream* in) { m_buf.read(in); }
    void execute(character* target) override;
    bool is_action_tag() const override { return true; }
    const action_buffer& get_buffer() const { return m_buf; }

private:
    action_buffer m_buf;
};

} // namespace swfplayer
