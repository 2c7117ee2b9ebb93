#pragma once

#include <cstdint>

#include "swf/base/array.h"
#include "swf/movie/character_def.h"

namespace swfplayer
{

class movie_definition_sub;
class stream;

//! A defined sound of a movie: the sound handler's handle of its data.
class sound_sample : public character_def
{
public:
    sound_sample(player* owner, int handle) : character_def(owner), m_sound_handler_id(handle) {}
    //! Frees the handle when a sound handler is installed.
    ~sound_sample() override;

    bool is(int class_id) const override
    {
        return class_id == AS_SOUND_SAMPLE || character_def::is(class_id);
    }
    int get_handle() const { return m_sound_handler_id; }

private:
    int m_sound_handler_id;
};

//! Decodes SWF ADPCM data from the stream into interleaved 16-bit samples.
//! The sample count is checked against the bytes left in the tag before
//! anything is allocated; false (and nothing decoded) when they cannot hold it.
bool decode_adpcm(stream* in, int sample_count, bool stereo, array<int16_t>* out);

//! DefineSound (14): read past without a sound handler, else a sample.
void define_sound_loader(stream* in, int tag_type, movie_definition_sub* m);
//! SoundStreamHead and SoundStreamHead2 (18, 45).
void sound_stream_head_loader(stream* in, int tag_type, movie_definition_sub* m);
//! SoundStreamBlock (19).
void sound_stream_block_loader(stream* in, int tag_type, movie_definition_sub* m);

} // namespace swfplayer
