// Decodes the input as an effect file the way the sound engine loads one.
#include "tests/fuzz/FuzzTarget.h"

#include "game/sound/SoundFile.h"
#include "tests/support/WaveBuilder.h"

// Decodes the input and, when the decoder returns 0 for success, requires the result to be a whole
// number of sample frames. Refused input is a normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SSoundData decoded;
    if (SoundFile::decodeMemory(data, size, decoded) == 0) {
        // A frame is one sample for each channel: 2 channels of 16 bits make 4 bytes.
        const size_t frameBytes =
            static_cast<size_t>(decoded.Channels) * decoded.BitsPerChannel / 8;
        // The zero test comes first, because the remainder would otherwise divide by zero.
        if (frameBytes == 0 || decoded.Bytes.size() % frameBytes != 0)
            __builtin_trap();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using test::WaveBuilder;
    const std::vector<float> mono = WaveBuilder::tone(1000, 8000, 1, 0.01, 0.5);
    const std::vector<float> stereo = WaveBuilder::tone(1000, 8000, 2, 0.01, 0.5);
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(WaveBuilder(8000, 1, 16).build(mono));
    seeds.push_back(WaveBuilder(8000, 2, 8).build(stereo));
    seeds.push_back(WaveBuilder(8000, 1, 16).bigEndian().build(mono));
    seeds.push_back(WaveBuilder(8000, 1, 24).build(mono));
    // Format tag 3 is the WAVE code for floating-point samples.
    seeds.push_back(WaveBuilder(8000, 1, 32).formatTag(3).build(mono));
    std::vector<uint8_t> cut = WaveBuilder(8000, 1, 16).build(mono);
    // The tone of 0.01 seconds at 8000 has 80 samples, 160 bytes in 16 bits, so 60 bytes end
    // before the samples do.
    cut.resize(60);
    seeds.push_back(cut);
    return seeds;
}
