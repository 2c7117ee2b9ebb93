#pragma once

namespace swfplayer
{

class character;

//! A control tag of a frame, executed against the sprite or root movie
//! whose timeline holds it, or undone when the timeline goes back.
class execute_tag
{
public:
    virtual ~execute_tag() {}
    virtual void execute(character* target) {}
    virtual void execute_state(character* target) {}
    virtual void execute_state_reverse(character* target, int frame) { execute_state(target); }
    virtual bool is_remove_tag() const { return false; }
    virtual bool is_action_tag() const { return false; }
    virtual int get_depth_id_of_replace_or_add_tag() const { return -1; }
    virtual int get_depth() const { return -1; }
    virtual int get_action_offset() const { return -1; }
    virtual bool is_place_tag() const { return false; }
};

} // namespace swfplayer
