/*
 * Plays one timeline: it moves the playhead, runs the tags of the frames it enters and keeps the
 * characters they place in m_display_list. Tags run first and scripts later: actions wait in
 * m_action_list, or in m_goto_action_list after a jump, until advance() executes them. Scripts can
 * jump, remove clips or queue more actions while they run, so lists are copied and emptied before
 * execution and the sprite holds a reference to itself. Members, mouse tests, bounds, drawing and
 * reference visits work through the same display list, mostly by recursion into the children.
 */
#include "swf/movie/sprite_instance.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "swf/base/log.h"
#include "swf/base/point.h"
#include "swf/base/rect.h"
#include "swf/movie/canvas.h"
#include "swf/movie/execute_tag.h"
#include "swf/movie/movie_def_impl.h"
#include "swf/movie/place_object_2.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/movie/sound_handler.h"
#include "swf/movie/sprite_definition.h"
#include "swf/movie/tag_loaders.h"
#include "swf/render/render_handler.h"
#include "swf/script/action_buffer.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_function.h"
#include "swf/script/as_number.h"
#include "swf/script/call_method.h"
#include "swf/script/event_id.h"
#include "swf/script/standard_members.h"
#include "swf/script/string_to_number.h"
#include "swf/text/edit_text_character_def.h"

