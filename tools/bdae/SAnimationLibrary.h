#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{
namespace bdae
{

// The animation part of a scene as CAnimationWriter writes it.

//! A source: its element count and data bytes (written as they are, so a
//! count that does not match the data can be written too).
struct SAnimationSource
{
    int32_t Count = 0;
    std::vector<uint8_t> Data;
};

//! A sampler: interpolation (0 steps) and source indices, -1 for none.
struct SAnimationSampler
{
    int32_t Interpolation = 1;
    int32_t Input = 0;
    int32_t Output = 1;
    int32_t InTangent = -1;
    int32_t OutTangent = -1;
};

struct SAnimationChannel
{
    std::string Target;
    int32_t Type = 1;
    uint8_t SubIndex = 0;
};

struct SAnimation
{
    std::vector<SAnimationSource> Sources;
    std::vector<SAnimationSampler> Samplers;
    std::vector<SAnimationChannel> Channels;
    //! Bytes of the base value; empty writes none.
    std::vector<uint8_t> BaseValue;
};

struct SAnimationClip
{
    std::string Name;
    int32_t Start = 0;
    int32_t End = 0;
};

//! The texts of the events at one time.
struct SAnimationEventKey
{
    int32_t Time = 0;
    std::vector<std::string> Texts;
};

//! Image Image of the scene as a list of frames: their times and files.
struct SAnimatedImage
{
    int32_t Image = 0;
    std::vector<int32_t> Times;
    std::vector<std::string> Files;
    int32_t Interpolation = 0;
};

struct SAnimationLibrary
{
    std::vector<SAnimation> Animations;
    std::vector<SAnimationClip> Clips;
    //! With HasEvents an events record is written, also without keys.
    bool HasEvents = false;
    std::vector<SAnimationEventKey> Events;
    std::vector<SAnimatedImage> AnimatedImages;
    bool SharedKeyTimes = false;
    //! Counts written instead of the lists' sizes when not -1 (malformed files).
    int32_t ClipCount = -1;
    int32_t EventCount = -1;

    //! A one-sampler animation of the target: times (ms) and their values.
    static SAnimation keyed(const std::string& target, int32_t type,
                            const std::vector<int32_t>& times, const std::vector<uint8_t>& values,
                            int32_t interpolation = 1);
    //! A morph-weight animation: the weights of target subIndex of the
    //! morph at the times (ms).
    static SAnimation morphWeights(const std::string& morph, uint8_t subIndex,
                                   const std::vector<int32_t>& times,
                                   const std::vector<float>& weights);
    //! Values as little-endian bytes (floats: CSceneWriter::floats).
    static std::vector<uint8_t> words(const std::vector<int32_t>& values);
};

} // namespace bdae
} // namespace tools
