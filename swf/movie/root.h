#pragma once

#include <cstdarg>

#include "swf/base/array.h"
#include "swf/base/ref_counted.h"
#include "swf/base/rgba.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/weak_ptr.h"
#include "swf/movie/character.h"
#include "swf/script/listener.h"

namespace swfplayer
{

class movie_def_impl;
class player;

//! The process-wide engine lock; nothing runs on other threads, so its lock
//! and unlock do nothing.
class swfplayer_mutex
{
public:
    void lock() {}
    void unlock() {}
};

swfplayer_mutex& swfplayer_engine_mutex();

//! The top of one playing movie: its root movie, the frame clock with
//! catch-up, the collector's timer, the viewport and background, the pointer
//! state and the one drag record.
class root : public ref_counted
{
public:
    root(player* owner, movie_def_impl* def);
    //! A root without a movie, for scripts run outside any movie: it keeps a
    //! root movie and advances at 30 frames a second.
    explicit root(player* owner);
    ~root() override;

    virtual void get_mouse_state(int* x, int* y, int* buttons);
    virtual float get_pixel_scale() const { return m_pixel_scale; }
    virtual bool has_looped() const;
    virtual bool goto_labeled_frame(const char* label);
    virtual void set_play_state(character::play_state state);
    virtual character::play_state get_play_state() const;
    virtual void set_variable(const char* path, const char* value);
    virtual void set_variable(const char* path, const wchar_t* value);
    virtual const char* get_variable(const char* path) const;
    const char* call_method(const char* name, const char* format, ...);
    virtual const char* call_method_args(const char* name, const char* format, va_list args);
    virtual bq_string call_method(const char* name, const as_value* args, int count);
    virtual void set_visible(bool visible);
    virtual bool get_visible() const;
    virtual void* get_userdata() { return m_userdata; }
    virtual void attach_display_callback(const char* path, void (*callback)(void*), void* user);
    virtual void set_userdata(void* data) { m_userdata = data; }
    //! The SWF version of the movie.
    virtual int get_movie_version();
    //! The version a root without a movie answers.
    void set_movie_version(int version) { m_movie_version = version; }
    virtual int get_movie_width();
    virtual int get_movie_height();
    virtual float get_movie_fps();

    character* get_root_movie() const { return m_root_movie.get_ptr(); }
    void set_root_movie(character* movie) { m_root_movie = movie; }
    movie_def_impl* get_movie_definition() const { return m_def.get_ptr(); }

    //! Turns elapsed seconds into frames at the movie's rate; with catch-up
    //! every whole period passed is stepped, else one frame at most.
    void advance(float delta_time, bool catch_up);
    void begin_display();
    void display();
    void set_display_viewport(int x0, int y0, int width, int height);
    void get_display_viewport(int* x0, int* y0, int* width, int* height) const
    {
        *x0 = m_viewport_x0;
        *y0 = m_viewport_y0;
        *width = m_viewport_width;
        *height = m_viewport_height;
    }
    void notify_mouse_state(int x, int y, int buttons);
    void start_drag(character* ch);
    void stop_drag() { m_drag.m_character = nullptr; }
    void get_drag_state(drag_state* state) const { *state = m_drag; }
    void set_drag_state(const drag_state& state) { m_drag = state; }
    void set_active_entity(character* ch) { m_active_entity = ch; }
    //! The root of a movie loaded in place of this one's root movie.
    void set_successor(root* r) { m_successor = r; }
    character* get_active_entity() const { return m_active_entity.get_ptr(); }
    //! "name=value,name=value": members of the root movie.
    void set_flash_vars(const bq_string& vars);
    void goto_frame(int frame);
    void set_background_color(const rgba& color) { m_background = color; }
    float get_background_alpha() const { return m_background.a / 255.0f; }
    const rgba& get_background_color() const { return m_background; }
    //! Only 1 to 120 frames a second.
    void set_frame_rate(float fps);

    //! Objects advanced with every advance of the root: timers and loaders.
    listener& get_frame_listeners() { return m_frame_listeners; }
    listener& get_key_listeners() { return m_key_listeners; }
    array<smart_ptr<character>>& get_deferred_display() { return m_deferred_display; }
    bool get_defer_text_fields() const { return m_defer_text_fields; }
    bool is_drawing_deferred() const { return m_drawing_deferred; }

private:
    smart_ptr<movie_def_impl> m_def;
    smart_ptr<character> m_root_movie;
    int m_viewport_x0, m_viewport_y0, m_viewport_width, m_viewport_height;
    int m_bounds_x0, m_bounds_y0, m_bounds_width, m_bounds_height;
    float m_pixel_scale;
    rgba m_background;
    int m_mouse_x, m_mouse_y, m_mouse_buttons;
    void* m_userdata;
    drag_state m_drag;
    bool m_started;
    bool m_defer_text_fields;
    bool m_drawing_deferred;
    smart_ptr<character> m_active_entity;
    float m_time_remainder;
    float m_frame_period;
    float m_gc_timer;
    array<smart_ptr<character>> m_deferred_display;
    listener m_key_listeners;
    listener m_frame_listeners;
    weak_ptr<player> m_player;
    int m_movie_version = 0;
    smart_ptr<root> m_successor;
};

} // namespace swfplayer
