/*
 * Gives objects on the display list their placement, world transforms, dragging, bounds and
 * built-in script members. Placement is reached through pointers, which aim at values owned
 * elsewhere until a setter copies a value into the character's own state and repoints. Changing
 * the matrix or the colour transform marks a world cache dirty, and the world getters refresh from
 * the topmost dirty ancestor. Questions such as the mouse state, drag state or movie definition
 * climb the parent chain. Coordinates are twips inside, 20 to a pixel, and pixels for scripts.
 */
#include "swf/movie/character.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "swf/base/point.h"
#include "swf/base/rect.h"
#include "swf/movie/character_def.h"
#include "swf/render/render_handler.h"
#include "swf/script/standard_members.h"

namespace swfplayer
{

float character::m_text_height_factor = 1.0f;

namespace
{

const float s_radians_to_degrees = 57.295776f;
const float s_pi = 3.1415927f;

//! A coordinate in twips as a float; anything not finite becomes 0.
float finite_twips(double pixels)
{
    // Finiteness is tested after the narrowing, so a finite double that overflows a float is
    // caught too; 12.5 pixels give 250.
    const float twips = static_cast<float>(pixels * 20);
    return std::isfinite(twips) ? twips : 0.0f;
}

} // namespace

// The three placement pointers start at the identity statics and are never set to null, so the
// getters can dereference them without a test. Both world caches start dirty because nothing has
// been computed into them yet.
character::character(player* owner, character* parent, int id)
    : as_object(owner), m_id(id), m_parent(parent), m_cxform(&cxform::identity),
      m_matrix(&matrix::identity), m_effect(&effect::identity), m_own(nullptr), m_ratio(0),
      m_depth(0), m_clip_depth(0), m_world_matrix_dirty(true), m_world_cxform_dirty(true),
      m_visible(true), m_has_mouse_handlers(false), m_need_advance(true)
{}

character::~character()
{
    delete m_own;
}

// Created on first use and kept until destruction. Having one doesn't mean the placement uses it:
// set_display_callback() creates it too, which is why owns_matrix() and its siblings compare
// pointers.
character::own_state* character::get_own_state()
{
    if (!m_own)
        m_own = SWF_NEW own_state;
    return m_own;
}

void character::set_matrix_ptr(const matrix* m)
{
    if (!m)
        m = &matrix::identity;
    // Pointers are compared, not values: whoever edits the pointed-at matrix in place must mark
    // the cache dirty separately.
    if (m != m_matrix) {
        m_matrix = m;
        m_world_matrix_dirty = true;
    }
}

void character::set_cxform_ptr(const cxform* cx)
{
    if (!cx)
        cx = &cxform::identity;
    if (cx != m_cxform) {
        m_cxform = cx;
        m_world_cxform_dirty = true;
    }
}

void character::set_matrix(const matrix& m)
{
    own_state* own = get_own_state();
    own->m_matrix = m;
    m_matrix = &own->m_matrix;
    // Unconditional, unlike in set_matrix_ptr(): on a second call m_matrix already points here and
    // only the values differ.
    m_world_matrix_dirty = true;
}

void character::set_cxform(const cxform& cx)
{
    own_state* own = get_own_state();
    own->m_cxform = cx;
    m_cxform = &own->m_cxform;
    m_world_cxform_dirty = true;
}

void character::set_effect(const effect& e)
{
    own_state* own = get_own_state();
    if (&own->m_effect != &e)
        own->m_effect = e;
    m_effect = &own->m_effect;
}

// Walks up to the root instead of stopping at the first hit, since a dirty ancestor further up
// spoils the caches below it. With only a grandparent and this character dirty, the grandparent is
// returned. The pointer to member lets one walk serve both flags.
character* character::topmost_dirty(bool character::*dirty)
{
    character* topmost = nullptr;
    for (character* ch = this; ch; ch = ch->get_parent())
        if (ch->*dirty)
            topmost = ch;
    return topmost;
}

const matrix& character::get_world_matrix()
{
    // Starting from the top means that the refreshed character's parent is clean, so
    // update_world_matrix() can build on the parent's cache.
    if (character* dirty = topmost_dirty(&character::m_world_matrix_dirty))
        dirty->update_world_matrix();
    return m_world_matrix;
}

const cxform& character::get_world_cxform()
{
    if (character* dirty = topmost_dirty(&character::m_world_cxform_dirty))
        dirty->update_world_cxform();
    return m_world_cxform;
}

void character::update_world_matrix()
{
    character* parent = get_parent();
    m_world_matrix = parent ? parent->get_world_matrix() : matrix::identity;
    m_world_matrix.concatenate(*m_matrix);
    m_world_matrix_dirty = false;
}

void character::update_world_cxform()
{
    character* parent = get_parent();
    m_world_cxform = parent ? parent->get_world_cxform() : cxform::identity;
    if (m_cxform != &cxform::identity)
        m_world_cxform.concatenate(*m_cxform);
    m_world_cxform_dirty = false;
}

void character::notify_need_advance()
{
    for (character* ch = this; ch; ch = ch->get_parent())
        ch->m_need_advance = true;
}

void character::get_mouse_state(int* x, int* y, int* buttons)
{
    if (character* parent = get_parent()) {
        parent->get_mouse_state(x, y, buttons);
        return;
    }
    *x = *y = *buttons = 0;
}

movie_definition* character::get_movie_definition()
{
    character* parent = get_parent();
    return parent ? parent->get_movie_definition() : nullptr;
}

void character::get_all_exported_resource(array<smart_ptr<character_def>>& list)
{
    if (character* parent = get_parent())
        parent->get_all_exported_resource(list);
}

character_def* character::find_exported_resource(const bq_string& name)
{
    character* parent = get_parent();
    return parent ? parent->find_exported_resource(name) : nullptr;
}

const char* character::call_method(const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const char* result = call_method_args(name, format, args);
    va_end(args);
    return result;
}

// With no parent left the state is reset to its default, whose null character matches nobody, so
// do_mouse_drag() returns early.
void character::get_drag_state(drag_state* state)
{
    if (character* parent = get_parent())
        parent->get_drag_state(state);
    else
        *state = drag_state();
}

character* character::get_root_movie()
{
    character* parent = get_parent();
    return parent ? parent->get_root_movie() : this;
}

void character::set_display_callback(display_callback callback, void* user_data)
{
    own_state* own = get_own_state();
    own->m_display_callback = callback;
    own->m_user_data = user_data;
}

void character::do_display_callback()
{
    if (!m_own || !m_own->m_display_callback)
        return;
    if (s_render_handler)
        s_render_handler->begin_display_callback();
    // The state refers to the world caches instead of copying them, so the getters are called here
    // to refresh them first. It is a local, so the callback must not keep it after returning.
    render_state state{this, get_world_matrix(), get_world_cxform()};
    m_own->m_display_callback(state, m_own->m_user_data);
    if (s_render_handler)
        s_render_handler->end_display_callback();
}

void character::do_mouse_drag()
{
    drag_state st;
    get_drag_state(&st);
    if (st.m_character != this)
        return;
    character* movie = get_root_movie();
    int x = 0, y = 0, buttons = 0;
    if (movie)
        movie->get_mouse_state(&x, &y, &buttons);
    // The pointer arrives in pixels, while bounds and matrices are in twips: x 30 becomes 600, and
    // a right bound of 400 then clamps it to 400.
    point p(static_cast<float>(x) * 20, static_cast<float>(y) * 20);
    if (st.m_bound) {
        p.x = std::fmax(st.m_bound_x0, std::fmin(p.x, st.m_bound_x1));
        p.y = std::fmax(st.m_bound_y0, std::fmin(p.y, st.m_bound_y1));
    }
    if (!st.m_lock_center)
        return;
    // The clamped point is in world space, but the matrix places the character within its parent,
    // so the point goes through the inverse of the parent's world matrix, not the character's own.
    character* parent = get_parent();
    point local;
    (parent ? parent->get_world_matrix() : matrix::identity).transform_by_inverse(&local, p);
    matrix m = *m_matrix;
    m.m[0][2] = std::isfinite(local.x) ? local.x : 0.0f;
    m.m[1][2] = std::isfinite(local.y) ? local.y : 0.0f;
    set_matrix(m);
}

// The definition's box is in the character's own space; the local matrix takes it into the
// parent's, so widths and heights include this character's scale but no ancestor's.
void character::get_bound(rect* bound)
{
    character_def* def = get_character_def();
    if (def)
        def->get_bound(bound);
    m_matrix->transform(bound);
}

float character::get_width()
{
    rect bound;
    get_bound(&bound);
    const float w = bound.x_max - bound.x_min;
    return w < FLT_MIN ? 0.0f : w;
}

float character::get_height()
{
    rect bound;
    get_bound(&bound);
    const float h = bound.y_max - bound.y_min;
    return h < FLT_MIN ? 0.0f : h;
}

// A negative determinant means the axes are mirrored, and the flip is booked on x. With rows (1,
// 0) and (0, -1) the length is 1 and the determinant -1, so the x scale is -1 while y_scale()
// gives 1.
float character::signed_x_scale(const matrix& m)
{
    const float scale = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1]);
    const float determinant = m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0];
    return determinant < 0 ? -scale : scale;
}

