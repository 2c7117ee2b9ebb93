/*
 * Drives the loading of a timeline: read_tags walks the stream tag by tag, passes each to the
 * loader registered for its type with this definition as the target, and counts ShowFrame tags
 * itself. That count, m_loading_frame, is also the index under which add_to_loading_frame files a
 * tag, so a tag's place in the stream decides its frame.
 */
#include "swf/movie/movie_definition_sub.h"

#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/movie/execute_tag.h"
#include "swf/movie/sound_handler.h"
#include "swf/movie/tag_loaders.h"

namespace swfplayer
{

// A stream sound id of -1 means none; the destructor frees a sample only for ids from 0 up.
movie_definition_sub::movie_definition_sub(player* owner)
    : movie_definition(owner), m_stream_sound_id(-1), m_stream_sound_format(0),
      m_stream_sound_start_frame(-1), m_frame_count(0), m_loading_frame(0), m_break_loading(false)
{}

movie_definition_sub::~movie_definition_sub()
{
    m_break_loading = true;
    if (s_sound_handler && m_stream_sound_id >= 0)
        s_sound_handler->free_sample(m_stream_sound_id);
}

void movie_definition_sub::show_frame()
{
    // Frames beyond the announced count have no playlist to land in.
    if (m_loading_frame < m_frame_count)
        ++m_loading_frame;
}

// Ownership passes in both outcomes, so a caller must not touch the tag after false. With three
// frames and three ShowFrames read, the index is 3 and the tag is deleted.
bool movie_definition_sub::add_to_loading_frame(array<frame_tags>& frames, execute_tag* tag)
{
    if (m_loading_frame >= frames.size()) {
        delete tag;
        return false;
    }
    frames[m_loading_frame].push_back(tag);
    return true;
}

void movie_definition_sub::delete_tags(array<frame_tags>& frames)
{
    for (int f = 0; f < frames.size(); ++f)
        for (int i = 0; i < frames[f].size(); ++i)
            delete frames[f][i];
    frames.clear();
}

const matrix* movie_definition_sub::get_depth_matrix(int depth) const
{
    const matrix* m = nullptr;
    m_matrix_by_depth.get(depth, &m);
    return m;
}

const cxform* movie_definition_sub::get_depth_cxform(int depth) const
{
    const cxform* cx = nullptr;
    m_cxform_by_depth.get(depth, &cx);
    return cx;
}

void movie_definition_sub::read_tags(stream* in, int end_position, bool stop_at_end_tag)
{
    while (in->get_position() < end_position && !m_break_loading) {
        const int start = in->get_position();
        const int type = in->open_tag();
        if (type == 1) {
            show_frame();
        } else {
            loader_function loader = nullptr;
            if (get_tag_loader(type, &loader))
                loader(in, type, this);
            else
                log_msg("*** no tag loader for type %d\n", type);
        }
        in->close_tag();
        // A header that could not be read (the input ran out) moves nothing.
        if (in->get_position() <= start)
            break;
        // The End tag has already gone through the loader lookup like other types; without
        // stop_at_end_tag the loop runs on to end_position.
        if (type == 0 && stop_at_end_tag) {
            if (in->get_position() != end_position)
                log_msg("warning: hit stream-end tag, but not at the end of the file yet; "
                        "stopping for safety\n");
            break;
        }
    }
}

} // namespace swfplayer
