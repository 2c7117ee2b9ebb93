/*
 * Puts a button on the stage by creating one child character per definition record and choosing,
 * by mouse state, which of them are drawn, advanced and measured. A child has the same index as
 * its record, and a slot may be empty, so loops over the children check for null. Mouse events
 * change the state, play the matching transition sound and run matching actions in the parent; key
 * presses only run actions. Hit testing ignores the state and uses the definitions of the hit-test
 * records instead of the children.
 */
#include "swf/movie/button_character_instance.h"

#include <cfloat>

#include "swf/base/log.h"
#include "swf/base/point.h"
#include "swf/base/rect.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/movie/player.h"
#include "swf/movie/sound_handler.h"
#include "swf/movie/sound_sample.h"
#include "swf/script/event_id.h"

namespace swfplayer
{

button_character_instance::button_character_instance(player* owner,
                                                     button_character_definition* def,
                                                     character* parent, int id)
    : character(owner, parent, id), m_def(def), m_mouse_state(UP)
{
    array<button_record>& records = m_def->get_records();
    // Sized once to match the records, so that the index of a child is also the index of its
    // record.
    m_record_character.resize(records.size());
    movie_definition* movie = parent ? parent->get_movie_definition() : nullptr;
    movie_definition_sub* dictionary = movie && movie->is(AS_MOVIE_DEFINITION_SUB)
                                           ? static_cast<movie_definition_sub*>(movie)
                                           : nullptr;
    for (int i = 0; i < records.size(); ++i) {
        button_record& r = records[i];
        character_def* def_i = r.m_character_def.get_ptr();
        if (!def_i && dictionary) {
            def_i = dictionary->get_character_def(r.m_character_id);
            // The records belong to the shared definition, so later instances find this result and
            // need the dictionary only if the weak pointer has emptied.
            r.m_character_def = def_i;
        }
        // An unresolved record keeps its slot empty; everything skips it.
        if (!def_i)
            continue;
        if (would_nest_itself(def_i)) {
            log_error("button: character %d would contain itself\n", r.m_character_id);
            continue;
        }
        smart_ptr<character> ch = def_i->create_character_instance(this, id);
        ch->set_matrix(r.m_button_matrix);
        ch->set_cxform(r.m_button_cxform);
        m_record_character[i] = ch;
    }
}

button_character_instance::~button_character_instance()
{}

// Walks from this button up through its parents, looking for def among their definitions. It also
// answers true once it has counted more than s_max_nesting characters: a chain of 64 passes, a
// chain of 65 is refused. The constructor asks before it creates a child, since a definition that
// contains itself would otherwise recurse without end. It needs m_def to be set already.
bool button_character_instance::would_nest_itself(const character_def* def)
{
    int depth = 0;
    for (character* ch = this; ch; ch = ch->get_parent())
        if (ch->get_character_def() == def || ++depth > s_max_nesting)
            return true;
    return false;
}

bool button_character_instance::is_shown(const button_record& r) const
{
    switch (m_mouse_state) {
    case UP:
        return r.m_up;
    case DOWN:
        return r.m_down;
    case OVER:
        return r.m_over;
    }
    return false;
}

bool button_character_instance::has_keypress_event()
{
    const array<button_action*>& actions = m_def->get_actions();
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i]->get_key_code() != 0)
            return true;
    return false;
}

// Takes the point from the parent's space into the button's and then, through the record's matrix,
// into the space of the record's character, whose definition is tested. With a button moved by 100
// and a record by 20, x = 150 is tested at 30. The answer is the button itself, never a child.
character* button_character_instance::get_topmost_mouse_entity(float x, float y)
{
    if (!get_visible())
        return nullptr;
    point local;
    get_matrix().transform_by_inverse(&local, point(x, y));
    array<button_record>& records = m_def->get_records();
    for (int i = 0; i < records.size(); ++i) {
        const button_record& r = records[i];
        character_def* def = r.m_character_def.get_ptr();
        if (!r.m_hit_test || !def)
            continue;
        point sub;
        r.m_button_matrix.transform_by_inverse(&sub, local);
        if (def->point_test_local(sub.x, sub.y))
            return this;
    }
    return nullptr;
}

