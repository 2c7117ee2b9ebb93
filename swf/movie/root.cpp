/*
 * Drives one playing movie: advance turns elapsed time into frames of the root movie, and display
 * draws it through the render handler. Most other methods pass straight to the root movie, which
 * set_root_movie must have supplied first. The root also sets the pace of the collector, starting
 * it after the frames of an advance. Its player is held weakly, so the work that needs one is
 * skipped once the player is gone.
 */
#include "swf/movie/root.h"

#include <cmath>
#include <cstring>

#include "swf/base/bq_random.h"
#include "swf/movie/movie_def_impl.h"
#include "swf/movie/player.h"
#include "swf/movie/sprite_instance.h"
#include "swf/render/render_handler.h"
#include "swf/script/event_id.h"

namespace swfplayer
{

namespace
{

bq_string text_between(const char* begin, const char* end)
{
    bq_string text;
    text.resize(static_cast<int>(end - begin));
    std::memcpy(text.data(), begin, static_cast<size_t>(end - begin));
    // The bytes were written directly through data(), so a hash computed earlier would no longer
    // match the text.
    text.invalidate_hash();
    return text;
}

} // namespace

swfplayer_mutex& swfplayer_engine_mutex()
{
    static swfplayer_mutex s_swfplayer_engine;
    return s_swfplayer_engine;
}

root::root(player* owner, movie_def_impl* def)
    : m_def(def), m_viewport_x0(0), m_viewport_y0(0),
      m_viewport_width(static_cast<int>(def->get_width_pixels())),
      m_viewport_height(static_cast<int>(def->get_height_pixels())), m_bounds_x0(0), m_bounds_y0(0),
      m_bounds_width(m_viewport_width), m_bounds_height(m_viewport_height), m_pixel_scale(1.0f),
      m_background(0, 0, 0, 255), m_mouse_x(0), m_mouse_y(0), m_mouse_buttons(0),
      m_userdata(nullptr), m_started(false), m_defer_text_fields(false), m_drawing_deferred(false),
      m_time_remainder(1.0f), m_frame_period(1.0f), m_gc_timer(0), m_player(owner)
{
    // Works out the pixel scale, which needs m_def to be set.
    set_display_viewport(0, 0, m_viewport_width, m_viewport_height);
    const float rate = def->get_frame_rate();
    // A rate of zero or less falls back to one frame a second. Because m_time_remainder starts at
    // 1, the first advance steps a frame straight away for any rate of at least 1.
    m_frame_period = rate > 0 ? 1.0f / rate : 1.0f;
    if (owner)
        owner->set_root(this);
}

// Does not register itself with the player, so the player's current root stays as it was.
root::root(player* owner)
    : m_viewport_x0(0), m_viewport_y0(0), m_viewport_width(0), m_viewport_height(0), m_bounds_x0(0),
      m_bounds_y0(0), m_bounds_width(0), m_bounds_height(0), m_pixel_scale(1.0f),
      m_background(0, 0, 0, 255), m_mouse_x(0), m_mouse_y(0), m_mouse_buttons(0),
      m_userdata(nullptr), m_started(false), m_defer_text_fields(false), m_drawing_deferred(false),
      m_time_remainder(1.0f), m_frame_period(1.0f / 30), m_gc_timer(0), m_player(owner)
{}

root::~root()
{
    // Sprites' environments and members may refer back to them: without
    // those loops the display tree dies with the root.
    if (m_root_movie && m_root_movie->is(AS_SPRITE))
        static_cast<sprite_instance*>(m_root_movie.get_ptr())->tear_down();
}

void root::get_mouse_state(int* x, int* y, int* buttons)
{
    *x = m_mouse_x;
    *y = m_mouse_y;
    *buttons = m_mouse_buttons;
}

void root::notify_mouse_state(int x, int y, int buttons)
{
    m_mouse_x = x;
    m_mouse_y = y;
    m_mouse_buttons = buttons;
}

void root::set_display_viewport(int x0, int y0, int width, int height)
{
    m_viewport_x0 = m_bounds_x0 = x0;
    m_viewport_y0 = m_bounds_y0 = y0;
    m_viewport_width = m_bounds_width = width;
    m_viewport_height = m_bounds_height = height;
    if (!m_def)
        return;
    const rect& frame = m_def->get_frame_size();
    const float movie_width = (frame.x_max - frame.x_min) / 20;
    const float movie_height = (frame.y_max - frame.y_min) / 20;
    // Frame sizes are in twentieths of a pixel, and the larger of the two ratios wins. A frame of
    // 11000 by 8000 is 550 by 400 pixels; in a viewport of 1100 by 400 the ratios are 2 and 1, so
    // the scale is 2.
    m_pixel_scale = std::fmax(width / movie_width, height / movie_height);
}

void root::start_drag(character* ch)
{
    m_drag.m_character = ch;
    m_drag.m_lock_center = true;
}

bool root::has_looped() const
{
    return m_root_movie ? m_root_movie->has_looped() : false;
}

bool root::goto_labeled_frame(const char* label)
{
    int frame = 0;
    // An unknown label, or a root without a definition, leaves the current frame alone.
    if (!m_def || !m_def->get_labeled_frame(label, &frame))
        return false;
    m_root_movie->goto_frame(frame);
    return true;
}

void root::goto_frame(int frame)
{
    m_root_movie->goto_frame(frame);
}

void root::set_play_state(character::play_state state)
{
    m_root_movie->set_play_state(state);
}

character::play_state root::get_play_state() const
{
    return m_root_movie->get_play_state();
}

void root::set_variable(const char* path, const char* value)
{
    m_root_movie->set_variable(path, value);
}

void root::set_variable(const char* path, const wchar_t* value)
{
    m_root_movie->set_variable(path, value);
}

// Only packs the arguments; the work is in the virtual call_method_args, so an override there also
// serves this form.
const char* root::call_method(const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const char* result = call_method_args(name, format, args);
    va_end(args);
    return result;
}

const char* root::call_method_args(const char* name, const char* format, va_list args)
{
    return m_root_movie->call_method_args(name, format, args);
}

void root::attach_display_callback(const char* path, void (*callback)(void*), void* user)
{
    m_root_movie->attach_display_callback(path, callback, user);
}

const char* root::get_variable(const char* path) const
{
    return m_root_movie->get_variable(path);
}

bq_string root::call_method(const char* name, const as_value* args, int count)
{
    return m_root_movie->call_method(name, args, count);
}

void root::set_visible(bool visible)
{
    m_root_movie->set_visible(visible);
}

bool root::get_visible() const
{
    return m_root_movie->get_visible();
}

int root::get_movie_version()
{
    return m_def ? m_def->get_version() : m_movie_version;
}

int root::get_movie_width()
{
    return m_def ? static_cast<int>(m_def->get_width_pixels()) : 0;
}

int root::get_movie_height()
{
    return m_def ? static_cast<int>(m_def->get_height_pixels()) : 0;
}

float root::get_movie_fps()
{
    return m_def ? m_def->get_frame_rate() : 0;
}

void root::set_frame_rate(float fps)
{
    // Written as a negated range so that NaN is refused too.
    if (!(fps >= 1 && fps <= 120))
        return;
    m_frame_period = 1.0f / fps;
    // Keeps get_movie_fps, which asks the definition, in step with the period.
    if (m_def)
        m_def->set_frame_rate(fps);
}

// For "a=1,b=2" it sets a to "1" and b to "2", both as strings. A value runs to the next comma, so
// it may contain '=' but no comma. Parsing stops at the first rest without '=': "a=1,b" sets only
// a.
void root::set_flash_vars(const bq_string& vars)
{
    const char* p = vars.c_str();
    for (;;) {
        const char* eq = std::strchr(p, '=');
        if (!eq)
            return;
        const char* comma = std::strchr(eq + 1, ',');
        const bq_string name = text_between(p, eq);
        const bq_string value = text_between(eq + 1, comma ? comma : eq + 1 + std::strlen(eq + 1));
        m_root_movie->set_member(bq_stringi(name), as_value(value));
        if (!comma)
            return;
        p = comma + 1;
    }
}

void root::advance(float delta_time, bool catch_up)
{
    // Scripts and listeners run below may drop the last outside reference to this root.
    smart_ptr<root> hold = this;
    // Listeners get the elapsed time on every call, even when no frame is due.
    m_frame_listeners.advance(delta_time);
    m_gc_timer -= delta_time;
    m_time_remainder += delta_time;
    if (m_time_remainder < m_frame_period)
        return;
    bq_random::next_random();
    player* owner = m_player.get_ptr();
    // Set before the first frame, so that its scripts can already read the variables.
    if (!m_started && owner)
        set_flash_vars(bq_string(owner->get_flash_vars()));
    // At a period of 0.1 with 0.35 seconds stored, catch-up steps three frames and keeps 0.05.
    // Without it one frame is stepped with the full delta_time.
    do {
        m_root_movie->advance(catch_up ? m_frame_period : delta_time);
        if (!m_started) {
            // Set before the event goes out, so LOAD is sent once, after the first frame has
            // advanced.
            m_started = true;
            m_root_movie->on_event(event_id(event_id::LOAD));
        }
        m_time_remainder -= m_frame_period;
    } while (catch_up && m_time_remainder >= m_frame_period);
    if (m_gc_timer <= 0 && owner) {
        // The order matters: the new epoch makes everything garbage, the root movie then marks the
        // display tree, and the sweep drops what is left. Marking before the epoch changes would
        // be lost. At least two seconds of advance time pass between collections.
        owner->set_as_garbage();
        m_root_movie->alive();
        owner->clear_garbage();
        m_gc_timer = 2.0f;
    }
    // Without catch-up this discards the whole periods that were not stepped, so 0.25 left at a
    // period of 0.1 becomes 0.05.
    m_time_remainder = std::fmod(m_time_remainder, m_frame_period);
}

void root::begin_display()
{
    if (!s_render_handler || !m_def)
        return;
    s_render_handler->set_blend_mode(blend_mode::BLEND_NORMAL0);
    player* owner = m_player.get_ptr();
    s_render_handler->set_context(owner ? owner->get_context() : nullptr);
    const rect& frame = m_def->get_frame_size();
    const float vw = static_cast<float>(m_viewport_width);
    const float vh = static_cast<float>(m_viewport_height);
    const float bw = static_cast<float>(m_bounds_width);
    const float bh = static_cast<float>(m_bounds_height);
    // Finds the part of the movie, in twentieths of a pixel, that the viewport shows. With equal
    // viewport and bounds and an offset of 0 it is the frame itself; an offset of 10 moves both
    // edges by -200.
    const float x0 = frame.x_min - 20 * m_bounds_x0 * (vw / bw);
    const float x1 = frame.x_max + 20 * (vw - bw - m_bounds_x0) * (vw / bw);
    const float y0 = frame.y_min - 20 * m_bounds_y0 * (vh / bh);
    const float y1 = frame.y_max + 20 * (vh - bh - m_bounds_y0) * (vh / bh);
    s_render_handler->begin_display(m_background, m_viewport_x0, m_viewport_y0, m_viewport_width,
                                    m_viewport_height, x0, x1, y0, y1);
}

void root::display()
{
    if (!m_root_movie->get_visible())
        return;
    smart_ptr<root> hold = this;
    begin_display();
    m_root_movie->display();
    if (m_deferred_display.size() > 0) {
        // Characters queued during the pass above are drawn after it, over the rest. The flag lets
        // them see through is_drawing_deferred that this is the second pass. The size is read anew
        // each time, so late additions are drawn too.
        m_drawing_deferred = true;
        for (int i = 0; i < m_deferred_display.size(); ++i)
            m_deferred_display[i]->display();
        m_drawing_deferred = false;
        m_deferred_display.clear();
    }
    if (s_render_handler) {
        s_render_handler->end_display();
        // The context was set for this pass only.
        s_render_handler->set_context(nullptr);
    }
}

} // namespace swfplayer
