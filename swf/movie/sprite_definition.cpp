/*
 * Builds the frame list and label table of a sprite's timeline and creates the instances that play
 * it. read() sizes the playlist first and then hands the tag's contents to read_tags(). The add_
 * methods keep what belongs to a frame, execute tags and labels, and log the kinds that a sprite
 * tag does not take. Labels are filed under m_loading_frame, so they depend on how far reading has
 * got.
 */
#include "swf/movie/sprite_definition.h"

#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/movie/execute_tag.h"
#include "swf/movie/sprite_instance.h"

namespace swfplayer
{

// Without m there is nothing to read, so one loaded frame holding a fresh execute_tag is set up at
// once. With m the playlist stays empty until read().
sprite_definition::sprite_definition(player* owner, movie_definition_sub* m)
    : movie_definition_sub(owner), m_owner(m), m_named_frames(nullptr)
{
    if (!m) {
        m_frame_count = 1;
        m_loading_frame = 1;
        m_playlist.resize(1);
        m_playlist[0].push_back(SWF_NEW execute_tag);
    }
}

sprite_definition::~sprite_definition()
{
    m_break_loading = true;
    delete_tags(m_playlist);
    delete m_named_frames;
}

void sprite_definition::read(stream* in)
{
    const int end = in->get_tag_end_position();
    m_frame_count = in->read_u16();
    if (m_frame_count == 0)
        m_frame_count = 1;
    // Every frame but the last needs a ShowFrame tag of two bytes.
    const int room = in->get_bytes_left() / 2 + 1;
    // A count of 1000 with 10 bytes left is cut to 10 / 2 + 1 = 6, so the data bounds the resize
    // below.
    if (m_frame_count > room)
        m_frame_count = room;
    m_playlist.resize(m_frame_count);
    read_tags(in, end, false);
}

character* sprite_definition::create_character_instance(character* parent, int id)
{
    return SWF_NEW sprite_instance(instance_player(parent), this, parent->get_root(), parent, id);
}

bool sprite_definition::get_labeled_frame(const char* label, int* frame)
{
    int found = 0;
    if (!m_named_frames || !m_named_frames->get(bq_stringi(label), &found))
        return false;
    // A null frame is allowed for callers that just ask whether the label exists.
    if (frame)
        *frame = found;
    return true;
}

void sprite_definition::add_character(int id, character_def* def)
{
    log_error("add_character tag appears in sprite tags!\n");
}

void sprite_definition::add_font(int id, character_def* font)
{
    log_error("add_font tag appears in sprite tags!\n");
}

void sprite_definition::add_execute_tag(execute_tag* tag)
{
    add_to_loading_frame(m_playlist, tag);
}

void sprite_definition::add_init_action(int sprite_id, execute_tag* tag)
{
    log_error("sprite_definition::add_init_action called!  Ignored.\n");
    // No playlist takes this tag, so it is freed here.
    delete tag;
}

void sprite_definition::add_frame_name(const char* name)
{
    if (!m_named_frames)
        m_named_frames = SWF_NEW hash<bq_stringi, int, stringi_hash_functor<bq_stringi>>;
    int old = 0;
    if (m_named_frames->get(bq_stringi(name), &old))
        log_msg("add_frame_name(%d, '%s') -- frame name already assigned to frame %d; "
                "overriding\n",
                m_loading_frame, name, old);
    // A repeated name moves to the later frame.
    m_named_frames->set(bq_stringi(name), m_loading_frame);
}

void sprite_definition::add_bitmap_character(int id, bitmap_character_def* def)
{
    log_error("add_bc appears in sprite tags!\n");
}

void sprite_definition::add_sound_sample(int id, character_def* sample)
{
    log_error("add sam appears in sprite tags!\n");
}

void sprite_definition::export_resource(const bq_string& symbol, character_def* def)
{
    log_error("can't export from sprite\n");
}

} // namespace swfplayer
