#pragma once

namespace swfplayer
{

//! Plays the samples of movies. The player produces no sound itself: it hands
//! sample data to the one handler installed in s_sound_handler and asks it to
//! start and stop them. The game installs none, so every request is dropped.
class sound_handler
{
public:
    //! SWF sound format codes, plus 7 for 16-bit samples in machine order.
    enum format_type
    {
        FORMAT_RAW = 0,
        FORMAT_ADPCM = 1,
        FORMAT_MP3 = 2,
        FORMAT_UNCOMPRESSED = 3,
        FORMAT_NELLYMOSER = 6,
        FORMAT_NATIVE16 = 7
    };

    virtual ~sound_handler() {}
    //! A new sample of the data (null for a stream sound filled later);
    //! answers its handle.
    virtual int load_sample(const void* data, int size, int sample_count, format_type format,
                            int sample_rate, bool stereo) = 0;
    virtual void append_sample(int handle, const void* data, int size) = 0;
    virtual void start_sample(int handle, int loop_count) = 0;
    virtual void set_sample_volume(int handle, int volume) = 0;
    virtual void stop_sample(int handle) = 0;
    virtual void stop_all_samples() = 0;
    virtual void free_sample(int handle) = 0;
    virtual bool is_ready() = 0;
    //! True while the timeline that owns the stream sound plays.
    virtual void set_sample_playing(int handle, bool playing) = 0;
    virtual int get_sample_position(int handle) = 0;
};

//! The installed handler; null unless an embedder (or a test) sets it.
extern sound_handler* s_sound_handler;

//! The installed handler when it is ready, else null.
sound_handler* get_sound_handler();

//! Hz of an SWF rate index 0 to 3; other indices answer 0.
int get_sample_rate(int index);

} // namespace swfplayer
