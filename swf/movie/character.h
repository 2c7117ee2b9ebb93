#pragma once

#include <cstdarg>
#include <cstdint>

#include "swf/base/cxform.h"
#include "swf/base/matrix.h"
#include "swf/movie/effect.h"
#include "swf/script/as_object.h"

namespace swfplayer
{

class action_buffer;
class character;
class character_def;
class execute_tag;
class movie_definition;
struct rect;
struct rgba;
struct swf_event;

//! What the drag of a character needs: the dragged character, whether it
//! snaps to the pointer and the rectangle (twips) that bounds it.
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

//! What a display callback receives: the character and its world transforms.
struct render_state
{
    character* m_character;
    const matrix& m_world_matrix;
    const cxform& m_world_cxform;
};

typedef void (*display_callback)(render_state& state, void* user_data);

//! The base of every object in a display list. Its placement transforms point
//! at the placing tag's values (or the identity statics) until a script, a
//! drag or a replacement gives it values of its own; the world transforms are
//! cached and refreshed from the topmost dirty ancestor down.
class character : public as_object
{
public:
    enum play_state
    {
        PLAY = 0,
        STOP = 1
    };

    character(player* owner, character* parent, int id);
    ~character() override;

    bool is(int class_id) const override
    {
        return class_id == AS_CHARACTER || as_object::is(class_id);
    }
    bool set_member(const bq_stringi& name, const as_value& val) override;
    bool get_member(const bq_stringi& name, as_value* val) override;
    void enumerate(as_environment* env) override { as_object::enumerate(env); }
    void advance(float delta_time) override { m_need_advance = false; }

    int get_id() const { return m_id; }
    //! The containing character, or null once it has died.
    character* get_parent() { return m_parent.get_ptr(); }
    void set_parent(character* parent) { m_parent = parent; }
    //! Display-list depth: the script depth + 16384.
    int get_depth() const { return m_depth; }
    void set_depth(int depth) { m_depth = static_cast<uint16_t>(depth); }
    int get_clip_depth() const { return m_clip_depth; }
    void set_clip_depth(int depth) { m_clip_depth = static_cast<uint16_t>(depth); }
    float get_ratio() const { return m_ratio; }
    void set_ratio(float ratio) { m_ratio = ratio; }
    const bq_stringi& get_name() const { return m_name; }
    void set_name(const char* name) { m_name = name ? name : ""; }
    bool get_visible() const { return m_visible; }
    void set_visible(bool visible) { m_visible = visible; }
    bool get_need_advance() const { return m_need_advance; }
    void set_need_advance(bool need) { m_need_advance = need; }
    bool has_mouse_handlers() const { return m_has_mouse_handlers; }
    void set_has_mouse_handlers(bool has) { m_has_mouse_handlers = has; }

    // The local placement, shared with the placing tag or the identity.
    const matrix& get_matrix() const { return *m_matrix; }
    const cxform& get_cxform() const { return *m_cxform; }
    const effect& get_effect() const { return *m_effect; }
    const matrix* get_matrix_ptr() const { return m_matrix; }
    const cxform* get_cxform_ptr() const { return m_cxform; }
    const effect* get_effect_ptr() const { return m_effect; }
    //! Points at a value owned elsewhere (null: the identity); a change of
    //! pointer marks the world cache dirty.
    void set_matrix_ptr(const matrix* m);
    void set_cxform_ptr(const cxform* cx);
    void set_effect_ptr(const effect* e) { m_effect = e ? e : &effect::identity; }
    // Values of the character's own: copied into its own state.
    void set_matrix(const matrix& m);
    void set_cxform(const cxform& cx);
    void set_effect(const effect& e);
    //! Whether the pointers point into the character's own state.
    bool owns_matrix() const { return m_own && m_matrix == &m_own->m_matrix; }
    bool owns_cxform() const { return m_own && m_cxform == &m_own->m_cxform; }
    bool owns_effect() const { return m_own && m_effect == &m_own->m_effect; }

    const matrix& get_world_matrix();
    const cxform& get_world_cxform();
    void set_world_matrix_dirty() { m_world_matrix_dirty = true; }
    void set_world_cxform_dirty() { m_world_cxform_dirty = true; }
    //! Sets need_advance here and on every live ancestor.
    void notify_need_advance();
    //! Follows the pointer when this character is the one being dragged.
    void do_mouse_drag();
    void do_display_callback();

    static float m_text_height_factor;

