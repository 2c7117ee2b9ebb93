#pragma once

#include "swf/as_object.h"

namespace swfplayer
{

class action_buffer;
class character;
class character_def;
class movie_definition;

//! What the StartDrag action hands the root movie: the dragged character,
//! whether it snaps to the pointer and the rectangle that bounds it.
struct drag_state
{
    character* m_character = nullptr;
    bool m_lock_center = false;
    bool m_bound = false;
    float m_bound_x0 = 0;
    float m_bound_y0 = 0;
    float m_bound_x1 = 1;
    float m_bound_y1 = 1;
};

//! The base of every object in a display list, as far as scripts reach it:
//! its parent, its depth, and the display operations that sprites implement.
class character : public as_object
{
public:
    character(player* owner, character* parent, int id);

    bool is(int class_id) const override
    {
        return class_id == AS_CHARACTER || as_object::is(class_id);
    }

    int get_id() const { return m_id; }
    //! The containing character, or null once it has died.
    character* get_parent() { return m_parent.get_ptr(); }
    //! Display-list depth: the script depth + 16384.
    int get_depth() const { return m_depth; }
    void set_depth(int depth) { m_depth = static_cast<unsigned short>(depth); }

    enum play_state
    {
        PLAY = 0,
        STOP = 1
    };

    // Timeline control used by the movie actions; sprites implement them.
    virtual void goto_frame(int frame) {}
    //! Goes to the frame of the label; false when there is none.
    virtual bool goto_labeled_frame(const char* label) { return false; }
    virtual int get_current_frame() const { return 0; }
    virtual void set_play_state(play_state state) {}
    //! Runs the actions of a frame given by number or label.
    virtual void call_frame_actions(const as_value& frame) {}
    virtual character* clone_display_object(const bq_string& name, int depth) { return nullptr; }
    virtual void set_drag_state(const drag_state& state) {}
    //! Queues a frame's actions; sprites run them after the frame's tags.
    virtual void add_action_buffer(const action_buffer* buf) {}
    virtual void stop_drag() {}

    virtual void remove_display_object(character* ch) {}
    virtual void clear_display_objects() {}
    //! Puts an instance of the loaded movie in this character's place.
    virtual character* replace_me(movie_definition* def) { return nullptr; }
    //! The definition exported under the name by this character's movie.
    virtual character_def* find_exported_resource(const bq_string& name) { return nullptr; }

private:
    int m_id;
    weak_ptr<character> m_parent;
    unsigned short m_depth;
};

} // namespace swfplayer
