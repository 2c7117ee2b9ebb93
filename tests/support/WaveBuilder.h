#pragma once

#include <cstdint>
#include <vector>

namespace test
{

//! Writes WAVE files of PCM samples (given as floats in -1..1, interleaved)
//! for sound fixtures: little-endian RIFF, or big-endian RIFX.
class WaveBuilder
{
public:
    WaveBuilder(int sampleRate, int channels, int bitsPerSample)
        : SampleRate(sampleRate), Channels(channels), Bits(bitsPerSample)
    {}
    WaveBuilder& bigEndian(bool on = true)
    {
        BigEndian = on;
        return *this;
    }
    //! The format tag of the "fmt " chunk (1 PCM, 3 IEEE float with 32 bits).
    WaveBuilder& formatTag(uint16_t tag)
    {
        Tag = tag;
        return *this;
    }
    std::vector<uint8_t> build(const std::vector<float>& samples) const;

    //! A sine of the frequency, the same on every channel.
    static std::vector<float> tone(double frequency, int sampleRate, int channels, double seconds,
                                   double amplitude);

private:
    int SampleRate;
    int Channels;
    int Bits;
    bool BigEndian = false;
    uint16_t Tag = 1;
};

} // namespace test
