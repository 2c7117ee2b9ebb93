#pragma once

#include "engine/collada/SAnimation.h"

namespace viz
{
namespace collada
{

//! The stateless form of a track: one shared object per kind, which takes
//! the animation record as an argument. Values and targets are memory.
class IAnimationTrackEx
{
public:
    virtual s32 getValueSize() const = 0;
    virtual void getBlendedValue(void* values, f32* weights, s32 count, void* out) const = 0;
    virtual void applyBlendedValue(void* values, f32* weights, s32 count, void* target) const
    {
        getBlendedValue(values, weights, count, target);
    }
    virtual void getKeyBasedValue(const SAnimation& anim, s32 i, s32 j, f32 f, void* out) const = 0;
    virtual void getKeyBasedValue(const SAnimation& anim, s32 i, void* out) const = 0;
    virtual void getBlendedValue(void* /*values*/, f32* /*weights*/, s32 /*count*/, void* /*out*/,
                                 f32 /*w*/) const
    {}
    virtual void getKeyBasedValue(const SAnimation& /*anim*/, s32 /*i*/, s32 /*j*/, f32 /*f*/,
                                  void* /*out*/, f32 /*w*/) const
    {}
    virtual void getKeyBasedValue(const SAnimation& /*anim*/, s32 /*i*/, void* /*out*/,
                                  f32 /*w*/) const
    {}
    virtual void applyKeyBasedValue(const SAnimation& anim, s32 i, s32 j, f32 f, void* target) const
    {
        getKeyBasedValue(anim, i, j, f, target);
    }
    virtual void applyKeyBasedValue(const SAnimation& anim, s32 i, void* target) const
    {
        getKeyBasedValue(anim, i, target);
    }
    virtual void applyBlendedValue(void* /*values*/, f32* /*weights*/, s32 /*count*/,
                                   void* /*target*/, f32 /*w*/) const
    {}
    virtual void applyKeyBasedValue(const SAnimation& /*anim*/, s32 /*i*/, s32 /*j*/, f32 /*f*/,
                                    void* /*target*/, f32 /*w*/) const
    {}
    virtual void applyKeyBasedValue(const SAnimation& /*anim*/, s32 /*i*/, void* /*target*/,
                                    f32 /*w*/) const
    {}
    virtual void getValue(const SAnimation& anim, s32 t, void* out, bool interp) const = 0;
    virtual void applyValue(const SAnimation& anim, s32 t, void* target, bool interp) const = 0;
    virtual void getValue(const SAnimation& anim, s32 t, void* out, s32& key,
                          bool interp) const = 0;
    virtual void applyValue(const SAnimation& anim, s32 t, void* target, s32& key,
                            bool interp) const = 0;
    //! Writes a ready value into a target.
    virtual void applyValue(void* value, void* target) const = 0;
    virtual void getValue(const SAnimation& anim, s32 t, void* out, f32 w, bool interp) const = 0;
    virtual void getValue(const SAnimation& anim, s32 t, void* out, s32& key, f32 w,
                          bool interp) const = 0;
    virtual void applyValue(const SAnimation& anim, s32 t, void* target, f32 w,
                            bool interp) const = 0;
    virtual void applyValue(const SAnimation& anim, s32 t, void* target, s32& key, f32 w,
                            bool interp) const = 0;
    //! Reads the target's current value into out.
    virtual void retrieveValue(void* target, void* out) const = 0;

protected:
    // Shared instances live for the program; nobody deletes through this.
    ~IAnimationTrackEx() {}
};

} // namespace collada
} // namespace viz
