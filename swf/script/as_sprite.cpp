/*
 * Implements the script methods of movie clips and registers them as sprite built-ins through the
 * table at the end. A method usually finds its clip with sprite_of, converts its arguments and
 * passes the work to the sprite, its display list, its canvas or the root. Two scales are
 * translated on the way: script depths are shifted by s_depth_offset, and hit-test and drawing
 * coordinates are multiplied by 20. When no clip is found, the methods that need one do nothing
 * beyond setting a default result.
 */
#include "swf/script/as_sprite.h"

#include <cmath>

#include "swf/base/log.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/canvas.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/movie/sprite_definition.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_number.h"
#include "swf/script/standard_members.h"

namespace swfplayer
{

namespace
{

// Script depth 0 is display-list depth 16384, so script depths down to -16384 stay non-negative
// inside. Every depth must be shifted on the way in and shifted back on the way out.
const int s_depth_offset = 16384;

//! The sprite a method acts on: the this-object, else the current target.
sprite_instance* sprite_of(const fn_call& fn)
{
    if (fn.this_ptr && fn.this_ptr->is(AS_SPRITE))
        return static_cast<sprite_instance*>(fn.this_ptr);
    character* target = fn.env ? fn.env->get_target() : nullptr;
    if (target && target->is(AS_SPRITE))
        return static_cast<sprite_instance*>(target);
    return nullptr;
}

int int_arg(const fn_call& fn, int i)
{
    return to_int32(fn.arg(i).to_number());
}

//! The display-list depth of a script depth argument: its integer plus the
//! offset, added in double so that huge numbers saturate; NaN counts as 0.
int depth_arg(const fn_call& fn, int i)
{
    const double depth = fn.arg(i).to_number();
    if (std::isnan(depth))
        return s_depth_offset;
    // Truncating before the shift rounds towards zero: -1.5 becomes -1 and gives 16383, whereas
    // cutting the sum 16382.5 would give 16382.
    return to_int32(std::trunc(depth) + s_depth_offset);
}

void goto_and(const fn_call& fn, character::play_state state, const char* error)
{
    sprite_instance* sprite = sprite_of(fn);
    if (!sprite)
        return;
    if (fn.nargs < 1) {
        log_error("%s", error);
        return;
    }
    const as_value& frame = fn.arg(0);
    // Only strings and real numbers can name a frame. Anything else, NaN included, leaves both the
    // position and the play state as they were.
    if (!frame.is_string() &&
        !(frame.get_type() == as_value::NUMBER && !std::isnan(frame.to_number())))
        return;
    // The frame is passed on as text, so labels and numbers take the same path. The play state is
    // set after the jump so that the requested state is the one that remains.
    sprite->goto_frame(frame.to_bq_string());
    sprite->set_play_state(state);
}

} // namespace

void sprite_play(const fn_call& fn)
{
    if (sprite_instance* sprite = sprite_of(fn))
        sprite->set_play_state(character::PLAY);
}

void sprite_stop(const fn_call& fn)
{
    if (sprite_instance* sprite = sprite_of(fn))
        sprite->set_play_state(character::STOP);
}

void sprite_goto_and_play(const fn_call& fn)
{
    goto_and(fn, character::PLAY, "error: sprite_goto_and_play needs one arg\n");
}

void sprite_goto_and_stop(const fn_call& fn)
{
    goto_and(fn, character::STOP, "error: sprite_goto_and_stop needs one arg\n");
}

void sprite_next_frame(const fn_call& fn)
{
    sprite_instance* sprite = sprite_of(fn);
    if (!sprite)
        return;
    if (sprite->get_current_frame() < sprite->get_frame_count())
        sprite->goto_frame(sprite->get_current_frame() + 1);
    sprite->set_play_state(character::STOP);
}

void sprite_prev_frame(const fn_call& fn)
{
    sprite_instance* sprite = sprite_of(fn);
    if (!sprite)
        return;
    // On frame 0 there is nothing to go back to, but the clip is still stopped.
    if (sprite->get_current_frame() > 0)
        sprite->goto_frame(sprite->get_current_frame() - 1);
    sprite->set_play_state(character::STOP);
}

void sprite_get_bytes_loaded(const fn_call& fn)
{
    if (sprite_instance* sprite = sprite_of(fn))
        fn.result->set_double(sprite->get_loaded_bytes());
}

void sprite_get_bytes_total(const fn_call& fn)
{
    if (sprite_instance* sprite = sprite_of(fn))
        fn.result->set_double(sprite->get_file_bytes());
}

// Accepts a depth number or another clip. A number naming a free depth just moves this sprite
// there; an occupied depth, or a clip argument, leads to an exchange, and then both must be
// sprites under the same sprite parent.
void sprite_swap_depths(const fn_call& fn)
{
    sprite_instance* sprite = sprite_of(fn);
    if (!sprite)
        return;
    if (fn.nargs != 1) {
        log_error("swapDepths needs one arg\n");
        return;
    }
    const as_value& target = fn.arg(0);
    sprite_instance* other = nullptr;
    if (target.get_type() == as_value::NUMBER) {
        // NaN is refused here because depth_arg would quietly turn it into script depth 0 and move
        // the clip.
        if (std::isnan(target.to_number())) {
            log_error("swapDepths has received invalid arg\n");
            return;
        }
        const int depth = depth_arg(fn, 0);
        // The sprite is already there; going on would find the sprite itself as the occupant.
        if (depth == sprite->get_depth())
            return;
        character* parent = sprite->get_parent();
        if (!parent || !parent->is(AS_SPRITE)) {
            log_error("can't do _root.swapDepths\n");
            return;
        }
        display_list& list = static_cast<sprite_instance*>(parent)->get_display_list();
        character* there = list.get_character_at_depth(depth);
        if (!there) {
            list.change_character_depth(sprite, depth);
            return;
        }
        if (there->is(AS_SPRITE))
            other = static_cast<sprite_instance*>(there);
    } else if (as_object* obj = target.to_object()) {
        if (obj->is(AS_SPRITE))
            other = static_cast<sprite_instance*>(obj);
    } else {
        log_error("swapDepths has received invalid arg\n");
        return;
    }
    if (!other) {
        log_error("It is impossible to swap NULL character\n");
        return;
    }
    character* parent = sprite->get_parent();
    if (!parent || parent != other->get_parent() || !parent->is(AS_SPRITE)) {
        log_error("MovieClips should have the same parent\n");
        return;
    }
    // Both characters receive their new depths before the list is told to swap them, so their own
    // depth values and their places in the list change together. With 16385 and 16390, each ends
    // up holding the other's number.
    const int depth = sprite->get_depth();
    sprite->set_depth(other->get_depth());
    other->set_depth(depth);
    static_cast<sprite_instance*>(parent)->get_display_list().swap_characters(sprite, other);
}

void sprite_duplicate_movieclip(const fn_call& fn)
{
    sprite_instance* sprite = sprite_of(fn);
    if (!sprite)
        return;
    if (fn.nargs < 2) {
        log_error("duplicateMovieClip needs 2 or 3 args\n");
        return;
    }
    character* clone = sprite->clone_display_object(fn.arg(0).to_bq_string(), depth_arg(fn, 1));
    // The init object's members are copied before the clone is returned, so the script receives it
    // already filled in. A failed clone skips the copy and gives a null result.
    if (clone && fn.nargs == 3)
        if (as_object* init = fn.arg(2).to_object())
            init->copy_to(clone);
    fn.result->set_as_object(clone);
}

void sprite_get_depth(const fn_call& fn)
{
    // Widening to double before subtracting avoids integer overflow for depths near the lowest
    // int, which depth_arg can produce by saturating.
    if (sprite_instance* sprite = sprite_of(fn))
        fn.result->set_double(static_cast<double>(sprite->get_depth()) - s_depth_offset);
}

void sprite_create_empty_movieclip(const fn_call& fn)
{
    sprite_instance* sprite = sprite_of(fn);
    if (!sprite)
        return;
    if (fn.nargs != 2) {
        log_error("createEmptyMovieClip needs 2 args\n");
        return;
    }
    fn.result->set_as_object(sprite->add_empty_movieclip(fn.arg(0).to_string(), depth_arg(fn, 1)));
}

void sprite_create_text_field(const fn_call& fn)
{
    // Null is stored first, so a missing clip or a wrong argument count answers null instead of
    // leaving the result untouched.
    fn.result->set_as_object(nullptr);
    sprite_instance* sprite = sprite_of(fn);
    if (!sprite)
        return;
    if (fn.nargs != 6) {
        log_error("createTextField: the number of arguments must be 6\n");
        return;
    }
    const auto integer = [&fn](int n) { return to_int32(fn.arg(n).to_number()); };
    fn.result->set_as_object(sprite->create_text_field(
        fn.arg(0).to_string(), depth_arg(fn, 1), integer(2), integer(3), integer(4), integer(5)));
}

void sprite_remove_movieclip(const fn_call& fn)
{
    sprite_instance* sprite = sprite_of(fn);
    if (!sprite)
        return;
    // Removal is the parent's work, since the parent keeps the display list. A clip without a
    // sprite parent therefore stays where it is.
    character* parent = sprite->get_parent();
    if (parent && parent->is(AS_SPRITE))
        parent->remove_display_object(sprite);
}

void sprite_hit_test(const fn_call& fn)
{
    sprite_instance* sprite = sprite_of(fn);
    fn.result->set_bool(false);
    if (!sprite)
        return;
    // One argument tests against another character; two or more test a point. The false result set
    // above stands whenever a check fails.
    if (fn.nargs == 1) {
        as_object* target = fn.env ? fn.env->find_target(fn.arg(0)) : nullptr;
        if (!target || !target->is(AS_CHARACTER)) {
            log_error("hitTest: can't find target\n");
            return;
        }
        fn.result->set_bool(sprite->hit_test(static_cast<character*>(target)));
        return;
    }
    if (fn.nargs == 0) {
        log_error("hitTest() wrong parameters\n");
        return;
    }
    // Missing numbers are tolerated: a value of another type, or NaN, counts as 0. A coordinate of
    // 12.5 becomes 250.
    auto coordinate = [&](int i) {
        const as_value& v = fn.arg(i);
        const double n = v.get_type() == as_value::NUMBER ? v.to_number() : 0;
        return std::isnan(n) ? 0.0f : static_cast<float>(n) * 20;
    };
    // The shape flag counts only when exactly three arguments are given.
    const bool shape = fn.nargs == 3 && fn.arg(2).to_bool();
    fn.result->set_bool(sprite->hit_test(coordinate(0), coordinate(1), shape));
}

void sprite_start_drag(const fn_call& fn)
{
    sprite_instance* sprite = sprite_of(fn);
    root* r = fn.get_root();
    if (sprite && r)
        r->start_drag(sprite);
}

void sprite_stop_drag(const fn_call& fn)
{
    sprite_instance* sprite = sprite_of(fn);
    root* r = fn.get_root();
    if (!sprite || !r)
        return;
    drag_state state;
    r->get_drag_state(&state);
    // Only the clip being dragged can end the drag; a call on any other clip leaves it running.
    if (state.m_character == sprite)
        r->stop_drag();
}

void sprite_loadmovie(const fn_call& fn)
{
    // The this-object is handed over as it stands, without the fallback to the current target that
    // sprite_of provides.
    if (fn.nargs >= 1 && fn.env)
        fn.env->load_file(fn.arg(0).to_string(), as_value(fn.this_ptr));
}

void sprite_unloadmovie(const fn_call& fn)
{
    if (fn.env)
        fn.env->load_file("", as_value(fn.this_ptr));
}

void sprite_getnexthighestdepth(const fn_call& fn)
{
    if (sprite_instance* sprite = sprite_of(fn))
        fn.result->set_double(sprite->get_highest_depth() - s_depth_offset);
}

void sprite_instance_at_depth(const fn_call& fn)
{
    sprite_instance* sprite = sprite_of(fn);
    // An empty depth, a missing clip and a missing argument all answer a null object.
    fn.result->set_as_object(nullptr);
    if (!sprite || fn.nargs < 1)
        return;
    fn.result->set_as_object(sprite->get_display_list().get_character_at_depth(depth_arg(fn, 0)));
}

void sprite_attach_movie(const fn_call& fn)
{
    sprite_instance* sprite = sprite_of(fn);
    if (!sprite)
        return;
    if (fn.nargs < 3) {
        log_error("attachMovie needs 3 or 4 args\n");
        return;
    }
    sprite_instance* clip =
        sprite->attach_movie(fn.arg(0).to_bq_string(), fn.arg(1).to_bq_string(), depth_arg(fn, 2));
    // The init object is applied before the new clip is handed to the script; without a clip there
    // is nothing to copy onto.
    if (clip && fn.nargs > 3)
        if (as_object* init = fn.arg(3).to_object())
            init->copy_to(clip);
    fn.result->set_as_object(clip);
}

void sprite_set_fps(const fn_call& fn)
{
    sprite_instance* sprite = sprite_of(fn);
    if (sprite && fn.nargs == 1)
        sprite->set_fps(static_cast<float>(fn.arg(0).to_number()));
}

void sprite_add_script(const fn_call& fn)
{
    sprite_instance* sprite = sprite_of(fn);
    if (sprite && fn.nargs == 2)
        sprite->add_script(int_arg(fn, 0), fn.arg(1).to_function());
}

void as_global_movieclip_ctor(const fn_call& fn)
{
    player* owner = fn.get_player();
    // The new clip is built with the root and its movie, so without either of them the constructor
    // leaves the result unset.
    root* r = owner ? owner->get_root() : nullptr;
    if (!r || !r->get_root_movie())
        return;
    // The smart pointer keeps the new definition alive until the instance has been built from it.
    smart_ptr<sprite_definition> def = SWF_NEW sprite_definition(owner, nullptr);
    fn.result->set_as_object(
        SWF_NEW sprite_instance(owner, def.get_ptr(), r, r->get_root_movie(), 0));
}

namespace
{

//! The sprite's canvas, made on first use even when the call draws nothing.
canvas* canvas_of(const fn_call& fn)
{
    sprite_instance* sprite = sprite_of(fn);
    return sprite ? sprite->get_canvas() : nullptr;
}

//! An RGB number as an opaque colour.
rgba rgb_of(int32_t value)
{
    // The casts keep the low eight bits of each shift: 0xFF8000 gives red 255, green 128 and blue
    // 0, and bits above the lowest 24 are ignored.
    return rgba(static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                static_cast<uint8_t>(value), 255);
}

float twips(const fn_call& fn, int i)
{
    // Drawing coordinates are stored in twentieths of a pixel: 10.5 becomes 210.
    return static_cast<float>(fn.arg(i).to_number()) * 20;
}

} // namespace

void sprite_begin_fill(const fn_call& fn)
{
    canvas* drawing = canvas_of(fn);
    if (!drawing)
        return;
    // Without a colour argument the fill is opaque black.
    drawing->begin_fill(fn.nargs >= 1 ? rgb_of(int_arg(fn, 0)) : rgba(0, 0, 0, 255));
}

void sprite_end_fill(const fn_call& fn)
{
    if (canvas* drawing = canvas_of(fn))
        drawing->end_fill();
}

void sprite_line_to(const fn_call& fn)
{
    canvas* drawing = canvas_of(fn);
    if (drawing && fn.nargs >= 2)
        drawing->line_to(twips(fn, 0), twips(fn, 1));
}

void sprite_move_to(const fn_call& fn)
{
    canvas* drawing = canvas_of(fn);
    if (drawing && fn.nargs >= 2)
        drawing->move_to(twips(fn, 0), twips(fn, 1));
}

void sprite_curve_to(const fn_call& fn)
{
    canvas* drawing = canvas_of(fn);
    // The script passes the control point first and the end point second; with fewer than four
    // numbers no curve is added.
    if (drawing && fn.nargs >= 4)
        drawing->curve_to(twips(fn, 0), twips(fn, 1), twips(fn, 2), twips(fn, 3));
}

void sprite_clear(const fn_call& fn)
{
    // This goes straight to the sprite, because canvas_of would create a canvas merely to empty
    // it.
    if (sprite_instance* sprite = sprite_of(fn))
        sprite->clear_canvas();
}

void sprite_line_style(const fn_call& fn)
{
    canvas* drawing = canvas_of(fn);
    if (!drawing)
        return;
    // No arguments means no line: style index 0 becomes current and a path is added, instead of a
    // new style being set.
    if (fn.nargs == 0) {
        drawing->current_line = 0;
        drawing->add_path(false);
        return;
    }
    // fmin and fmax answer the other operand for NaN: no number is the most.
    const float thickness =
        std::fmax(0.0f, std::fmin(255.0f, static_cast<float>(fn.arg(0).to_number())));
    // The clamp above keeps the product within 16 bits, as 255 times 20 is 5100. A thickness of
    // 1.5 gives 30.
    const uint16_t width = static_cast<uint16_t>(thickness * 20);
    rgba color(0, 0, 0, 255);
    // A float holds whole numbers up to 2 to the 24th exactly, so a 24-bit colour survives the
    // narrowing.
    if (fn.nargs >= 2)
        color = rgb_of(to_int32(static_cast<float>(fn.arg(1).to_number())));
    // Alpha arrives as a percentage and stays at 255 when left out. The cast drops the fraction:
    // 50 gives 127.5 and is stored as 127, while 100 gives 255.
    if (fn.nargs >= 3) {
        const float alpha =
            std::fmax(0.0f, std::fmin(100.0f, static_cast<float>(fn.arg(2).to_number())));
        color.a = static_cast<uint8_t>(alpha / 100 * 255);
    }
    drawing->set_line_style(width, color);
}

// Pairs each script name with its native function and adds the pair to the sprite built-ins, not
// to single clips. This must run before scripts look the methods up, and a new method needs a row
// here to be found by name.
void sprite_builtins_init()
{
    static const struct
    {
        const char* name;
        as_c_function_ptr native;
    } methods[] = {
        {"play", sprite_play},
        {"stop", sprite_stop},
        {"gotoAndPlay", sprite_goto_and_play},
        {"gotoAndStop", sprite_goto_and_stop},
        {"nextFrame", sprite_next_frame},
        {"prevFrame", sprite_prev_frame},
        {"getBytesLoaded", sprite_get_bytes_loaded},
        {"getBytesTotal", sprite_get_bytes_total},
        {"swapDepths", sprite_swap_depths},
        {"duplicateMovieClip", sprite_duplicate_movieclip},
        {"getDepth", sprite_get_depth},
        {"createEmptyMovieClip", sprite_create_empty_movieclip},
        {"removeMovieClip", sprite_remove_movieclip},
        {"hitTest", sprite_hit_test},
        {"startDrag", sprite_start_drag},
        {"stopDrag", sprite_stop_drag},
        {"loadMovie", sprite_loadmovie},
        {"unloadMovie", sprite_unloadmovie},
        {"getNextHighestDepth", sprite_getnexthighestdepth},
        {"getInstanceAtDepth", sprite_instance_at_depth},
        {"createTextField", sprite_create_text_field},
        {"attachMovie", sprite_attach_movie},
        {"setFPS", sprite_set_fps},
        {"addFrameScript", sprite_add_script},
        {"beginFill", sprite_begin_fill},
        {"endFill", sprite_end_fill},
        {"lineTo", sprite_line_to},
        {"moveTo", sprite_move_to},
        {"curveTo", sprite_curve_to},
        {"clear", sprite_clear},
        {"lineStyle", sprite_line_style},
    };
    for (const auto& m : methods)
        add_builtin(BUILTIN_SPRITE, m.name, as_value(m.native));
}

} // namespace swfplayer