float character::y_scale(const matrix& m)
{
    return std::sqrt(m.m[1][0] * m.m[1][0] + m.m[1][1] * m.m[1][1]);
}

bool character::get_member(const bq_stringi& name, as_value* val)
{
    if (as_object::get_member(name, val))
        return true;
    const matrix& m = *m_matrix;
    switch (get_standard_member(name)) {
    case M_X:
        val->set_double(m.m[0][2] / 20.0);
        return true;
    case M_Y:
        val->set_double(m.m[1][2] / 20.0);
        return true;
    case M_XSCALE:
        val->set_double(signed_x_scale(m) * 100.0);
        return true;
    case M_YSCALE:
        val->set_double(y_scale(m) * 100.0);
        return true;
    case M_ALPHA:
        val->set_double(m_cxform->m[3][0] * 100.0);
        return true;
    case M_VISIBLE:
        val->set_bool(m_visible);
        return true;
    case M_WIDTH:
        val->set_double(std::trunc(get_width() / 20.0));
        return true;
    case M_HEIGHT:
        val->set_double(std::trunc(get_height() / 20.0));
        return true;
    case M_ROTATION:
        val->set_double(m.get_rotation() * s_radians_to_degrees);
        return true;
    // Builds the slash path by asking the parent for its own: the top gives "/", its child menu
    // gives "/menu", and an item inside that gives "/menu/item". The test keeps the slash from
    // being doubled below the top.
    case M_TARGET: {
        character* parent = get_parent();
        if (!parent) {
            val->set_string("/");
            return true;
        }
        as_value parent_target;
        parent->get_member("_target", &parent_target);
        bq_string path = parent_target.to_bq_string();
        if (path != "/")
            path += "/";
        path += m_name.length() > 0 ? m_name.c_str() : "noname";
        val->set_bq_string(path);
        return true;
    }
    case M_NAME:
        val->set_bq_string(m_name);
        return true;
    case M_DROPTARGET:
        val->set_string("/_root");
        return true;
    case M_URL:
        val->set_string("swfplayer");
        return true;
    case M_HIGHQUALITY:
        val->set_bool(true);
        return true;
    case M_FOCUSRECT:
        val->set_bool(false);
        return true;
    case M_SOUNDBUFTIME:
        val->set_double(0);
        return true;
    case M_XMOUSE:
    case M_YMOUSE: {
        int x = 0, y = 0, buttons = 0;
        get_mouse_state(&x, &y, &buttons);
        point local;
        get_world_matrix().transform_by_inverse(
            &local, point(static_cast<float>(x) * 20, static_cast<float>(y) * 20));
        val->set_double((get_standard_member(name) == M_XMOUSE ? local.x : local.y) / 20.0);
        return true;
    }
    case M_PARENT:
    case MDOT2: {
        character* parent = get_parent();
        if (parent)
            val->set_as_object(parent);
        else
            val->set_as_object(nullptr);
        return true;
    }
    case M_UNDERSCORE_THIS:
    case MDOT:
        val->set_as_object(this);
        return true;
    case M_ROOT:
    case M_LEVEL0:
        val->set_as_object(get_root_movie());
        return true;
    case M_GLOBAL:
        val->set_as_object(get_global());
        return true;
    default:
        return false;
    }
}