    virtual character* get_topmost_mouse_entity(float x, float y) { return nullptr; }
    virtual bool hit_test(float x, float y) { return false; }
    virtual void get_mouse_state(int* x, int* y, int* buttons);
    virtual bool get_track_as_menu() { return false; }
    virtual float get_pixel_scale() { return 1.0f; }
    virtual character* get_character(int id) { return nullptr; }
    virtual movie_definition* get_movie_definition();
    virtual void get_all_exported_resource(array<smart_ptr<character_def>>& list);
    //! The definition exported under the name by this character's movie.
    virtual character_def* find_exported_resource(const bq_string& name);
    virtual void format_text(bool force) {}
    const char* call_method(const char* name, const char* format, ...);
    virtual const char* call_method_args(const char* name, const char* format, va_list args)
    {
        return nullptr;
    }
    virtual bq_string call_method(const char* name, const as_value* args, int count)
    {
        return bq_string();
    }
    virtual void set_play_state(play_state state) {}
    virtual play_state get_play_state() const { return STOP; }
    //! Goes to the frame of the label; false when there is none.
    virtual bool goto_labeled_frame(const char* label) { return false; }
    virtual execute_tag* find_previous_replace_or_add_tag(int frame, int depth, int id)
    {
        return nullptr;
    }
    virtual void clear_display_objects() {}
    virtual void remove_display_object(character* ch) {}
    virtual character* replace_me(character_def* def) { return nullptr; }
    //! Puts an instance of the loaded movie in this character's place.
    virtual character* replace_me(movie_definition* def) { return nullptr; }
    virtual character* add_display_object(uint16_t id, const bq_string& name,
                                          const array<swf_event*>& events, int depth,
                                          bool replace_if_depth_is_occupied, const cxform* cx,
                                          const matrix* m, const effect* e, float ratio,
                                          uint16_t clip_depth)
    {
        return nullptr;
    }
    virtual void move_display_object(int depth, const cxform* cx, const matrix* m, const effect* e,
                                     float ratio, uint16_t clip_depth)
    {}
    virtual void replace_display_object(uint16_t id, const char* name, int depth, const cxform* cx,
                                        const matrix* m, const effect* e, float ratio,
                                        uint16_t clip_depth)
    {}
    virtual void remove_display_object(int depth, int id) {}
    virtual void execute_frame_tags(int frame, bool state_only) {}
    virtual void add_action_buffer(const action_buffer* a) {}
    virtual void do_actions(const array<const action_buffer*>& actions) {}
    virtual character* clone_display_object(const bq_string& name, int depth) { return nullptr; }
    virtual void remove_display_object(const bq_string& name) {}
    virtual void get_drag_state(drag_state* state);
    virtual void set_drag_state(const drag_state& state) {}
    virtual void stop_drag() {}
    //! Runs the actions of a frame given by number or label.
    virtual void call_frame_actions(const as_value& frame) {}
    virtual void set_background_color(const rgba& color) {}
    virtual void set_background_alpha(float alpha) {}
    virtual float get_background_alpha() const { return 1.0f; }
    virtual void set_display_viewport(int x0, int y0, int width, int height) {}
    virtual void set_display_bounds(int x0, int y0, int width, int height) {}
    virtual void* get_userdata() { return nullptr; }
    virtual void set_userdata(void* data) {}
    virtual void set_variable(const char* path, const char* value) {}
    virtual void set_variable(const char* path, const wchar_t* value) {}
    virtual const char* get_variable(const char* path) const { return ""; }
    virtual void attach_display_callback(const char* path, void (*callback)(void*), void* user) {}
    virtual void update_world_matrix();
    virtual void update_world_cxform();
    virtual void display() {}
    virtual float get_height();
    virtual float get_width();
    virtual void get_bound(rect* bound);
    virtual character_def* get_character_def() { return nullptr; }
    virtual character* get_root_movie();
    virtual int get_current_frame() const { return -1; }
    virtual int get_frame_count() const { return -1; }
    virtual int get_loading_frame() const { return -1; }
    virtual bool has_looped() const { return false; }
    //! 0-based; sprites implement it.
    virtual void goto_frame(int frame) {}
    virtual bool get_accept_anim_moves() const { return true; }
    virtual void set_display_callback(display_callback callback, void* user_data);
    virtual bool has_keypress_event() { return false; }
    virtual bool can_handle_mouse_event() { return false; }
    virtual int get_movie_version() { return 0; }
    virtual int get_movie_width() { return 0; }
    virtual int get_movie_height() { return 0; }
    virtual float get_movie_fps() { return 0; }
    virtual bool is_enabled() const { return true; }

private:
    //! Values of the character's own, made on first need.
    struct own_state
    {
        cxform m_cxform;
        matrix m_matrix;
        effect m_effect;
        display_callback m_display_callback = nullptr;
        void* m_user_data = nullptr;
    };

    own_state* get_own_state();
    //! The topmost of this character and its ancestors whose flag is set.
    character* topmost_dirty(bool character::*dirty);
    //! The signed length of the first matrix row: the x scale.
    static float signed_x_scale(const matrix& m);
    static float y_scale(const matrix& m);

    int m_id;
    weak_ptr<character> m_parent;
    bq_stringi m_name;
    const cxform* m_cxform;
    const matrix* m_matrix;
    const effect* m_effect;
    own_state* m_own;
    cxform m_world_cxform;
    matrix m_world_matrix;
    float m_ratio;
    uint16_t m_depth;
    uint16_t m_clip_depth;
    bool m_world_matrix_dirty;
    bool m_world_cxform_dirty;
    bool m_visible;
    bool m_has_mouse_handlers;
    bool m_need_advance;
};

} // namespace swfplayer
