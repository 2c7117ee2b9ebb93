/*
 * Keeps the one installed sound handler, hands it out only while it reports ready, and turns rate
 * indices into Hz.
 */
#include "swf/movie/sound_handler.h"

namespace swfplayer
{

sound_handler* s_sound_handler = nullptr;

namespace
{

const int s_sample_rate_table[4] = {5512, 11025, 22050, 44100};

} // namespace

sound_handler* get_sound_handler()
{
    return s_sound_handler && s_sound_handler->is_ready() ? s_sound_handler : nullptr;
}

int get_sample_rate(int index)
{
    return index >= 0 && index < 4 ? s_sample_rate_table[index] : 0;
}

} // namespace swfplayer
