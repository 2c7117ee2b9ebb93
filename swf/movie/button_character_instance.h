#pragma once

#include "swf/base/array.h"
#include "swf/base/smart_ptr.h"
#include "swf/movie/button_character_definition.h"
#include "swf/movie/character.h"

namespace swfplayer
{

//! A button on the stage: one child per record, shown by mouse state, a hit
//! area made of the hit-test records, and the actions and sounds of the
//! transitions that the events it is sent make.
class button_character_instance : public character
{
public:
    enum mouse_state
    {
        UP = 0,
        DOWN,
        OVER
    };

    button_character_instance(player* owner, button_character_definition* def, character* parent,
                              int id);
    ~button_character_instance() override;

    character_def* get_character_def() override { return m_def.get_ptr(); }
    bool can_handle_mouse_event() override { return true; }
    bool has_keypress_event() override;
    //! (x, y) in the parent's space, twips; this button or null.
    character* get_topmost_mouse_entity(float x, float y) override;
    bool hit_test(float x, float y) override { return get_topmost_mouse_entity(x, y) != nullptr; }
    //! Null without a live parent.
    character* get_root_movie() override;
    void execute_frame_tags(int frame, bool state_only) override;
    //! Refreshes the records' world caches along with its own.
    void update_world_matrix() override;
    void update_world_cxform() override;
    void display() override;
    void advance(float delta_time) override;
    bool on_event(const event_id& id) override;
    void get_bound(rect* bound) override;
    void alive() override;
    void clear_refs(visited_set* visited, as_object* target) override;

    mouse_state get_mouse_state() const { return m_mouse_state; }
    using character::get_mouse_state;
    //! The record's character, or null when the record could not be resolved.
    character* get_record_character(int i) { return m_record_character[i].get_ptr(); }

    //! The Key code that a button key code (bits 9-15 of a condition) stands
    //! for; -1 for codes below 32 that name no key.
    static int key_code_of(int button_key);

    //! Buttons inside buttons at most this deep.
    static const int s_max_nesting = 64;

private:
    //! Whether the record belongs to the current mouse state.
    bool is_shown(const button_record& r) const;
    //! Whether placing def here would put it inside itself.
    bool would_nest_itself(const character_def* def);

    smart_ptr<button_character_definition> m_def;
    array<smart_ptr<character>> m_record_character;
    mouse_state m_mouse_state;
};

} // namespace swfplayer
