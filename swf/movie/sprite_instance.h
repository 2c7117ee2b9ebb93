#pragma once

#include "swf/base/hash.h"
#include "swf/base/smart_ptr.h"
#include "swf/movie/character.h"
#include "swf/movie/display_list.h"
#include "swf/movie/movie_definition_sub.h"

namespace swfplayer
{

class as_function;
class canvas;
class root;

//! A movie clip on the stage: the root movie of a loaded movie or a sprite
//! placed inside it. It plays its definition's timeline, runs frame actions,
//! init actions, frame scripts and clip events, and keeps its children.
class sprite_instance : public character
{
public:
    sprite_instance(player* owner, movie_definition_sub* def, root* r, character* parent, int id);
    ~sprite_instance() override;

    bool is(int class_id) const override
    {
        return class_id == AS_SPRITE || character::is(class_id);
    }
    const char* _typeof() override { return "movieclip"; }
    bool set_member(const bq_stringi& name, const as_value& val) override;
    bool get_member(const bq_stringi& name, as_value* val) override;
    bool on_event(const event_id& id) override;
    void enumerate(as_environment* env) override;
    void clear_refs(visited_set* visited, as_object* target) override;
    void alive() override;
    void visit_refs(gc_visitor* visitor) override;
    void dump(bq_string& indent) override;
    root* get_root() override { return m_root; }
    as_environment* get_environment() override;
    void advance(float delta_time) override;
    void notify_set_member(const bq_stringi& name, const as_value& val) override;

    character* get_topmost_mouse_entity(float x, float y) override;
    bool hit_test(float x, float y) override { return hit_test(x, y, true); }
    //! Against the bounds (point in world twips) or, with shape, the children.
    bool hit_test(float x, float y, bool shape);
    //! Whether the two characters' bounds overlap.
    bool hit_test(character* other);
    void get_mouse_state(int* x, int* y, int* buttons) override;
    float get_pixel_scale() override;
    movie_definition* get_movie_definition() override { return m_def.get_ptr(); }
    void get_all_exported_resource(array<smart_ptr<character_def>>& list) override;
    character_def* find_exported_resource(const bq_string& name) override;
    const char* call_method_args(const char* name, const char* format, va_list args) override;
    bq_string call_method(const char* name, const as_value* args, int count) override;
    using character::call_method;
    void set_play_state(play_state state) override;
    play_state get_play_state() const override { return m_play_state; }
    bool goto_labeled_frame(const char* label) override;
    execute_tag* find_previous_replace_or_add_tag(int frame, int depth, int id) override;
    void clear_display_objects() override { m_display_list.clear(); }
    void remove_display_object(character* ch) override { m_display_list.remove_display_object(ch); }
    character* replace_me(character_def* def) override;
    character* replace_me(movie_definition* def) override;
    character* add_display_object(uint16_t id, const bq_string& name,
                                  const array<swf_event*>& events, int depth,
                                  bool replace_if_depth_is_occupied, const cxform* cx,
                                  const matrix* m, const effect* e, float ratio,
                                  uint16_t clip_depth) override;
    void move_display_object(int depth, const cxform* cx, const matrix* m, const effect* e,
                             float ratio, uint16_t clip_depth) override;
    void replace_display_object(uint16_t id, const char* name, int depth, const cxform* cx,
                                const matrix* m, const effect* e, float ratio,
                                uint16_t clip_depth) override;
    void remove_display_object(int depth, int id) override
    {
        m_display_list.remove_display_object(depth, id);
    }
    void execute_frame_tags(int frame, bool state_only) override;
    void add_action_buffer(const action_buffer* a) override { m_action_list.push_back(a); }
    void do_actions(const array<const action_buffer*>& actions) override;
    //! Runs and empties the queued actions, then the pending frame script.
    void do_actions();
    character* clone_display_object(const bq_string& name, int depth) override;
    void remove_display_object(const bq_string& name) override;
    void get_drag_state(drag_state* state) override;
    void set_drag_state(const drag_state& state) override;
    void stop_drag() override;
    void call_frame_actions(const as_value& frame) override;
    void set_background_color(const rgba& color) override;
    float get_background_alpha() const override;
    void set_variable(const char* path, const char* value) override;
    void set_variable(const char* path, const wchar_t* value) override;
    using character::attach_display_callback;
    //! Gives the character that the variable path names the display callback.
    virtual void attach_display_callback(const char* path, display_callback callback,
                                         void* user_data);
    const char* get_variable(const char* path) const override;
    void update_world_matrix() override;
    void update_world_cxform() override;
    void display() override;
    void get_bound(rect* bound) override;
    character_def* get_character_def() override { return m_def.get_ptr(); }
    character* get_root_movie() override;
    int get_current_frame() const override { return m_current_frame; }
    int get_frame_count() const override { return m_def->get_frame_count(); }
    int get_loading_frame() const override { return m_def->get_loading_frame(); }
    void goto_frame(int frame) override;
    //! A number as text is a 1-based frame; other text a label.
    void goto_frame(const bq_string& target);
    bool has_keypress_event() override;
    bool can_handle_mouse_event() override;
    bool is_enabled() const override;

    //! A child sprite of an exported sprite definition, advanced once at once.
    sprite_instance* attach_movie(const bq_string& export_name, const bq_string& name, int depth);
    sprite_instance* add_empty_movieclip(const char* name, int depth);
    //! A new text field of width × height pixels placed at x, y pixels.
    character* create_text_field(const char* name, int depth, int x, int y, int width,
                                 int height);
    //! Binds a script to a 0-based frame.
    void add_script(int frame, as_function* fn);
    //! The drawing canvas, made and placed above the other children on first
    //! use.
    canvas* get_canvas();
    //! Takes the canvas out of the display list and forgets it.
    void clear_canvas();
    void set_fps(float fps);
    int get_highest_depth() const { return m_display_list.get_highest_depth(); }
    display_list& get_display_list() { return m_display_list; }
    bool is_enabled_flag() const { return m_enabled; }
    void set_enabled_flag(bool enabled) { m_enabled = enabled; }
    int get_loaded_bytes() const;
    int get_file_bytes() const;

    //! Lets go of the reference that this sprite's environment, and those of
    //! the sprites below it, hold on their own sprite, so that a sprite out
    //! of the display tree can die; the environment takes its sprite again
    //! when next asked for.
    void detach_environments();
    //! Breaks every reference cycle through this sprite and those below it
    //! (environments, members, frame scripts) when their movie goes away.
    void tear_down();

    //! Sprites placed inside sprites at most this deep.
    static const int s_max_nesting = 64;

private:
    //! Puts the character at this sprite's depth in the parent's list, under
    //! this sprite's name and with its transforms.
    character* take_my_place(character* ch);
    //! Whether placing def here would nest a sprite inside itself.
    bool would_nest_itself(const character_def* def) const;

    smart_ptr<movie_definition_sub> m_def;
    root* m_root;
    display_list m_display_list;
    array<const action_buffer*> m_action_list;
    array<const action_buffer*> m_goto_action_list;
    array<bool>* m_init_actions_done;
    as_environment* m_environment;
    int16_t m_current_frame;
    play_state m_play_state;
    bool m_has_enter_frame_handler;
    bool m_enabled;
    bool m_advanced_once;
    hash<int, smart_ptr<as_function>>* m_frame_scripts;
    smart_ptr<as_function> m_pending_frame_script;
    smart_ptr<character> m_canvas;
};

} // namespace swfplayer
