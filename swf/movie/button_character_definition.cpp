/*
 * Parses button tags into a definition that the instances of a button share. A DefineButton or
 * DefineButton2 body yields a list of records, then the actions with the conditions that trigger
 * them. A DefineButtonSound tag comes separately, finds the button by id and goes through the same
 * read entry with tag 17. Failed input ends the parsing and leaves the definition with what was
 * gathered so far. Instances later resolve the record ids and match the condition bits against
 * events.
 */
#include "swf/movie/button_character_definition.h"

#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/button_character_instance.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/movie/sound_sample.h"
#include "swf/script/action_buffer.h"

namespace swfplayer
{

// The low four bits of flags choose the states: 0x0B sets hit test, over and up but not down.
bool button_record::read(stream* in, int tag_type, int flags, movie_definition_sub* m)
{
    m_hit_test = (flags & 0x08) != 0;
    m_down = (flags & 0x04) != 0;
    m_over = (flags & 0x02) != 0;
    m_up = (flags & 0x01) != 0;
    m_character_id = in->read_u16();
    m_button_layer = in->read_u16();
    m_button_matrix.read(in);
    // A tag 7 record ends at the matrix. Reading further fields there would swallow the flags byte
    // of the next record.
    if (tag_type == 34) {
        m_button_cxform.read_rgba(in);
        if (flags & 0x10)
            read_filter_list(in, m_effect);
        if (flags & 0x20)
            m_blend_mode = in->read_u8();
    }
    return !in->has_failed();
}

button_action::~button_action()
{
    for (int i = 0; i < m_actions.size(); ++i)
        delete m_actions[i];
}

void button_action::read(stream* in, int tag_type)
{
    // Tag 7 carries no condition word, so its only action list gets the release condition; reading
    // a u16 would eat into the actions.
    m_conditions = tag_type == 7 ? int(OVER_DOWN_TO_OVER_UP) : int(in->read_u16());
    action_buffer* actions = SWF_NEW action_buffer;
    actions->read(in);
    m_actions.push_back(actions);
}

button_character_definition::button_character_definition(player* owner) : character_def(owner)
{}

button_character_definition::~button_character_definition()
{
    for (int i = 0; i < m_button_actions.size(); ++i)
        delete m_button_actions[i];
    delete m_sound;
}

void button_character_definition::read_records(stream* in, int tag_type, movie_definition_sub* m)
{
    // Every record takes at least five bytes, so the loop ends with the tag.
    for (;;) {
        const int flags = in->read_u8();
        if (flags == 0 || in->has_failed())
            return;
        // A record that the input cuts short is dropped, not stored half read.
        button_record r;
        if (!r.read(in, tag_type, flags, m))
            return;
        m_button_records.push_back(r);
    }
}

void button_character_definition::read(stream* in, int tag_type, movie_definition_sub* m)
{
    if (tag_type == 7) {
        read_records(in, tag_type, m);
        button_action* action = SWF_NEW button_action;
        action->read(in, tag_type);
        m_button_actions.push_back(action);
    } else if (tag_type == 34) {
        read_define_button_2(in, tag_type, m);
    } else if (tag_type == 17) {
        // A later table replaces an earlier one.
        delete m_sound;
        m_sound = SWF_NEW button_sound_def;
        for (int i = 0; i < 4 && !in->has_failed(); ++i) {
            button_sound_info& entry = m_sound->m_button_sounds[i];
            entry.m_sound_id = in->read_u16();
            // No style follows a zero id, so reading one would shift the entries after it.
            if (entry.m_sound_id == 0)
                continue;
            character_def* sample = m ? m->get_sound_sample(entry.m_sound_id) : nullptr;
            if (sample && sample->is(AS_SOUND_SAMPLE))
                entry.m_sam = static_cast<sound_sample*>(sample);
            // The style is read even when no sample was found, to keep the position right for the
            // next entry; m_sam then stays null and the instance plays nothing.
            entry.m_sound_style.read(in);
        }
    }
}

void button_character_definition::read_define_button_2(stream* in, int tag_type,
                                                       movie_definition_sub* m)
{
    m_menu = in->read_u8() != 0;
    // The action offset counts from its own field: a field at 100 holding 40 puts the first action
    // record at 140.
    const int offset_position = in->get_position();
    const int offset = in->read_u16();
    read_records(in, tag_type, m);
    if (offset == 0 || in->has_failed())
        return;
    const int tag_end = in->get_tag_end_position();
    // The offsets never take reading outside the tag.
    const int first = offset_position + offset;
    if (first >= tag_end) {
        log_error("button_character_loader: action offset %d runs past the tag\n", offset);
        return;
    }
    in->set_position(first);
    for (;;) {
        const int size_position = in->get_position();
        const int size = in->read_u16();
        if (in->has_failed())
            return;
        button_action* action = SWF_NEW button_action;
        action->read(in, tag_type);
        m_button_actions.push_back(action);
        if (size == 0 || in->get_position() >= tag_end || in->has_failed())
            return;
        // The size also counts from its own field, so a record at 200 with size 30 is followed by
        // one at 230. Size 0 marks the last record and has already returned.
        const int next = size_position + size;
        if (next >= tag_end) {
            log_error("button_character_loader: action record of %d bytes runs past the tag\n",
                      size);
            return;
        }
        in->set_position(next);
    }
}

character* button_character_definition::create_character_instance(character* parent, int id)
{
    return SWF_NEW button_character_instance(instance_player(parent), this, parent, id);
}

void button_character_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    smart_ptr<button_character_definition> def =
        SWF_NEW button_character_definition(m->get_player());
    def->set_id(id);
    def->read(in, tag_type, m);
    m->add_character(id, def.get_ptr());
}

void button_sound_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    // The button tag has to come first, since an id not yet in the dictionary is refused here.
    character_def* def = m->get_character_def(id);
    if (!def || !def->is(AS_BUTTON_CHARACTER_DEF)) {
        log_error("button_sound_loader: character %d is no button\n", id);
        return;
    }
    static_cast<button_character_definition*>(def)->read(in, 17, m);
}

} // namespace swfplayer