character* button_character_instance::get_root_movie()
{
    character* parent = get_parent();
    return parent ? parent->get_root_movie() : nullptr;
}

void button_character_instance::execute_frame_tags(int frame, bool state_only)
{
    // A child's actions may remove this button; the reference keeps m_record_character valid for
    // the rest of the loop.
    smart_ptr<button_character_instance> hold = this;
    for (int i = 0; i < m_record_character.size(); ++i)
        if (character* ch = m_record_character[i].get_ptr())
            ch->execute_frame_tags(frame, state_only);
}

void button_character_instance::update_world_matrix()
{
    character::update_world_matrix();
    for (int i = 0; i < m_record_character.size(); ++i)
        if (character* ch = m_record_character[i].get_ptr())
            ch->update_world_matrix();
}

void button_character_instance::update_world_cxform()
{
    character::update_world_cxform();
    for (int i = 0; i < m_record_character.size(); ++i)
        if (character* ch = m_record_character[i].get_ptr())
            ch->update_world_cxform();
}

void button_character_instance::display()
{
    array<button_record>& records = m_def->get_records();
    for (int i = 0; i < records.size() && i < m_record_character.size(); ++i) {
        character* ch = m_record_character[i].get_ptr();
        if (ch && is_shown(records[i]))
            ch->display();
    }
    do_display_callback();
}

void button_character_instance::advance(float delta_time)
{
    smart_ptr<button_character_instance> hold = this;
    do_mouse_drag();
    array<button_record>& records = m_def->get_records();
    for (int i = 0; i < records.size() && i < m_record_character.size(); ++i) {
        character* ch = m_record_character[i].get_ptr();
        if (!ch)
            continue;
        // A hidden child does not advance, but alive() still reaches it, so it counts as in use
        // while another state is showing.
        if (is_shown(records[i]))
            ch->advance(delta_time);
        else
            ch->alive();
    }
}

void button_character_instance::get_bound(rect* bound)
{
    array<button_record>& records = m_def->get_records();
    if (records.size() == 0)
        return;
    // An inverted box lets the first shown child set all four sides. The maximum starts at
    // -FLT_MAX because FLT_MIN is a tiny positive number, not the lowest one.
    bound->x_min = bound->y_min = FLT_MAX;
    bound->x_max = bound->y_max = -FLT_MAX;
    for (int i = 0; i < records.size() && i < m_record_character.size(); ++i) {
        character* ch = m_record_character[i].get_ptr();
        if (!ch || !is_shown(records[i]))
            continue;
        rect r;
        ch->get_bound(&r);
        // The child's box is in the button's space and has to reach the parent's space before the
        // union.
        get_matrix().transform(&r);
        bound->x_min = r.x_min < bound->x_min ? r.x_min : bound->x_min;
        bound->y_min = r.y_min < bound->y_min ? r.y_min : bound->y_min;
        bound->x_max = r.x_max > bound->x_max ? r.x_max : bound->x_max;
        bound->y_max = r.y_max > bound->y_max ? r.y_max : bound->y_max;
    }
}

// Codes from 32 up pass through unchanged, while the low ones are remapped: 1 gives 37, 14 gives
// 38. Code 0, an action without a key, falls to -1 and so matches no key press in on_event.
int button_character_instance::key_code_of(int button_key)
{
    if (button_key >= 32)
        return button_key;
    switch (button_key) {
    case 1:
        return 37; // LEFT
    case 2:
        return 39; // RIGHT
    case 3:
        return 36; // HOME
    case 4:
        return 35; // END
    case 5:
        return 45; // INSERT
    case 6:
        return 46; // DELETEKEY
    case 8:
        return 8; // BACKSPACE
    case 13:
        return 13; // ENTER
    case 14:
        return 38; // UP
    case 15:
        return 40; // DOWN
    case 16:
        return 34; // PGUP
    case 17:
        return 33; // PGDN
    case 18:
        return 9; // TAB
    default:
        return -1;
    }
}

