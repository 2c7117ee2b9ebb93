#pragma once

#include "engine/collada/IAnimationTrackEx.h"

namespace viz
{
namespace collada
{

//! The evaluation of the stateless tracks: each call reads the record's
//! first sampler with the kind's key size and dispatches to the key-based
//! operations, as CAnimationTrack does.
class CAnimationTrackEx : public IAnimationTrackEx
{
public:
    explicit CAnimationTrackEx(u32 keySize) : KeySize(keySize) {}

    void getValue(const SAnimation& anim, s32 t, void* out, bool interp) const override;
    void applyValue(const SAnimation& anim, s32 t, void* target, bool interp) const override;
    void getValue(const SAnimation& anim, s32 t, void* out, s32& key, bool interp) const override;
    void applyValue(const SAnimation& anim, s32 t, void* target, s32& key,
                    bool interp) const override;
    //! Copies getValueSize() bytes.
    void applyValue(void* value, void* target) const override;
    void getValue(const SAnimation& anim, s32 t, void* out, f32 w, bool interp) const override;
    void getValue(const SAnimation& anim, s32 t, void* out, s32& key, f32 w,
                  bool interp) const override;
    void applyValue(const SAnimation& anim, s32 t, void* target, f32 w, bool interp) const override;
    void applyValue(const SAnimation& anim, s32 t, void* target, s32& key, f32 w,
                    bool interp) const override;
    //! Copies getValueSize() bytes.
    void retrieveValue(void* target, void* out) const override;

    u32 getKeySize() const { return KeySize; }

protected:
    ~CAnimationTrackEx() {}
    //! The record's first-sampler keys when they hold keys i and j.
    bool getKeys(const SAnimation& anim, SKeys& keys, s32 i, s32 j) const
    {
        return anim.getKeys(0, KeySize, keys) && keys.has(i) && keys.has(j);
    }
    bool getKeys(const SAnimation& anim, SKeys& keys, s32 i) const
    {
        return getKeys(anim, keys, i, i);
    }

private:
    // The value forms, with or without a key slot.
    void getValueAt(const SAnimation& anim, s32 t, void* out, s32* key, bool interp) const;
    void applyValueAt(const SAnimation& anim, s32 t, void* target, s32* key, bool interp) const;
    void getValueAt(const SAnimation& anim, s32 t, void* out, s32* key, f32 w, bool interp) const;
    void applyValueAt(const SAnimation& anim, s32 t, void* target, s32* key, f32 w,
                      bool interp) const;

    u32 KeySize;
};

} // namespace collada
} // namespace viz
