#pragma once

#include <cstring>

#include "engine/res/Record.h"

namespace viz
{
namespace collada
{

class IAnimationTrackEx;

//! Channel types of an animation: which value of which target it drives.
namespace SChannelType
{
enum E_TYPE
{
    ECT_TRANSLATION = 1,
    ECT_TRANSLATION_X = 2,
    ECT_TRANSLATION_Z = 4,
    ECT_ROTATION = 5,
    ECT_ROTATION_ANGLE = 9,
    ECT_SCALE = 10,
    ECT_SCALE_Z = 13,
    ECT_MORPH_WEIGHT = 14,
    ECT_IMAGE_FILE_LIST = 15,
    ECT_LIGHT_COLOR = 16,
    ECT_VISIBILITY = 20,
    ECT_DIFFUSE = 21,
    ECT_DIFFUSE_ALPHA = 25,
    ECT_TRANSPARENCY = 26,
    ECT_PARTICLE_FIRST = 28,
    ECT_PARTICLE_DIRECTION = 33,
    ECT_PARTICLE_SPIN_AXIS = 39,
    ECT_PARTICLE_LAST = 46,
    ECT_AMBIENT = 47,
    ECT_SPECULAR = 52,
    ECT_EMISSIVE = 57,
    ECT_EMISSIVE_ALPHA = 61,
    ECT_TEXTURE_TRANSFORM = 256,
    ECT_TEXTURE_OFFSET_U = 257,
    ECT_TEXTURE_SCALE_V = 261
};
} // namespace SChannelType

//! A list of elements: a word, the signed element count, the data slot.
class SSource : public res::TRecord<12>
{
public:
    using TRecord::TRecord;
    //! A negative count reads as 0.
    s32 getCount() const
    {
        const s32 count = s32At(4);
        return count > 0 ? count : 0;
    }
    //! The data when bytes of it lie in the image, else null.
    const u8* getData(u64 bytes) const { return bytesAt(8, bytes); }
    u8* getWritableData(u64 bytes) const { return bytesAt(8, bytes); }
};

//! Interpolation and source slots. The file holds source indices; the
//! first load turns them into source offsets (0 for none).
class SSampler : public res::TRecord<20>
{
public:
    using TRecord::TRecord;
    //! 0 steps; anything else interpolates.
    s32 getInterpolation() const { return s32At(0); }
    SSource getInput() const { return recordAt<SSource>(4); }
    SSource getOutput() const { return recordAt<SSource>(8); }
};

class SChannel : public res::TRecord<16>
{
public:
    using TRecord::TRecord;
    //! The target's name; null when missing.
    const c8* getBindURI() const { return stringAt(4); }
    s32 getType() const { return s32At(8); }
    u8 getSubIndex() const { return u8At(12); }
};

//! The keys of one sampler as evaluation reads them: count times and as
//! many values of the kind's key size, both checked against the image.
struct SKeys
{
    const u8* Times = nullptr;
    const u8* Values = nullptr;
    s32 Count = 0;
    s32 Interpolation = 0;

    bool has(s32 i) const { return i >= 0 && i < Count; }
    s32 time(s32 i) const
    {
        s32 t;
        std::memcpy(&t, Times + 4 * static_cast<size_t>(i), 4);
        return t;
    }
    f32 f32At(s32 i, u32 stride = 4, u32 component = 0) const
    {
        f32 v;
        std::memcpy(&v, Values + static_cast<size_t>(i) * stride + 4 * component, 4);
        return v;
    }
    const u8* value(s32 i, u32 size) const { return Values + static_cast<size_t>(i) * size; }
};

//! One animated channel: its sources, samplers and channels, and the base
//! value of the animated quantity.
class SAnimation : public res::TRecord<36>
{
public:
    using TRecord::TRecord;
    res::vector<SSampler> getSamplers() const { return {*this, 12}; }
    res::vector<SChannel> getChannels() const { return {*this, 20}; }
    //! The channel that names the target and kind of the whole record.
    SChannel getChannel() const { return getChannels()[0]; }
    s32 getType() const { return getChannel().getType(); }
    //! The source of that index, or null outside the image.
    SSource getSource(s32 index) const
    {
        if (index < 0 || !bytesAt(8, (static_cast<u64>(index) + 1) * SSource::Size))
            return SSource();
        return SSource(Image, ImageSize, u32At(8) + static_cast<u32>(index) * SSource::Size);
    }
    //! The base value when size bytes of it lie in the image, else null.
    const u8* getBaseValue(u32 size) const { return bytesAt(32, size); }

