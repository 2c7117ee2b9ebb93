/*
 * Turns a sound tag into a timeline action in two stages. While the movie is read, the loader
 * resolves the sound id to a sample handle and queues a tag holding that handle and the parsed
 * record's settings. When the tag executes, it passes the handle to the sound handler, to start or
 * to stop it.
 */
#include "swf/movie/start_sound_tag.h"

#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/movie/sound_handler.h"
#include "swf/movie/sound_sample.h"

namespace swfplayer
{

void sound_info::read(stream* in)
{
    // Two skipped bits and six flags fill one byte, high bit first: 0x05 sets has_loops and
    // has_in_point. The optional fields follow only where their flag is set, so reading them out
    // of order would misplace the rest.
    in->read_uint(2);
    stop_playback = in->read_bool();
    no_multiple = in->read_bool();
    has_envelope = in->read_bool();
    has_loops = in->read_bool();
    has_out_point = in->read_bool();
    has_in_point = in->read_bool();
    if (has_in_point)
        in_point = in->read_u32();
    if (has_out_point)
        out_point = in->read_u32();
    loop_count = has_loops ? in->read_u16() : 0;
    if (has_envelope) {
        const int count = in->read_u8();
        // Eight bytes a point: never more points than the tag holds.
        for (int i = 0; i < count && in->get_bytes_left() >= 8; ++i) {
            sound_envelope e;
            e.mark44 = in->read_u32();
            e.level0 = in->read_u16();
            e.level1 = in->read_u16();
            envelopes.push_back(e);
        }
    }
}

void start_sound_tag::read(stream* in, int handle)
{
    sound_info info;
    info.read(in);
    m_handler_id = static_cast<uint16_t>(handle);
    m_loop_count = info.loop_count;
    m_stop_playback = info.stop_playback;
    m_envelopes = info.envelopes;
}

void start_sound_tag::execute(character* target)
{
    sound_handler* handler = get_sound_handler();
    if (!handler)
        return;
    if (m_stop_playback)
        handler->stop_sample(m_handler_id);
    else
        handler->start_sample(m_handler_id, m_loop_count);
}

void start_sound_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    character_def* def = m->get_sound_sample(id);
    // The type check is what makes the static_cast below valid.
    if (!def || !def->is(AS_SOUND_SAMPLE)) {
        if (s_sound_handler)
            log_error("start_sound_loader: sound_id %d is not defined\n", id);
        return;
    }
    start_sound_tag* tag = SWF_NEW start_sound_tag;
    tag->read(in, static_cast<sound_sample*>(def)->get_handle());
    m->add_execute_tag(tag);
}

} // namespace swfplayer
