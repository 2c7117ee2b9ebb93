#pragma once

#include <vector>

namespace test
{

//! Makes the sound engine open OpenAL Soft's loopback device (stereo float
//! at 44100 Hz) for as long as it lives, so tests can render what it plays.
class LoopbackAudio
{
public:
    static constexpr int Rate = 44100;

    LoopbackAudio();
    ~LoopbackAudio();
    LoopbackAudio(const LoopbackAudio&) = delete;
    LoopbackAudio& operator=(const LoopbackAudio&) = delete;

    //! Whether OpenAL offers the loopback device here.
    static bool available();

    //! Mixes the next frames (stereo, interleaved); silence while the engine
    //! has no device.
    static std::vector<float> render(int frames);

    //! Root mean square of one channel of rendered stereo frames.
    static double rms(const std::vector<float>& stereo, int channel);
    //! Upward zero crossings per second of one channel.
    static double frequency(const std::vector<float>& stereo, int channel);
};

} // namespace test