    //! The keys of sampler i with keys of keySize bytes. False when the
    //! sampler, the channel, or the data its key count needs are missing;
    //! an empty input is no fault (no keys).
    bool getKeys(s32 i, u32 keySize, SKeys& keys) const
    {
        keys = SKeys();
        const SSampler sampler = getSamplers()[i];
        if (!sampler || getChannels().empty())
            return false;
        const SSource input = sampler.getInput();
        const SSource output = sampler.getOutput();
        if (!input || !output)
            return false;
        const s32 count = input.getCount();
        if (count == 0)
            return true;
        const u8* times = input.getData(static_cast<u64>(count) * 4);
        const u8* values = output.getData(static_cast<u64>(count) * keySize);
        if (!times || !values)
            return false;
        keys.Times = times;
        keys.Values = values;
        keys.Count = count;
        keys.Interpolation = sampler.getInterpolation();
        return true;
    }
};

class SAnimationClip : public res::TRecord<12>
{
public:
    using TRecord::TRecord;
    const c8* getName() const { return stringAt(0); }
    s32 getStart() const { return s32At(4); }
    s32 getEnd() const { return s32At(8); }
};

//! The clip library, embedded in the root record.
class SLibraryAnimationClips : public res::TRecord<8>
{
public:
    using TRecord::TRecord;
    res::vector<SAnimationClip> getClips() const { return {*this, 0}; }
};

//! The texts of the events at one key time.
class SAnimationEventKey : public res::TRecord<8>
{
public:
    using TRecord::TRecord;
    s32 getCount() const
    {
        const s32 count = s32At(0);
        return count > 0 && bytesAt(4, static_cast<u64>(count) * 4) ? count : 0;
    }
    //! Text j, or null when missing.
    const c8* getText(s32 j) const
    {
        return j >= 0 && j < getCount() ? recordAt<res::Word>(4)
                                              .embeddedAt<res::TRecord<4>>(static_cast<u32>(j) * 4)
                                              .stringAt(0)
                                        : nullptr;
    }
};

//! The event keys of a file: ascending times and the texts at each.
class SAnimationEvents : public res::TRecord<20>
{
public:
    using TRecord::TRecord;
    //! The key count, 0 unless both the times and the keys are whole.
    s32 getCount() const
    {
        const s32 count = s32At(4);
        if (count <= 0 || !bytesAt(8, static_cast<u64>(count) * 4) ||
            !bytesAt(16, static_cast<u64>(count) * SAnimationEventKey::Size))
            return 0;
        return count;
    }
    s32 getTime(s32 k) const
    {
        const u8* times = bytesAt(8, static_cast<u64>(getCount()) * 4);
        return k >= 0 && k < getCount() ? static_cast<s32>(res::readU32(times + 4 * k)) : 0;
    }
    SAnimationEventKey getKey(s32 k) const
    {
        if (k < 0 || k >= getCount())
            return SAnimationEventKey();
        return SAnimationEventKey(Image, ImageSize,
                                  u32At(16) + static_cast<u32>(k) * SAnimationEventKey::Size);
    }
};

//! The frame block of an animated image: its animation starts 4 bytes in.
class SImageFrames : public res::TRecord<40>
{
public:
    using TRecord::TRecord;
    SAnimation getAnimation() const { return embeddedAt<SAnimation>(4); }
};

// The animation parts of the root record.
inline res::vector<SAnimation> getAnimations(const res::Record& root)
{
    return {root, 16};
}
//! The file's events, a null record for none.
inline SAnimationEvents getAnimationEvents(const res::Record& root)
{
    return root.recordAt<SAnimationEvents>(24);
}
inline SLibraryAnimationClips getAnimationClips(const res::Record& root)
{
    return root.embeddedAt<SLibraryAnimationClips>(28);
}
//! The frame block of an animated image record.
inline SImageFrames getImageFrames(const res::Record& image)
{
    return image.recordAt<SImageFrames>(16);
}

} // namespace collada
} // namespace viz