namespace swfplayer
{

namespace
{

// Assigning a member with one of these names, in upper or lower case, makes notify_set_member()
// mark the sprite as a mouse target.
const char* const s_fn_names[] = {"onKeyPress", "onRelease",        "onDragOver", "onDragOut",
                                  "onPress",    "onReleaseOutside", "onRollout",  "onRollover"};

//! Goto-action passes one advance runs before it leaves the rest for later.
const int s_max_goto_passes = 12;

} // namespace

sprite_instance::sprite_instance(player* owner, movie_definition_sub* def, root* r,
                                 character* parent, int id)
    : character(owner, parent, id), m_def(def), m_root(r), m_init_actions_done(nullptr),
      m_environment(nullptr), m_current_frame(0), m_play_state(PLAY),
      m_has_enter_frame_handler(false), m_enabled(true), m_advanced_once(false),
      m_frame_scripts(nullptr)
{
    // The flags exist just for definitions with init actions, one per frame and all false at
    // first. A null array therefore means that execute_frame_tags() has nothing to check.
    if (m_def->has_init_actions()) {
        m_init_actions_done = SWF_NEW array<bool>;
        m_init_actions_done->resize(m_def->get_frame_count());
        for (int i = 0; i < m_init_actions_done->size(); ++i)
            (*m_init_actions_done)[i] = false;
    }
    // The owner may be null; the sprite then skips both its registration with the player and the
    // MovieClip constructor.
    if (owner) {
        owner->set_alive(this);
        set_ctor(owner->get_movieclip_constructor());
    }
}

sprite_instance::~sprite_instance()
{
    delete m_frame_scripts;
    delete m_init_actions_done;
    delete m_environment;
}

// The environment is created on first use and pointed back at this sprite whenever its target is
// empty. That lets tear_down() delete it and detach_environments() clear its target without
// leaving later callers stuck.
as_environment* sprite_instance::get_environment()
{
    if (!m_environment)
        m_environment = SWF_NEW as_environment(get_player());
    if (!m_environment->get_target())
        m_environment->set_target(this);
    return m_environment;
}

// Empties the script state of this sprite and of the sprites below it: environment, frame scripts,
// the pending script and members. Other characters just lose their members. The display list
// itself stays, so the characters remain in place.
void sprite_instance::tear_down()
{
    for (int i = 0; i < m_display_list.size(); ++i) {
        character* ch = m_display_list.get_character(i);
        if (ch->is(AS_SPRITE))
            static_cast<sprite_instance*>(ch)->tear_down();
        else if (as_object::member_hash* members = ch->get_members())
            members->clear();
    }
    delete m_environment;
    m_environment = nullptr;
    delete m_frame_scripts;
    m_frame_scripts = nullptr;
    m_pending_frame_script = nullptr;
    if (member_hash* members = get_members())
        members->clear();
}

void sprite_instance::detach_environments()
{
    // An environment aimed at another target is left as it is; just the link back to this sprite
    // is cut.
    if (m_environment && m_environment->get_target() == this)
        m_environment->set_target(nullptr);
    for (int i = 0; i < m_display_list.size(); ++i) {
        character* ch = m_display_list.get_character(i);
        if (ch->is(AS_SPRITE))
            static_cast<sprite_instance*>(ch)->detach_environments();
    }
}

// Stream sound follows the timeline: it plays in the PLAY state and pauses in the others. A
// negative id means that the definition has no stream. The parent is notified as well, since this
// sprite is advanced through its parent's display list.
void sprite_instance::set_play_state(play_state state)
{
    m_play_state = state;
    set_need_advance(true);
    sound_handler* handler = get_sound_handler();
    if (handler && m_def->get_stream_sound_id() >= 0)
        handler->set_sample_playing(m_def->get_stream_sound_id(), state == PLAY);
    if (character* parent = get_parent())
        parent->notify_need_advance();
}

void sprite_instance::advance(float delta_time)
{
    // Handlers and actions below may remove this sprite from its parent; the extra reference keeps
    // it alive until the method returns.
    smart_ptr<sprite_instance> hold = this;
    // The registered class is attached before LOAD fires, so that a handler coming from the class
    // can be found by on_event().
    if (!m_advanced_once) {
        m_def->instanciate_registered_class(this);
        on_event(event_id(event_id::LOAD));
    }
    // A hidden sprite stands still after its first advance: no frames, scripts or children are
    // processed until it is visible again.
    if (!get_visible() && m_advanced_once)
        return;
    // The flag is rebuilt on every advance. It starts from whether jump actions are waiting, and
    // the steps below raise it again when they find more work.
    set_need_advance(m_goto_action_list.size() > 0);
    do_mouse_drag();

    for (int pass = 0; m_goto_action_list.size() > 0; ++pass) {
        if (pass >= s_max_goto_passes) {
            log_error("stop recursive loop gotoAndPlay/gotoAndStop (more than 10)");
            break;
        }
        // Copied and emptied before running, because an action may call goto_frame(), which
        // refills the list for the next pass. After twelve passes the loop ends, and what is still
        // in the list waits for the next advance.
        array<const action_buffer*> actions = m_goto_action_list;
        m_goto_action_list.clear();
        execute_actions(get_environment(), actions);
    }

    if (m_play_state == PLAY) {
        const int count = m_def->get_frame_count();
        if (count > 1)
            set_need_advance(true);
        // The first advance leaves the playhead where it is; later ones step it by one.
        if (m_advanced_once) {
            // Wraps to the start: with 3 frames, frame 1 leads to 2, and 2 leads to 0 because 2 +
            // 1 >= 3. With a single frame, next equals the current frame and no tags are run
            // again.
            const int next = m_current_frame + 1 >= count ? 0 : m_current_frame + 1;
            if (next != m_current_frame) {
                m_current_frame = static_cast<int16_t>(next);
                // On a loop back to frame 0, the depths its tags are about to fill are gathered
                // first, so that clear_unaffected() can tell them from the rest. Characters left
                // in place there can then be moved by add_display_object() and keep their state.
                // If frame 0 places nothing, the whole list is cleared.
                if (next == 0 && count > 1) {
                    array<int> depths;
                    const movie_definition_sub::frame_tags& tags = m_def->get_playlist(0);
                    for (int i = 0; i < tags.size(); ++i) {
                        const int depth_id = tags[i]->get_depth_id_of_replace_or_add_tag();
                        // The tag packs depth and character id into one int: depth 5 with id 7 is
                        // 327687, and shifting right by 16 gives back 5.
                        if (depth_id != -1)
                            depths.push_back(depth_id >> 16);
                    }
                    if (depths.size() > 0)
                        m_display_list.clear_unaffected(depths);
                    else
                        m_display_list.clear();
                }
                execute_frame_tags(m_current_frame, false);
                set_need_advance(true);
            }
        }
    }

    if (m_has_enter_frame_handler) {
        // The new frame's tags have already run here, but its actions wait for do_actions() below,
        // so the handler comes between the two. It is skipped on the first advance, which fires
        // LOAD instead.
        if (m_advanced_once)
            on_event(event_id(event_id::ENTER_FRAME));
        set_need_advance(true);
    }
    do_actions();
    // Children advance after this sprite's own scripts, so they see what those scripts changed in
    // the same step.
    if (m_display_list.advance(delta_time))
        set_need_advance(true);
    // Set last, because the tests above rely on it to recognise the first advance.
    m_advanced_once = true;
}

// Takes a frame index counted from 0 and leaves the sprite stopped, so a caller that wants to play
// on must set the play state afterwards. An index out of range, or that of the current frame, does
// nothing but stop. Otherwise the display list is brought to the state of the target frame by
// undoing or applying the frames between.
void sprite_instance::goto_frame(int frame)
{
    if (frame < 0 || frame >= m_def->get_frame_count() || frame == m_current_frame) {
        m_play_state = STOP;
        return;
    }
    smart_ptr<sprite_instance> hold = this;
    // Actions already queued move to the goto list, ahead of those the target frame adds further
    // down. This also empties m_action_list, so that whatever is in it after the tags have run
    // came from the jump.
    m_goto_action_list = m_action_list;
    m_action_list.clear();
    if (frame < m_current_frame) {
        // Going from 7 to 4 undoes frames 7, 6 and 5, each from its last tag to its first, and
        // then runs frame 4 in full.
        for (int f = m_current_frame; f > frame; --f) {
            const movie_definition_sub::frame_tags& tags = m_def->get_playlist(f);
            for (int i = tags.size() - 1; i >= 0; --i)
                tags[i]->execute_state_reverse(this, f);
        }
        m_action_list.clear();
        execute_frame_tags(frame, false);
    } else {
        // Going from 2 to 5 applies just the state of frames 3 and 4, so their scripts are passed
        // over, and then runs frame 5 in full.
        for (int f = m_current_frame + 1; f < frame; ++f)
            execute_frame_tags(f, true);
        m_action_list.clear();
        execute_frame_tags(frame, false);
    }
    m_current_frame = static_cast<int16_t>(frame);
    m_play_state = STOP;
    // The target frame's actions are not run here. They wait for the goto loop in advance(), which
    // is why the sprite and its parent are flagged below.
    for (int i = 0; i < m_action_list.size(); ++i)
        m_goto_action_list.push_back(m_action_list[i]);
    m_action_list.clear();
    set_need_advance(true);
    if (character* parent = get_parent())
        parent->notify_need_advance();
}

// Text that parses as a number is a frame number, anything else a label. "5" goes to index 4, and
// "2.9" is cut to 2 and goes to index 1.
void sprite_instance::goto_frame(const bq_string& target)
{
    double number = 0;
    if (string_to_number(&number, target.c_str())) {
        // Frame numbers count from 1; huge ones saturate, NaN goes nowhere.
        if (!std::isnan(number))
            goto_frame(to_int32(std::trunc(number) - 1.0));
    }
    else
        goto_labeled_frame(target.c_str());
}

// An unknown label returns false and leaves both playhead and play state unchanged.
bool sprite_instance::goto_labeled_frame(const char* label)
{
    int frame = 0;
    if (!m_def->get_labeled_frame(label, &frame))
        return false;
    goto_frame(frame);
    return true;
}

// Runs the tags of one frame, or just their effect on the display list when state_only is set. It
// does not move the playhead; callers set m_current_frame themselves. A frame out of range is
// ignored.
void sprite_instance::execute_frame_tags(int frame, bool state_only)
{
    if (frame < 0 || frame >= m_def->get_frame_count())
        return;
    smart_ptr<sprite_instance> hold = this;
    // Init tags run before the frame's ordinary tags, and the flag keeps them from running again
    // when the playhead returns. The array got its size in the constructor, so the index is
    // checked against it as well as against the frame count.
    if (m_init_actions_done && frame < m_init_actions_done->size() &&
        !(*m_init_actions_done)[frame]) {
        const movie_definition_sub::frame_tags* init = m_def->get_init_actions(frame);
        if (init && init->size() > 0) {
            for (int i = 0; i < init->size(); ++i)
                (*init)[i]->execute(this);
            (*m_init_actions_done)[frame] = true;
        }
    }
    const movie_definition_sub::frame_tags& tags = m_def->get_playlist(frame);
    for (int i = 0; i < tags.size(); ++i) {
        if (state_only)
            tags[i]->execute_state(this);
        else
            tags[i]->execute(this);
    }
    // Entering the frame where the stream begins restarts the sound from its start, so a looping
    // timeline does not layer a second copy over the first. Frames passed over with state_only
    // leave the sound alone.
    if (!state_only && frame == m_def->get_stream_sound_start_frame()) {
        sound_handler* handler = get_sound_handler();
        const int stream_sound = m_def->get_stream_sound_id();
        if (handler && stream_sound >= 0) {
            handler->stop_sample(stream_sound);
            handler->start_sample(stream_sound, 0);
        }
    }
    // Reset first, so a frame without a script does not inherit the one found for the frame
    // before. In a jump over several frames the last call decides, and that is the target frame.
    m_pending_frame_script = nullptr;
    if (m_frame_scripts)
        m_frame_scripts->get(frame, &m_pending_frame_script);
}

void sprite_instance::do_actions(const array<const action_buffer*>& actions)
{
    execute_actions(get_environment(), actions);
}

// Runs the queued actions first and the frame's script after them. Actions queued while these run
// go into the emptied m_action_list and are not part of this batch.
void sprite_instance::do_actions()
{
    if (m_action_list.size() > 0) {
        set_need_advance(true);
        smart_ptr<sprite_instance> hold = this;
        array<const action_buffer*> actions = m_action_list;
        m_action_list.clear();
        execute_actions(get_environment(), actions);
    }
    if (m_pending_frame_script) {
        smart_ptr<as_function> script = m_pending_frame_script;
        // Cleared before the call: the script may jump to another frame and so set a new pending
        // script, which clearing afterwards would wipe out.
        m_pending_frame_script = nullptr;
        as_environment* env = get_environment();
        swfplayer::call_method(as_value(script.get_ptr()), env, as_value(this), 0,
                               env->get_top_index());
    }
}

// Runs the actions of another frame at once, without moving the playhead or touching the display
// list. A string is tried as a label first and as a number after that, so a label "3" wins over
// frame number 3.
void sprite_instance::call_frame_actions(const as_value& frame_value)
{
    int frame = -1;
    if (!frame_value.is_string() || !m_def->get_labeled_frame(frame_value.to_string(), &frame)) {
        // Frame numbers count from 1; huge ones saturate, NaN names no frame.
        const double number = frame_value.to_number();
        frame = std::isnan(number) ? -1 : to_int32(std::trunc(number) - 1.0);
    }
    if (frame < 0 || frame >= m_def->get_frame_count()) {
        log_error("error: call_frame('%s') -- unknown frame\n", frame_value.to_string());
        return;
    }
    smart_ptr<sprite_instance> hold = this;
    // Marks where the existing queue ends. If 2 actions are waiting and the tags add 3, the loop
    // below takes index 2 three times, running the new ones in order and leaving the first 2
    // queued.
    const int top = m_action_list.size();
    const movie_definition_sub::frame_tags& tags = m_def->get_playlist(frame);
    for (int i = 0; i < tags.size(); ++i)
        if (tags[i]->is_action_tag())
            tags[i]->execute(this);
    while (m_action_list.size() > top) {
        const action_buffer* a = m_action_list[top];
        // Removed before it runs, since the action may itself change the list.
        m_action_list.remove_at(top);
        a->execute(get_environment());
    }
}

// Registers a script for a frame index counted from 0; an index out of range is ignored. For the
// current frame the script also becomes pending, as its tags have already been run, and the next
// do_actions() calls it.
void sprite_instance::add_script(int frame, as_function* fn)
{
    if (frame < 0 || frame >= m_def->get_frame_count())
        return;
    if (!m_frame_scripts)
        m_frame_scripts = SWF_NEW hash<int, smart_ptr<as_function>>;
    m_frame_scripts->set(frame, fn);
    if (frame == m_current_frame) {
        m_pending_frame_script = nullptr;
        m_frame_scripts->get(frame, &m_pending_frame_script);
    }
}

// Looks the handler up as an ordinary member, so one set by a tag, a script or a class is found
// alike. The result says whether a handler was found, not what it returned.
bool sprite_instance::on_event(const event_id& id)
{
    smart_ptr<sprite_instance> hold = this;
    as_value method;
    if (!get_member(id.get_function_name(), &method))
        return false;
    as_environment* env = get_environment();
    const int nargs = id.m_args ? id.m_args->size() : 0;
    // Pushed from last to first, so the first argument ends on top: for (a, b), b goes on first
    // and then a. The caller's arguments stay on the stack during the call and are dropped
    // afterwards.
    for (int i = nargs - 1; i >= 0; --i)
        env->push((*id.m_args)[i]);
    swfplayer::call_method(method, env, as_value(this), nargs, env->get_top_index());
    env->drop(nargs);
    return true;
}

// Searches backwards from the frame before the given one, and within a frame from the last tag, so
// the nearest match is found. Null means that no earlier frame placed this id at this depth.
execute_tag* sprite_instance::find_previous_replace_or_add_tag(int frame, int depth, int id)
{
    // Same packing as the tags use. The mask keeps a negative id from overwriting the depth bits.
    const int wanted = (depth << 16) | (id & 0xFFFF);
    for (int f = frame - 1; f >= 0; --f) {
        const movie_definition_sub::frame_tags& tags = m_def->get_playlist(f);
        for (int i = tags.size() - 1; i >= 0; --i)
            if (tags[i]->get_depth_id_of_replace_or_add_tag() == wanted)
                return tags[i];
    }
    return nullptr;
}

// Walks from this sprite up through its parents and looks for the definition about to be placed.
// If A holds B and B places A again, A is found among the parents and refused, since it would
// otherwise nest without end. A chain of more than s_max_nesting characters is refused too.
bool sprite_instance::would_nest_itself(const character_def* def) const
{
    int depth = 0;
    for (const character* ch = this; ch; ch = const_cast<character*>(ch)->get_parent()) {
        if (const_cast<character*>(ch)->get_character_def() == def || ++depth > s_max_nesting)
            return true;
    }
    return false;
}

// Places a character from the dictionary. Null comes back for an unknown id, for a sprite that
// would contain itself, and also when the character was already there and was just moved, so null
// is not always a failure.
character* sprite_instance::add_display_object(uint16_t id, const bq_string& name,
                                               const array<swf_event*>& events, int depth,
                                               bool replace_if_depth_is_occupied, const cxform* cx,
                                               const matrix* m, const effect* e, float ratio,
                                               uint16_t clip_depth)
{
    character_def* def = m_def->get_character_def(id);
    if (!def) {
        log_error("sprite::add_display_object(): unknown cid = %d\n", id);
        return nullptr;
    }
    character* existing = m_display_list.get_character_at_depth(depth);
    // Same id and same name at this depth means that the character survived a loop or a jump. It
    // is moved rather than created anew, which keeps its variables and its playhead.
    if (existing && existing->get_id() == id &&
        std::strcmp(existing->get_name().c_str(), name.c_str()) == 0) {
        move_display_object(depth, cx, m, e, ratio, clip_depth);
        return nullptr;
    }
    if (def->is(AS_SPRITE_DEFINITION) && would_nest_itself(def)) {
        log_error("sprite::add_display_object(): character %d would contain itself\n", id);
        return nullptr;
    }
    smart_ptr<character> ch = def->create_character_instance(this, id);
    ch->set_name(name.c_str());
    // Handlers are set before CONSTRUCT fires below, so a construct handler given by the tag is
    // found. By then the character is also in the list and can be reached by name.
    for (int i = 0; i < events.size(); ++i)
        ch->set_member(events[i]->m_event.get_function_name(), events[i]->m_method);
    m_display_list.add_display_object(ch.get_ptr(), depth, replace_if_depth_is_occupied, cx, m, e,
                                      ratio, clip_depth);
    ch->on_event(event_id(event_id::CONSTRUCT));
    return ch.get_ptr();
}

void sprite_instance::move_display_object(int depth, const cxform* cx, const matrix* m,
                                          const effect* e, float ratio, uint16_t clip_depth)
{
    m_display_list.move_display_object(depth, cx, m, e, ratio, clip_depth);
}

// Puts a new character at an occupied depth. An unknown id or a sprite that would contain itself
// is logged, and the old character stays.
void sprite_instance::replace_display_object(uint16_t id, const char* name, int depth,
                                             const cxform* cx, const matrix* m, const effect* e,
                                             float ratio, uint16_t clip_depth)
{
    character_def* def = m_def->get_character_def(id);
    if (!def) {
        log_error("sprite::replace_display_object(): unknown cid = %d\n", id);
        return;
    }
    if (def->is(AS_SPRITE_DEFINITION) && would_nest_itself(def)) {
        log_error("sprite::replace_display_object(): character %d would contain itself\n", id);
        return;
    }
    smart_ptr<character> ch = def->create_character_instance(this, id);
    // A tag without a name leaves the new character's name as it was created.
    if (name && name[0])
        ch->set_name(name);
    m_display_list.replace_display_object(ch.get_ptr(), depth, cx, m, e, ratio, clip_depth);
}

void sprite_instance::remove_display_object(const bq_string& name)
{
    character* ch = m_display_list.get_character_by_name(name);
    if (ch)
        m_display_list.remove_display_object(ch->get_depth(), ch->get_id());
}

// Adds a copy of this sprite to its parent's display list, beside the original, so a sprite
// without a parent sprite cannot be cloned. Transforms are passed as null to the list and copied
// onto the clone afterwards.
character* sprite_instance::clone_display_object(const bq_string& name, int depth)
{
    character* parent_ch = get_parent();
    if (!parent_ch || !parent_ch->is(AS_SPRITE)) {
        log_error("can't clone _root\n");
        return nullptr;
    }
    sprite_instance* parent = static_cast<sprite_instance*>(parent_ch);
    // A clip attached from an exported sprite keeps that sprite's definition.
    smart_ptr<sprite_instance> clone =
        SWF_NEW sprite_instance(get_player(), m_def.get_ptr(), m_root, parent,
                                get_id() == -1 && m_def->is(AS_MOVIE_DEF_IMPL) ? -1 : 0);
    clone->set_name(name.c_str());
    parent->m_display_list.add_display_object(clone.get_ptr(), depth, true, nullptr, nullptr,
                                              nullptr, get_ratio(),
                                              static_cast<uint16_t>(get_clip_depth()));
    clone->set_cxform(get_cxform());
    clone->set_matrix(get_matrix());
    clone->set_effect(get_effect());
    // Lines drawn by script are not part of the definition. The clone therefore gets a canvas of
    // its own, which is assigned the content of this one.
    if (m_canvas && m_canvas->get_character_def()->is(AS_CANVAS)) {
        if (canvas* copy = clone->get_canvas())
            *copy = *static_cast<canvas*>(m_canvas->get_character_def());
    }
    copy_to(clone.get_ptr());
    return clone.get_ptr();
}

// Creates the drawing surface on first use and places it in this sprite's list at the depth
// get_highest_depth() gives. m_canvas keeps the instance, while the returned object is its
// definition, which receives the drawing.
canvas* sprite_instance::get_canvas()
{
    if (!m_canvas) {
        smart_ptr<canvas> drawing = SWF_NEW canvas(get_player());
        m_canvas = drawing->create_character_instance(this, -1);
        // The drawing is in this sprite's own space: the instance takes no
        // transform of its own.
        m_display_list.add_display_object(m_canvas.get_ptr(), get_highest_depth(), true, nullptr,
                                          nullptr, nullptr, 0, 0);
    }
    character_def* def = m_canvas->get_character_def();
    return def && def->is(AS_CANVAS) ? static_cast<canvas*>(def) : nullptr;
}

// Drops the surface altogether; the next get_canvas() starts an empty one.
void sprite_instance::clear_canvas()
{
    if (!m_canvas)
        return;
    m_display_list.remove_display_object(m_canvas.get_ptr());
    m_canvas = nullptr;
}

// Creates a clip from an exported sprite. Null means that the name was not found, that it names
// something other than a sprite, or that the clip would contain itself.
sprite_instance* sprite_instance::attach_movie(const bq_string& export_name, const bq_string& name,
                                               int depth)
{
    character_def* def = find_exported_resource(export_name);
    if (!def || !def->is(AS_SPRITE_DEFINITION))
        return nullptr;
    if (would_nest_itself(def)) {
        log_error("attachMovie: '%s' would contain itself\n", export_name.c_str());
        return nullptr;
    }
    smart_ptr<sprite_instance> clip = SWF_NEW sprite_instance(
        get_player(), static_cast<sprite_definition*>(def), m_root, this, -1);
    clip->set_name(name.c_str());
    m_display_list.add_display_object(clip.get_ptr(), depth, true, get_cxform_ptr(),
                                      get_matrix_ptr(), get_effect_ptr(), 0, 0);
    // Advanced at once, so the registered class is attached and LOAD has fired before the caller
    // gets the clip.
    clip->advance(1.0f);
    return clip.get_ptr();
}

// The definition has no owner, which gives it a single loaded frame. The clip holds the reference
// to it once the local one is gone.
sprite_instance* sprite_instance::add_empty_movieclip(const char* name, int depth)
{
    smart_ptr<sprite_definition> def = SWF_NEW sprite_definition(get_player(), nullptr);
    smart_ptr<sprite_instance> clip =
        SWF_NEW sprite_instance(get_player(), def.get_ptr(), m_root, this, 0);
    clip->set_name(name);
    m_display_list.add_display_object(clip.get_ptr(), depth, true, nullptr, nullptr, nullptr, 0, 0);
    return clip.get_ptr();
}

character* sprite_instance::create_text_field(const char* name, int depth, int x, int y,
                                              int width, int height)
{
    smart_ptr<edit_text_character_def> def =
        SWF_NEW edit_text_character_def(get_player(), width, height);
    smart_ptr<character> field = def->create_character_instance(this, 0);
    field->set_name(name);
    m_display_list.add_display_object(field.get_ptr(), depth, true, nullptr, nullptr, nullptr, 0,
                                      0);
    matrix m;
    // Positions come in pixels and the matrix works in twips, 20 to a pixel: x = 10 becomes 200.
    m.m[0][2] = static_cast<float>(x) * 20;
    m.m[1][2] = static_cast<float>(y) * 20;
    field->set_matrix(m);
    return field.get_ptr();
}

// Swaps ch into this sprite's slot in the parent's list, under the same name, depth, ratio and
// clip depth. The parent must be a sprite: the cast is unchecked, and both replace_me() methods
// test it first. The swap can release this sprite, so no member is used after it.
character* sprite_instance::take_my_place(character* ch)
{
    // A character fresh from its factory may have no owner yet; this reference carries it until
    // the list has it.
    smart_ptr<character> hold = ch;
    sprite_instance* parent = static_cast<sprite_instance*>(get_parent());
    ch->set_name(get_name().c_str());
    // Null transforms: the newcomer inherits this sprite's own.
    parent->m_display_list.replace_display_object(ch, get_depth(), nullptr, nullptr, nullptr,
                                                  get_ratio(),
                                                  static_cast<uint16_t>(get_clip_depth()));
    return ch;
}

character* sprite_instance::replace_me(character_def* def)
{
    character* parent = get_parent();
    if (!parent || !parent->is(AS_SPRITE)) {
        log_error("character can't replace _root\n");
        return nullptr;
    }
    return take_my_place(def->create_character_instance(parent, 0));
}

// Loads a movie in place of this sprite. Below a parent sprite the movie becomes an ordinary
// child, which needs a movie_def_impl. Without one this sprite is the root movie, so a whole new
// root is created and handed to the player.
character* sprite_instance::replace_me(movie_definition* def)
{
    character* parent = get_parent();
    if (parent && parent->is(AS_SPRITE)) {
        if (!def->is(AS_MOVIE_DEF_IMPL))
            return nullptr;
        return take_my_place(SWF_NEW sprite_instance(
            get_player(), static_cast<movie_def_impl*>(def), m_root, parent, -1));
    }
    root* new_root = def->create_instance();
    if (!new_root)
        return nullptr;
    // The player refers to its root weakly: the root it replaces keeps it.
    if (m_root)
        m_root->set_successor(new_root);
    if (player* owner = get_player())
        owner->set_root(new_root);
    return new_root->get_root_movie();
}

// Names are resolved in a fixed order: children in the display list, then members of the
// character, then built-in methods, then the standard properties. A child therefore hides a
// variable of the same name.
bool sprite_instance::get_member(const bq_stringi& name, as_value* val)
{
    if (character* child = m_display_list.get_character_by_name_i(name)) {
        val->set_as_object(child);
        return true;
    }
    if (character::get_member(name, val))
        return true;
    if (get_builtin(BUILTIN_SPRITE, name, val))
        return true;
    switch (get_standard_member(name)) {
    case M_CURRENTFRAME:
        // Scripts count frames from 1, so index 0 reads as 1.
        val->set_double(get_current_frame() + 1);
        return true;
    case M_TOTALFRAMES:
    case M_FRAMESLOADED: {
        const int n =
            get_standard_member(name) == M_TOTALFRAMES ? get_frame_count() : get_loading_frame();
        if (n < 0)
            val->set_undefined();
        else
            val->set_double(n);
        return true;
    }
    case M_ENABLED:
        val->set_bool(m_enabled);
        return true;
    default:
        return false;
    }
}

bool sprite_instance::set_member(const bq_stringi& name, const as_value& val)
{
    // Kept in m_enabled rather than in the member table, so that is_enabled() can read it without
    // a lookup.
    if (get_standard_member(name) == M_ENABLED) {
        m_enabled = val.to_bool();
        return true;
    }
    return character::set_member(name, val);
}

void sprite_instance::notify_set_member(const bq_stringi& name, const as_value& val)
{
    const char* text = name.c_str();
    // Unlike the names further down, this one must match in case. The flag spares advance() a
    // member lookup on each frame for sprites without such a handler.
    if (std::strcmp(text, "onEnterFrame") == 0) {
        m_has_enter_frame_handler = true;
        return;
    }
    // Cheap test on the first two letters, so ordinary variables skip the comparisons below.
    if (text[0] != 'o' || text[1] != 'n')
        return;
    for (const char* fn_name : s_fn_names)
        if (bq_string::stricmp(text, fn_name) == 0)
            set_has_mouse_handlers(true);
}

// Adds the names of the children to the base class's own; unnamed characters are left out because
// a script could not look them up.
void sprite_instance::enumerate(as_environment* env)
{
    character::enumerate(env);
    for (int i = 0; i < m_display_list.size(); ++i) {
        character* ch = m_display_list.get_character(i);
        if (ch && ch->get_name().length() > 0)
            env->push(as_value(ch->get_name()));
    }
}

bool sprite_instance::has_keypress_event()
{
    as_value unused;
    return get_member("onKeyPress", &unused);
}

// A disabled parent disables everything below it, whatever the child's own flag says.
bool sprite_instance::is_enabled() const
{
    if (!m_enabled)
        return false;
    character* parent = const_cast<sprite_instance*>(this)->get_parent();
    return parent ? parent->is_enabled() : true;
}

// A sprite takes the mouse if it is enabled, with its parents, and either has a mouse handler or
// has "btn" in its name.
bool sprite_instance::can_handle_mouse_event()
{
    if (!is_enabled())
        return false;
    if (has_mouse_handlers())
        return true;
    if (std::strstr(get_name().c_str(), "btn"))
        return m_enabled;
    return has_mouse_handlers();
}

// The point comes in the parent's coordinates and is taken into this sprite's own by the inverse
// matrix before the children are asked.
character* sprite_instance::get_topmost_mouse_entity(float x, float y)
{
    if (!get_visible() || m_display_list.size() == 0)
        return nullptr;
    point local;
    get_matrix().transform_by_inverse(&local, point(x, y));
    character* handler = nullptr;
    character* last = nullptr;
    bool hit = false;
    // Goes from the end of the list to its start, so the character drawn last is asked first. The
    // search ends at the first child whose answer can handle the mouse.
    for (int i = m_display_list.size() - 1; i >= 0; --i) {
        character* ch = m_display_list.get_character(i);
        if (!ch || !ch->get_visible())
            continue;
        last = ch->get_topmost_mouse_entity(local.x, local.y);
        if (last) {
            if (last->can_handle_mouse_event()) {
                handler = last;
                break;
            }
            hit = true;
        }
        // A child named exactly "hitzone" ends the search, so whatever lies beneath it is not
        // asked.
        const char* name = ch->get_name().c_str();
        if (name[0] == 'h' && std::strcmp(name, "hitzone") == 0)
            break;
    }
    // A sprite that handles the mouse itself takes the event for its children, so a button made of
    // several clips reacts as one.
    if (handler)
        return can_handle_mouse_event() ? this : handler;
    if (hit)
        return can_handle_mouse_event() ? this : last;
    return nullptr;
}

bool sprite_instance::hit_test(float x, float y, bool shape)
{
    if (!shape) {
        rect bound;
        // get_bound() answers in the parent's space, so the parent's world matrix takes the box to
        // world space, where x and y are compared. Points on the edge count as inside.
        get_bound(&bound);
        if (character* parent = get_parent())
            parent->get_world_matrix().transform(&bound);
        return x >= bound.x_min && x <= bound.x_max && y >= bound.y_min && y <= bound.y_max;
    }
    if (!get_visible())
        return false;
    point local;
    get_matrix().transform_by_inverse(&local, point(x, y));
    for (int i = 0; i < m_display_list.size(); ++i) {
        character* ch = m_display_list.get_character(i);
        if (ch && ch->get_visible() && ch->hit_test(local.x, local.y))
            return true;
    }
    return false;
}

// Compares the two bounding boxes in world space, not the shapes. Boxes that just touch count as a
// hit: with x ranges 0 to 10 and 10 to 20, both 0 <= 20 and 10 <= 10 hold.
bool sprite_instance::hit_test(character* other)
{
    rect a;
    get_bound(&a);
    if (character* parent = get_parent())
        parent->get_world_matrix().transform(&a);
    rect b;
    other->get_bound(&b);
    if (character* parent = other->get_parent())
        parent->get_world_matrix().transform(&b);
    return a.x_min <= b.x_max && b.x_min <= a.x_max && a.y_min <= b.y_max && b.y_min <= a.y_max;
}

void sprite_instance::get_bound(rect* bound)
{
    // Starts inside out, so the first child sets all four sides. With no child of any size the box
    // stays inside out; its width is then negative, and a parent sprite skips it through the test
    // below.
    bound->x_min = bound->y_min = FLT_MAX;
    bound->x_max = bound->y_max = -FLT_MAX;
    for (int i = 0; i < m_display_list.size(); ++i) {
        character* ch = m_display_list.get_character(i);
        rect child;
        ch->get_bound(&child);
        // Written as a negated "greater than" so that NaN sizes are skipped along with empty ones.
        if (!(child.x_max - child.x_min > 0) || !(child.y_max - child.y_min > 0))
            continue;
        get_matrix().transform(&child);
        bound->expand_to_rect(child);
    }
}

void sprite_instance::update_world_matrix()
{
    // This sprite comes first, because the children's world matrices build on their parent's.
    character::update_world_matrix();
    for (int i = 0; i < m_display_list.size(); ++i)
        m_display_list.get_character(i)->update_world_matrix();
}

void sprite_instance::update_world_cxform()
{
    character::update_world_cxform();
    for (int i = 0; i < m_display_list.size(); ++i)
        m_display_list.get_character(i)->update_world_cxform();
}

void sprite_instance::display()
{
    if (!get_visible())
        return;
    // A clip placed since the last advance gets its first one here, so LOAD has fired before it is
    // drawn.
    if (!m_advanced_once)
        advance(1.0f);
    if (m_display_list.size() > 0) {
        player* owner = get_player();
        const uint32_t blend = get_effect().m_blend_mode;
        // Just the outermost blend mode is applied. While the stack holds an entry, sprites drawn
        // inside keep to that mode and take the plain path below.
        if (blend != 0 && owner && owner->get_blend_mode_stack().size() == 0) {
            owner->get_blend_mode_stack().push_back(static_cast<int>(blend));
            if (s_render_handler)
                s_render_handler->set_blend_mode(static_cast<blend_mode::id>(blend));
            m_display_list.display();
            owner->get_blend_mode_stack().pop_back();
            if (s_render_handler)
                s_render_handler->set_blend_mode(blend_mode::BLEND_NORMAL0);
        } else {
            m_display_list.display();
        }
    }
    // Comes after the content, so whatever the callback draws lies on top of it.
    do_display_callback();
}

character* sprite_instance::get_root_movie()
{
    return m_root ? m_root->get_root_movie() : this;
}

// A sprite without a root gets neutral answers here and in the methods below: zeros for the mouse,
// a scale and background alpha of 1, and an empty drag state. The setters do nothing.
void sprite_instance::get_mouse_state(int* x, int* y, int* buttons)
{
    if (m_root)
        m_root->get_mouse_state(x, y, buttons);
    else
        *x = *y = *buttons = 0;
}

float sprite_instance::get_pixel_scale()
{
    return m_root ? m_root->get_pixel_scale() : 1.0f;
}

void sprite_instance::get_drag_state(drag_state* state)
{
    if (m_root)
        m_root->get_drag_state(state);
    else
        *state = drag_state();
}

void sprite_instance::set_drag_state(const drag_state& state)
{
    if (m_root)
        m_root->set_drag_state(state);
}

void sprite_instance::stop_drag()
{
    if (m_root)
        m_root->stop_drag();
}

void sprite_instance::set_background_color(const rgba& color)
{
    if (m_root)
        m_root->set_background_color(color);
}

float sprite_instance::get_background_alpha() const
{
    return m_root ? m_root->get_background_alpha() : 1.0f;
}

void sprite_instance::set_fps(float fps)
{
    if (m_root)
        m_root->set_frame_rate(fps);
}

// Searches from this sprite upwards, so the nearest loaded movie that exports the name wins.
// Definitions of plain sprites are passed over, as their movie is met further up. Null means that
// no level exports it.
character_def* sprite_instance::find_exported_resource(const bq_string& name)
{
    if (m_def->is(AS_MOVIE_DEF_IMPL))
        if (character_def* def = m_def->get_exported_resource(name))
            return def;
    character* parent = get_parent();
    return parent ? parent->find_exported_resource(name) : nullptr;
}

void sprite_instance::get_all_exported_resource(array<smart_ptr<character_def>>& list)
{
    if (m_def->is(AS_MOVIE_DEF_IMPL))
        m_def->get_all_exported_resource(list);
    if (character* parent = get_parent())
        parent->get_all_exported_resource(list);
}

// Byte counts belong to loaded files, so a sprite defined inside a movie reports 0, here and in
// get_file_bytes().
int sprite_instance::get_loaded_bytes() const
{
    return m_def->is(AS_MOVIE_DEF_IMPL)
               ? static_cast<const movie_def_impl*>(m_def.get_ptr())->get_loaded_bytes()
               : 0;
}

int sprite_instance::get_file_bytes() const
{
    return m_def->is(AS_MOVIE_DEF_IMPL)
               ? static_cast<const movie_def_impl*>(m_def.get_ptr())->get_file_bytes()
               : 0;
}

const char* sprite_instance::call_method_args(const char* name, const char* format, va_list args)
{
    // The called method may remove this sprite; the reference keeps it alive through the call.
    smart_ptr<sprite_instance> hold = this;
    return call_method_parsed(get_environment(), this, name, format, args);
}

bq_string sprite_instance::call_method(const char* name, const as_value* args, int count)
{
    array<as_value> values;
    for (int i = 0; i < count; ++i)
        values.push_back(args[i]);
    return swfplayer::call_method(get_environment(), this, name, values, count);
}

void sprite_instance::set_variable(const char* path, const char* value)
{
    if (!path) {
        log_error("error: NULL path_to_var passed to set_variable()\n");
        return;
    }
    if (!value) {
        log_error("error: NULL passed to set_variable('%s', NULL)\n", path);
        return;
    }
    get_environment()->set_variable(path, as_value(value), array<with_stack_entry>());
}

void sprite_instance::set_variable(const char* path, const wchar_t* value)
{
    if (!value) {
        // Goes to the narrow overload, which logs the null value. The cast is needed to select it.
        set_variable(path, static_cast<const char*>(nullptr));
        return;
    }
    bq_string text;
    for (const wchar_t* c = value; *c; ++c)
        text.append_wide_char(static_cast<uint32_t>(*c));
    set_variable(path, text.c_str());
}

// A path that leads to nothing, or to an object that is not a character, is ignored without a
// message.
void sprite_instance::attach_display_callback(const char* path, display_callback callback,
                                              void* user_data)
{
    as_value target = get_environment()->get_variable(path, array<with_stack_entry>());
    as_object* obj = target.to_object();
    if (obj && obj->is(AS_CHARACTER))
        static_cast<character*>(obj)->set_display_callback(callback, user_data);
}

const char* sprite_instance::get_variable(const char* path) const
{
    // One buffer serves all sprites: the returned pointer holds until the next get_variable() on
    // any of them, so callers copy the text if they need it longer.
    static bq_string s_value;
    sprite_instance* self = const_cast<sprite_instance*>(this);
    s_value = self->get_environment()->get_variable(path, array<with_stack_entry>()).to_bq_string();
    return s_value.c_str();
}

// Marks this sprite and, by way of the display list, everything placed below it.
void sprite_instance::alive()
{
    player* owner = get_player();
    if (owner)
        owner->mark_alive(this);
    for (int i = 0; i < m_display_list.size(); ++i)
        m_display_list.get_character(i)->alive();
}

void sprite_instance::visit_refs(gc_visitor* visitor)
{
    character::visit_refs(visitor);
    m_display_list.visit_refs(visitor);
    if (m_environment)
        m_environment->visit_refs(visitor);
    if (m_frame_scripts)
        for (auto it = m_frame_scripts->begin(); it != m_frame_scripts->end(); ++it)
            if (it->second && visitor->visit(it->second.get_ptr(), true))
                it->second = nullptr;
    if (m_pending_frame_script && visitor->visit(m_pending_frame_script.get_ptr(), true))
        m_pending_frame_script = nullptr;
}

void sprite_instance::clear_refs(visited_set* visited, as_object* target)
{
    // Parents and children can refer to each other, so an object that was already visited ends the
    // recursion.
    if (visited->get(this, nullptr))
        return;
    as_object::clear_refs(visited, target);
    m_display_list.clear_refs(visited, target);
    if (m_environment)
        m_environment->clear_refs(visited, target);
}

void sprite_instance::dump(bq_string& indent)
{
    indent += "  ";
    std::printf("%s*** movieclip 0x%p ***\n", indent.c_str(), static_cast<void*>(this));
    as_object::dump(indent);
    m_display_list.dump(indent);
    // The caller's string is changed in place, so the two spaces added above are taken off again
    // for its next line.
    indent.resize(indent.length() - 2);
}

} // namespace swfplayer
