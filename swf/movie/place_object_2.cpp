/*
 * Turns the three placement tag types into one object and applies it to a character, forwards or
 * backwards. read() parses the fields and settles the place type, and on the way swaps this tag's
 * matrix and colour transform into the definition's per-depth tables, keeping the pointers that
 * stood there. execute() later adds, moves or replaces the display object, and
 * execute_state_reverse() uses the kept pointers to undo a move. Those pointers lead into earlier
 * tags, so tags have to be read in stream order and stay alive together.
 */
#include "swf/movie/place_object_2.h"

#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/movie/character.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/script/action_buffer.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_s_function.h"

namespace swfplayer
{

namespace
{

//! Event numbers of the clip-event flag bits 0 to 18.
const event_id::id_code s_clip_events[19] = {event_id::LOAD,
                                             event_id::ENTER_FRAME,
                                             event_id::UNLOAD,
                                             event_id::MOUSE_MOVE,
                                             event_id::MOUSE_DOWN,
                                             event_id::MOUSE_UP,
                                             event_id::KEY_DOWN,
                                             event_id::KEY_UP,
                                             event_id::DATA,
                                             event_id::INITIALIZE,
                                             event_id::PRESS,
                                             event_id::RELEASE,
                                             event_id::RELEASE_OUTSIDE,
                                             event_id::ROLL_OVER,
                                             event_id::ROLL_OUT,
                                             event_id::DRAG_OVER,
                                             event_id::DRAG_OUT,
                                             event_id::KEY_PRESS,
                                             event_id::CONSTRUCT};

// Bit 17 is the KEY_PRESS entry of the table above; a record with this bit carries one extra key
// code byte before its actions.
const uint32_t s_key_press_flag = 1u << 17;

} // namespace

// The tag owns its events, so the pointers that execute() hands on in m_events last only as long
// as the tag.
place_object_2::~place_object_2()
{
    for (int i = 0; i < m_events.size(); ++i)
        delete m_events[i];
}

place_object_2* place_object_2::read(player* owner, stream* in, int tag_type, int movie_version,
                                     movie_definition_sub* m)
{
    if (tag_type != 4 && tag_type != 26 && tag_type != 70)
        return nullptr;
    place_object_2* tag = SWF_NEW place_object_2;
    tag->m_tag_type = static_cast<int16_t>(tag_type);
    if (tag_type == 4) {
        tag->m_character_id = in->read_u16();
        tag->m_depth = in->read_u16();
        tag->m_matrix.read(in);
        tag->m_has_matrix = true;
        // The old entries must be fetched before the new ones are set below; otherwise the tag
        // would remember its own matrix and undoing a move would change nothing.
        tag->m_prev_matrix = m->get_depth_matrix(tag->m_depth);
        tag->m_prev_cxform = m->get_depth_cxform(tag->m_depth);
        // No flag announces the colour transform in this tag type, only leftover bytes do. Without
        // them m_cxform keeps its initial value, and it still counts as present, so get_cxform()
        // is not null for type 4.
        if (in->get_bytes_left() > 0)
            tag->m_cxform.read_rgb(in);
        tag->m_has_cxform = true;
        m->set_depth_matrix(tag->m_depth, &tag->m_matrix);
        m->set_depth_cxform(tag->m_depth, &tag->m_cxform);
        return tag;
    }

    // Each read_bool takes the next bit, so the order of these lines is the layout of the flag
    // byte. A byte of 0x06 sets has_matrix and has_char but not move, which ends as PLACE.
    in->align();
    const bool has_actions = in->read_bool();
    const bool has_clip_depth = in->read_bool();
    const bool has_name = in->read_bool();
    const bool has_ratio = in->read_bool();
    const bool has_cxform = in->read_bool();
    const bool has_matrix = in->read_bool();
    const bool has_char = in->read_bool();
    const bool move = in->read_bool();
    bool has_class_name = false;
    bool has_cache = false;
    bool has_blend_mode = false;
    bool has_filters = false;
    if (tag_type == 70) {
        in->read_uint(3);
        in->read_bool(); // has image
        has_class_name = in->read_bool();
        has_cache = in->read_bool();
        has_blend_mode = in->read_bool();
        has_filters = in->read_bool();
    }
    tag->m_depth = in->read_u16();
    // The class name of the published format stands after the depth.
    if (has_class_name) {
        // The name is read only to bring the stream to the next field; its value is dropped.
        bq_string class_name;
        in->read_string(class_name);
    }
    if (has_char)
        tag->m_character_id = in->read_u16();
    if (has_matrix) {
        tag->m_matrix.read(in);
        tag->m_has_matrix = true;
    }
    if (has_cxform) {
        tag->m_cxform.read_rgba(in);
        tag->m_has_cxform = true;
    }
    if (has_ratio)
        tag->m_ratio = in->read_u16();
    if (has_name)
        in->read_string(tag->m_name);
    if (has_clip_depth)
        tag->m_clip_depth = in->read_u16();
    if (has_filters)
        read_filter_list(in, tag->m_effect);
    if (has_blend_mode)
        tag->m_effect.m_blend_mode = in->read_u8();
    if (has_cache)
        in->read_u8();
    // Filters and blend mode share one effect object, so either of them makes get_effect() return
    // it.
    tag->m_has_effect = has_filters || has_blend_mode;

    // Only the parts this tag carries replace the depth's entries. A move with just a matrix
    // leaves the earlier colour transform in place for the next tag to remember.
    tag->m_prev_matrix = m->get_depth_matrix(tag->m_depth);
    tag->m_prev_cxform = m->get_depth_cxform(tag->m_depth);
    if (tag->m_has_matrix)
        m->set_depth_matrix(tag->m_depth, &tag->m_matrix);
    if (tag->m_has_cxform)
        m->set_depth_cxform(tag->m_depth, &tag->m_cxform);

    if (has_actions)
        tag->read_clip_actions(owner, in, movie_version);

    // Move together with a character swaps the character at the depth, move alone changes what
    // stands there, and a tag without move places.
    if (has_char && move)
        tag->m_place_type = REPLACE;
    else if (move)
        tag->m_place_type = MOVE;
    else
        tag->m_place_type = PLACE;
    return tag;
}

void place_object_2::read_clip_actions(player* owner, stream* in, int movie_version)
{
    const bool wide = movie_version > 5;
    // A reserved field and the combined flags of all handlers are skipped, since each record below
    // repeats its own flags. Flags take 32 bits from version 6 on and 16 before, and a wrong width
    // would misalign everything after them.
    in->read_u16();
    if (wide)
        in->read_u32();
    else
        in->read_u16();
    while (in->get_bytes_left() > 0) {
        in->align();
        const uint32_t flags = wide ? in->read_u32() : in->read_u16();
        // Zero flags mark the end of the list.
        if (flags == 0)
            break;
        int event_length = static_cast<int>(in->read_u32());
        uint8_t key_code = 0;
        if (flags & s_key_press_flag) {
            key_code = in->read_u8();
            // The stored length includes the key code byte, the action buffer's does not: 10 in
            // the file must match a buffer of 9.
            --event_length;
        }
        action_buffer buffer;
        buffer.read(in);
        // On a mismatch the start of the next record can't be relied on, so reading stops here;
        // handlers from earlier records stay.
        if (buffer.get_length() != event_length) {
            log_error("swf_event::read(), event_length = %d, but read %d\n", event_length,
                      buffer.get_length());
            break;
        }
        if (flags > 0x80000)
            log_error("swf_event::read() -- unknown event type received, flags = 0x%x\n", flags);
        // One record can answer several events: flags of 0x3 give separate LOAD and ENTER_FRAME
        // entries, each with its own function built from the same actions.
        for (int bit = 0; bit < 19; ++bit) {
            if (!(flags & (1u << bit)))
                continue;
            swf_event* ev = SWF_NEW swf_event;
            ev->m_event = event_id(s_clip_events[bit]);
            if (static_cast<uint32_t>(1u << bit) == s_key_press_flag)
                ev->m_event.m_key_code = key_code;
            as_s_function* handler =
                SWF_NEW as_s_function(owner, &buffer, 0, array<with_stack_entry>());
            handler->set_length(buffer.get_length());
            ev->m_method.set_as_object(handler);
            m_events.push_back(ev);
        }
    }
}

// Packs the depth into the high 16 bits and, for type 4 only, the character id into the low ones.
// Depth 5 with character 12 gives 327692 for type 4 and 393215 for the others. A move puts no
// character at the depth and answers -1.
int place_object_2::get_depth_id_of_replace_or_add_tag() const
{
    if (m_place_type == MOVE)
        return -1;
    const int low = m_tag_type == 4 ? m_character_id : 0xFFFF;
    return (int(m_depth) << 16) | low;
}

void place_object_2::execute(character* target)
{
    // Scales the 16-bit ratio to the range 0 to 1, with 65535 giving exactly 1.
    const float ratio = m_ratio / 65535.0f;
    switch (m_place_type) {
    case PLACE:
        target->add_display_object(m_character_id, m_name, m_events, m_depth, m_tag_type != 4,
                                   get_cxform(), get_matrix(), get_effect(), ratio, m_clip_depth);
        break;
    case MOVE:
        target->move_display_object(m_depth, get_cxform(), get_matrix(), get_effect(), ratio,
                                    m_clip_depth);
        break;
    case REPLACE:
        target->replace_display_object(m_character_id, m_name.c_str(), m_depth, get_cxform(),
                                       get_matrix(), get_effect(), ratio, m_clip_depth);
        break;
    }
}

void place_object_2::execute_state_reverse(character* target, int frame)
{
    switch (m_place_type) {
    case PLACE:
        // Undoing a placement removes by depth; type 4 also names the character, the other types
        // pass -1 instead.
        target->remove_display_object(m_depth, m_tag_type == 4 ? m_character_id : -1);
        break;
    case MOVE:
        // Where nothing was recorded at this depth before the tag, identity stands in, so the move
        // being undone is reset instead of passing null.
        target->move_display_object(m_depth, m_prev_cxform ? m_prev_cxform : &cxform::identity,
                                    m_prev_matrix ? m_prev_matrix : &matrix::identity,
                                    m_has_effect ? &m_effect : &effect::identity,
                                    m_ratio / 65535.0f, m_clip_depth);
        break;
    case REPLACE: {
        // A replacement doesn't remember what it displaced, so the earlier tag that filled this
        // depth is looked up from the given frame and run again.
        execute_tag* previous = target->find_previous_replace_or_add_tag(frame, m_depth, -1);
        if (previous)
            previous->execute_state(target);
        else
            log_error("reverse REPLACE can't find previous replace or add tag(%d, %d)\n", frame,
                      m_depth);
        break;
    }
    }
}

} // namespace swfplayer