bool button_character_instance::on_event(const event_id& id)
{
    // An action can remove the button or its parent in the middle of a loop. These three
    // references keep both and the definition alive, and with it the actions array that is used by
    // reference below.
    smart_ptr<button_character_instance> hold = this;
    smart_ptr<character> parent = get_parent();
    smart_ptr<button_character_definition> def = m_def;
    if (!parent)
        return false;
    const array<button_action*>& actions = def->get_actions();
    bool ran = false;

    if (id.m_id == event_id::KEY_PRESS) {
        for (int i = 0; i < actions.size(); ++i) {
            const int key = key_code_of(actions[i]->get_key_code());
            if (key < 0 || !(event_id(event_id::KEY_PRESS, static_cast<unsigned char>(key)) == id))
                continue;
            parent->do_actions(actions[i]->m_actions);
            ran = true;
        }
        return ran;
    }

    // By mouse event, press (1) to drag out (7): the new state, the
    // condition bit and the sound table entry (-1 none).
    static const struct
    {
        mouse_state state;
        int condition;
        int sound;
    } s_transitions[7] = {
        {DOWN, button_action::OVER_UP_TO_OVER_DOWN, 2},
        {OVER, button_action::OVER_DOWN_TO_OVER_UP, 3},
        {UP, button_action::OUT_DOWN_TO_IDLE, -1},
        {OVER, button_action::IDLE_TO_OVER_UP, 1},
        {UP, button_action::OVER_UP_TO_IDLE, 0},
        {DOWN, button_action::OUT_DOWN_TO_OVER_DOWN, -1},
        {OVER, button_action::OVER_DOWN_TO_OUT_DOWN, -1},
    };
    // Guards the table index below: the event ids from PRESS to DRAG_OUT map to rows 0 to 6.
    if (id.m_id < event_id::PRESS || id.m_id > event_id::DRAG_OUT)
        return false;
    const int condition = s_transitions[id.m_id - event_id::PRESS].condition;
    const int sound = s_transitions[id.m_id - event_id::PRESS].sound;
    // The state changes before any action runs, so actions already see the new one. A press, for
    // example, is row 0: state DOWN, condition 4, sound entry 2.
    m_mouse_state = s_transitions[id.m_id - event_id::PRESS].state;

    const button_character_definition::button_sound_def* sounds = def->get_sound();
    sound_handler* handler = get_sound_handler();
    if (sounds && handler && sound >= 0) {
        const button_character_definition::button_sound_info& entry =
            sounds->m_button_sounds[sound];
        if (entry.m_sound_id != 0 && entry.m_sam) {
            if (entry.m_sound_style.stop_playback)
                handler->stop_sample(entry.m_sam->get_handle());
            else
                handler->start_sample(entry.m_sam->get_handle(), entry.m_sound_style.loop_count);
        }
    }

    for (int i = 0; i < actions.size(); ++i) {
        // The condition is a single bit, and one action record may carry several: 0x0C runs on
        // press (4) and again on release (8). The key code starts at bit 9 and never matches here.
        if (actions[i]->m_conditions & condition) {
            parent->do_actions(actions[i]->m_actions);
            ran = true;
        }
    }
    return ran;
}

void button_character_instance::alive()
{
    if (player* owner = get_player())
        owner->mark_alive(this);
    // Children of all states are marked, not only the shown ones, since the next event may show
    // any of them.
    for (int i = 0; i < m_record_character.size(); ++i)
        if (character* ch = m_record_character[i].get_ptr())
            ch->alive();
}

void button_character_instance::clear_refs(visited_set* visited, as_object* target)
{
    // Parents and children can refer to each other, so an object met before ends the walk here.
    if (visited->find(this) >= 0)
        return;
    character::clear_refs(visited, target);
    for (int i = 0; i < m_record_character.size(); ++i)
        if (character* ch = m_record_character[i].get_ptr())
            ch->clear_refs(visited, target);
}

} // namespace swfplayer
