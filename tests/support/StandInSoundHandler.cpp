/*
 * Records sound requests instead of playing them, so that a test can compare them in order. Loaded
 * samples are kept in Samples, other requests become lines in Calls, and loading or asking for a
 * position adds no line. Handles are written down unchecked.
 */
#include "tests/support/StandInSoundHandler.h"

namespace test
{

int StandInSoundHandler::load_sample(const void* data, int size, int sample_count,
                                     format_type format, int sample_rate, bool stereo)
{
    Sample s;
    if (data)
        s.Data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    s.Count = sample_count;
    s.Format = format;
    s.Rate = sample_rate;
    s.Stereo = stereo;
    Samples.push_back(s);
    // The size is taken after the push, so the first handle is 101 and a handle's sample is at
    // index handle - 101. Freeing removes nothing, which keeps handles unique.
    return static_cast<int>(Samples.size()) + 100;
}

void StandInSoundHandler::append_sample(int handle, const void*, int size)
{
    // Only the size is noted; the stored sample does not grow.
    Calls.push_back("append " + std::to_string(handle) + " " + std::to_string(size));
}

void StandInSoundHandler::start_sample(int handle, int loops)
{
    Calls.push_back("start " + std::to_string(handle) + " " + std::to_string(loops));
}

void StandInSoundHandler::set_sample_volume(int handle, int volume)
{
    Calls.push_back("volume " + std::to_string(handle) + " " + std::to_string(volume));
}

void StandInSoundHandler::stop_sample(int handle)
{
    Calls.push_back("stop " + std::to_string(handle));
}

void StandInSoundHandler::stop_all_samples()
{
    Calls.push_back("stop all");
}

void StandInSoundHandler::free_sample(int handle)
{
    Calls.push_back("free " + std::to_string(handle));
}

void StandInSoundHandler::set_sample_playing(int handle, bool playing)
{
    Calls.push_back("playing " + std::to_string(handle) + " " + (playing ? "1" : "0"));
}

int StandInSoundHandler::get_sample_position(int)
{
    return Position;
}

} // namespace test