bool character::set_member(const bq_stringi& name, const as_value& val)
{
    switch (get_standard_member(name)) {
    case M_X:
    case M_Y: {
        matrix m = *m_matrix;
        m.m[get_standard_member(name) == M_X ? 0 : 1][2] = finite_twips(val.to_number());
        set_matrix(m);
        return true;
    }
    case M_XSCALE: {
        matrix m = *m_matrix;
        // set_scale_rotation() takes the three parts together, so the two that don't change are
        // read back from the matrix.
        m.set_scale_rotation(static_cast<float>(val.to_number() / 100), y_scale(m),
                             m.get_rotation());
        set_matrix(m);
        return true;
    }
    case M_YSCALE: {
        matrix m = *m_matrix;
        m.set_scale_rotation(signed_x_scale(m), static_cast<float>(val.to_number() / 100),
                             m.get_rotation());
        set_matrix(m);
        return true;
    }
    case M_ROTATION: {
        matrix m = *m_matrix;
        m.set_scale_rotation(signed_x_scale(m), y_scale(m),
                             static_cast<float>(val.to_number()) * s_pi / 180);
        set_matrix(m);
        return true;
    }
    case M_WIDTH:
    case M_HEIGHT: {
        const double wanted = val.to_number();
        // Written as a negation so that NaN is refused along with zero and negatives; the write
        // still counts as handled.
        if (!(wanted > 0))
            return true;
        const bool width = get_standard_member(name) == M_WIDTH;
        const float current = (width ? get_width() : get_height()) / 20;
        matrix m = *m_matrix;
        // The measured size already includes the present scale, so the scale is in effect
        // multiplied by wanted over current: at scale 1 and 50 pixels wide, asking for 100 gives 1
        // / 0.5 = 2.
        if (width)
            m.set_scale_rotation(static_cast<float>(signed_x_scale(m) / (current / wanted)),
                                 y_scale(m), m.get_rotation());
        else
            m.set_scale_rotation(signed_x_scale(m),
                                 static_cast<float>(y_scale(m) / (current / wanted)),
                                 m.get_rotation());
        set_matrix(m);
        return true;
    }
    case M_ALPHA: {
        cxform cx = *m_cxform;
        const float alpha = static_cast<float>(val.to_number() / 100);
        cx.m[3][0] = std::isfinite(alpha) ? alpha : 0.0f;
        set_cxform(cx);
        return true;
    }
    case M_VISIBLE:
        m_visible = val.to_bool();
        return true;
    case M_NAME:
        m_name = val.to_bq_string();
        return true;
    case M_HIGHQUALITY:
    case M_FOCUSRECT:
    case M_SOUNDBUFTIME:
        // These writes are accepted and dropped: passing them on could store a member that
        // get_member() would find before its constant answer.
        return true;
    case M_TEXTHEIGHTFACTOR:
        // The factor is static, so one write changes it for all characters. The value is also
        // passed on as an ordinary member because get_member() has no case for it.
        m_text_height_factor = static_cast<float>(val.to_number());
        return as_object::set_member(name, val);
    default:
        return as_object::set_member(name, val);
    }
}

} // namespace swfplayer
