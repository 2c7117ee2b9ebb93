#pragma once

#include "tools/swf/BitWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tools::swf
{

//! SOUNDINFO: how StartSound and button transitions start or stop a sound.
struct SoundInfo
{
    struct EnvelopePoint
    {
        uint32_t Position = 0;
        uint16_t Left = 0;
        uint16_t Right = 0;
    };

    bool Stop = false;
    bool NoMultiple = false;
    std::optional<uint32_t> InPoint;
    std::optional<uint32_t> OutPoint;
    std::optional<uint16_t> Loops;
    std::optional<std::vector<EnvelopePoint>> Envelope;

    void write(BitWriter& out) const;
};

//! A DefineSound (tag 14): the header fields and the data as given, which
//! for ADPCM (format 1) is the packed block itself.
struct Sound
{
    uint8_t Format = 3;
    //! 0 to 3: 5.5, 11, 22 or 44 kHz.
    uint8_t RateIndex = 0;
    bool Is16Bit = true;
    bool Stereo = false;
    uint32_t SampleCount = 0;
    std::vector<uint8_t> Data;

    //! The tag body after the sound id.
    void write(BitWriter& out) const;
};

//! One transition sound of a DefineButtonSound; sound id 0 plays nothing.
struct ButtonSound
{
    uint16_t SoundId = 0;
    SoundInfo Info;
};

//! Over-up to idle, idle to over-up, over-up to over-down, over-down to over-up.
using ButtonSounds = std::array<ButtonSound, 4>;

} // namespace tools::swf
