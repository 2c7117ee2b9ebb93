/*
 * Lets the sound engine play into an OpenAL Soft loopback device, whose output is fetched as
 * samples instead of being heard. The constructor only registers the opener; the device exists
 * once the engine calls it. From then on render pulls stereo frames, which rms and frequency
 * measure by channel.
 */
#include "tests/support/LoopbackAudio.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>

#include "game/sound/SoundEngine.h"

namespace test
{

namespace
{

ALCdevice* Device = nullptr;

LPALCLOOPBACKOPENDEVICESOFT openLoopback()
{
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}

ALCdevice* openDevice()
{
    LPALCLOOPBACKOPENDEVICESOFT open = openLoopback();
    Device = open ? open(nullptr) : nullptr;
    return Device;
}

// Pairs of name and value ended by 0. Stereo floats are what render's buffer is laid out for.
const int Attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_FLOAT_SOFT,
                          ALC_FREQUENCY,
                          LoopbackAudio::Rate,
                          0};

} // namespace

LoopbackAudio::LoopbackAudio()
{
    SoundEngine_SetDeviceOpener(openDevice, Attributes);
}

LoopbackAudio::~LoopbackAudio()
{
    // The engine is torn down while its opener and device are still set; only then are both
    // forgotten.
    SoundEngine_Teardown();
    SoundEngine_SetDeviceOpener(nullptr, nullptr);
    Device = nullptr;
}

bool LoopbackAudio::available()
{
    return alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") && openLoopback();
}

std::vector<float> LoopbackAudio::render(int frames)
{
    // Two floats a frame, left and right in turn; they stay silent when no device is running.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    if (!SoundEngine_IsInitialized() || !Device)
        return out;
    auto renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(Device, "alcRenderSamplesSOFT"));
    if (renderSamples)
        renderSamples(Device, out.data(), frames);
    return out;
}

double LoopbackAudio::rms(const std::vector<float>& stereo, int channel)
{
    double sum = 0;
    size_t n = 0;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2, ++n)
        sum += static_cast<double>(stereo[i]) * stereo[i];
    return n ? std::sqrt(sum / n) : 0;
}

// Counts upward zero crossings, one per period: 220 in half a second give 440 Hz.
double LoopbackAudio::frequency(const std::vector<float>& stereo, int channel)
{
    int crossings = 0;
    for (size_t i = static_cast<size_t>(channel) + 2; i < stereo.size(); i += 2) {
        if (stereo[i - 2] <= 0 && stereo[i] > 0)
            ++crossings;
    }
    const double seconds = static_cast<double>(stereo.size() / 2) / Rate;
    return seconds > 0 ? crossings / seconds : 0;
}

} // namespace test
