#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "swf/movie/sound_handler.h"

namespace test
{

//! A sound handler that keeps the samples it is handed and writes one line
//! per request to Calls; handles count from 101.
class StandInSoundHandler : public swfplayer::sound_handler
{
public:
    struct Sample
    {
        std::vector<uint8_t> Data;
        int Count = 0;
        int Format = -1;
        int Rate = 0;
        bool Stereo = false;
    };

    int load_sample(const void* data, int size, int sample_count, format_type format,
                    int sample_rate, bool stereo) override;
    void append_sample(int handle, const void* data, int size) override;
    void start_sample(int handle, int loops) override;
    void set_sample_volume(int handle, int volume) override;
    void stop_sample(int handle) override;
    void stop_all_samples() override;
    void free_sample(int handle) override;
    bool is_ready() override { return Ready; }
    void set_sample_playing(int handle, bool playing) override;
    //! Answers Position whatever the handle.
    int get_sample_position(int handle) override;

    std::vector<Sample> Samples;
    std::vector<std::string> Calls;
    bool Ready = true;
    int Position = 0;
};

} // namespace test
