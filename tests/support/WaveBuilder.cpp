/*
 * Turns float samples into a WAVE file with one format chunk and one data chunk, and makes sine
 * tones to feed it. build sends everything through Writer, which puts numbers in the chosen byte
 * order while the four-letter chunk names keep their reading order. build changes no setting, so
 * one builder can write several files.
 */
#include "tests/support/WaveBuilder.h"

#include <cmath>
#include <cstring>

namespace test
{

namespace
{

class Writer
{
public:
    explicit Writer(bool big) : Big(big) {}
    // Copies exactly four characters, so t must have at least that many.
    void text(const char* t) { Bytes.insert(Bytes.end(), t, t + 4); }
    void value(uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i) {
            // Big-endian starts with the highest byte: 0x1234 in two bytes shifts by 8, then 0,
            // and gives 12 34; little-endian gives 34 12.
            const int shift = Big ? (bytes - 1 - i) * 8 : i * 8;
            Bytes.push_back(static_cast<uint8_t>(v >> shift));
        }
    }
    std::vector<uint8_t> Bytes;

private:
    bool Big;
};

} // namespace

std::vector<uint8_t> WaveBuilder::build(const std::vector<float>& samples) const
{
    const int sampleBytes = Bits / 8;
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * sampleBytes);
    Writer w(BigEndian);
    w.text(BigEndian ? "RIFX" : "RIFF");
    // The size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for the
    // data chunk's header make 36, plus the samples.
    w.value(36 + dataSize, 4);
    w.text("WAVE");
    w.text("fmt ");
    w.value(16, 4);
    w.value(Tag, 2);
    w.value(static_cast<uint32_t>(Channels), 2);
    w.value(static_cast<uint32_t>(SampleRate), 4);
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
    w.value(static_cast<uint32_t>(SampleRate * Channels * sampleBytes), 4);
    w.value(static_cast<uint32_t>(Channels * sampleBytes), 2);
    w.value(static_cast<uint32_t>(Bits), 2);
    w.text("data");
    w.value(dataSize, 4);
    for (float s : samples) {
        // Samples beyond -1..1 are clipped, as scaling them would overflow the sample width.
        const double clamped = s < -1 ? -1 : s > 1 ? 1 : s;
        if (Tag == 3 && Bits == 32) {
            float f = static_cast<float>(clamped);
            uint32_t u;
            // Takes the float's bit pattern, so that Writer can order its bytes like those of an
            // integer.
            std::memcpy(&u, &f, 4);
            w.value(u, 4);
        } else if (Bits == 8) {
            // 8-bit samples are unsigned around 128: -1 gives 1, 0 gives 128 and 1 gives 255.
            w.value(static_cast<uint32_t>(std::lround(clamped * 127.0) + 128), 1);
        } else {
            // The scale is the largest positive value, 32767 for 16 bits, so -1 becomes -32767.
            // Writer keeps just the low bytes of the two's complement number.
            const double scale = std::ldexp(1.0, Bits - 1) - 1;
            const int32_t v = static_cast<int32_t>(std::lround(clamped * scale));
            w.value(static_cast<uint32_t>(v), sampleBytes);
        }
    }
    return w.Bytes;
}

std::vector<float> WaveBuilder::tone(double frequency, int sampleRate, int channels, double seconds,
                                     double amplitude)
{
    // A fraction of a frame is cut off; each frame holds one sample per channel.
    const size_t frames = static_cast<size_t>(seconds * sampleRate);
    std::vector<float> samples;
    samples.reserve(frames * channels);
    const double pi = 3.14159265358979323846;
    for (size_t i = 0; i < frames; ++i) {
        const float v =
            static_cast<float>(amplitude * std::sin(2 * pi * frequency * i / sampleRate));
        for (int c = 0; c < channels; ++c)
            samples.push_back(v);
    }
    return samples;
}

} // namespace test
