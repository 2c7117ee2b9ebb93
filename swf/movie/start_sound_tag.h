#pragma once

#include <cstdint>

#include "swf/base/array.h"
#include "swf/movie/execute_tag.h"

namespace swfplayer
{

class movie_definition_sub;
class stream;

//! One point of a sound's volume envelope.
struct sound_envelope
{
    //! In 44 kHz samples.
    uint32_t mark44 = 0;
    uint16_t level0 = 0;
    uint16_t level1 = 0;
};

//! The SWF SOUNDINFO record: how a defined sound is started or stopped.
struct sound_info
{
    //! Reads the record; an envelope longer than the tag is cut where it ends.
    void read(stream* in);

    bool stop_playback = false;
    bool no_multiple = false;
    bool has_envelope = false;
    bool has_loops = false;
    bool has_out_point = false;
    bool has_in_point = false;
    uint32_t in_point = 0;
    uint32_t out_point = 0;
    int loop_count = 0;
    array<sound_envelope> envelopes;
};

//! StartSound: starts or stops a defined sound when its frame runs.
class start_sound_tag : public execute_tag
{
public:
    //! The sound-info record, for the sample of the handle.
    void read(stream* in, int handle);
    void execute(character* target) override;

    int get_handle() const { return m_handler_id; }
    int get_loop_count() const { return m_loop_count; }
    bool get_stop_playback() const { return m_stop_playback; }

private:
    uint16_t m_handler_id = 0;
    int m_loop_count = 0;
    bool m_stop_playback = false;
    array<sound_envelope> m_envelopes;
};

//! StartSound (15).
void start_sound_loader(stream* in, int tag_type, movie_definition_sub* m);

} // namespace swfplayer
