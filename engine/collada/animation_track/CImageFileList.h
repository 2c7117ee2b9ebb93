#pragma once

#include "engine/collada/CAnimationTrack.h"

namespace viz
{
namespace video
{
class ITexture;
}

namespace collada
{

class CResFile;

namespace animation_track
{

//! The frames of an animated image: each key is the texture of a frame,
//! found at load and kept beside the file's image. Values are texture
//! pointers; the target is an image's current-texture member. There is no
//! interpolation and no stateless twin.
class CImageFileList : public CAnimationTrack
{
public:
    //! image: the index of the animated image in the file's image library.
    CImageFileList(const SAnimation& anim, const CResFile* file, s32 image);

    using CAnimationTrack::applyBlendedValue;
    using CAnimationTrack::applyKeyBasedValue;
    using CAnimationTrack::getBlendedValue;
    using CAnimationTrack::getKeyBasedValue;
    using CAnimationTrack::getValue;

    s32 getValueSize() const override { return sizeof(video::ITexture*); }
    void getBlendedValue(void*, f32*, s32, void*) override {}
    void getKeyBasedValue(s32 i, s32 j, f32 f, void* out) override;
    void getKeyBasedValue(s32 i, void* out) override;
    IAnimationTrackEx* getAnimationTrackEx() const override { return nullptr; }

    //! The frame at t taken modulo the cycle (a cycle of 0 does not wrap),
    //! always the key at or before it. The key reference is not written.
    void getValue(s32 t, void* out);
    void getValue(s32 t, void* out, s32& key);

    //! The last key time.
    s32 getCycleLength() const { return CycleLength; }

private:
    const CResFile* File;
    s32 Image;
    s32 CycleLength;
};

} // namespace animation_track
} // namespace collada
} // namespace viz
