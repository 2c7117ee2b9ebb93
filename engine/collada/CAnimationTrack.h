#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/collada/SAnimation.h"

namespace viz
{
namespace collada
{

class IAnimationTrackEx;

//! A track bound to one animation record of a loaded file: it evaluates
//! the record at a time in milliseconds and writes the value into a
//! target's memory. The record belongs to the file, which must outlive the
//! track. Subclasses give a kind's key layout and arithmetic.
class CAnimationTrack : public virtual IReferenceCounted
{
public:
    //! keySize: bytes of one key in the first sampler's output. A record
    //! whose keys do not fit the image evaluates as one without keys.
    CAnimationTrack(const SAnimation& anim, u32 keySize);
    ~CAnimationTrack() override;

    const SAnimation& getAnimation() const { return Animation; }
    //! The first sampler's keys as evaluation reads them.
    const SKeys& getKeys() const { return Keys; }

    virtual s32 getValueSize() const = 0;
    virtual void getBlendedValue(void* values, f32* weights, s32 count, void* out) = 0;
    virtual void applyBlendedValue(void* values, f32* weights, s32 count, void* target)
    {
        getBlendedValue(values, weights, count, target);
    }
    virtual void getKeyBasedValue(s32 i, s32 j, f32 f, void* out) = 0;
    virtual void applyKeyBasedValue(s32 i, s32 j, f32 f, void* target)
    {
        getKeyBasedValue(i, j, f, target);
    }
    virtual void getKeyBasedValue(s32 i, void* out) = 0;
    virtual void applyKeyBasedValue(s32 i, void* target) { getKeyBasedValue(i, target); }
    virtual void getBlendedValue(void* /*values*/, f32* /*weights*/, s32 /*count*/, void* /*out*/,
                                 f32 /*w*/)
    {}
    virtual void applyBlendedValue(void* values, f32* weights, s32 count, void* target, f32 w)
    {
        getBlendedValue(values, weights, count, target, w);
    }
    virtual void getKeyBasedValue(s32 /*i*/, s32 /*j*/, f32 /*f*/, void* /*out*/, f32 /*w*/) {}
    virtual void applyKeyBasedValue(s32 /*i*/, s32 /*j*/, f32 /*f*/, void* /*target*/, f32 /*w*/) {}
    virtual void getKeyBasedValue(s32 /*i*/, void* /*out*/, f32 /*w*/) {}
    virtual void applyKeyBasedValue(s32 /*i*/, void* /*target*/, f32 /*w*/) {}
    //! The stateless track of the same kind, or null.
    virtual IAnimationTrackEx* getAnimationTrackEx() const = 0;

    // Evaluation at time t (ms). Forms with a key write the index of the
    // key used; a record without keys writes nothing at all.
    virtual void getValue(s32 t, void* out, bool interp);
    virtual void applyValue(s32 t, void* target, bool interp);
    virtual void getValue(s32 t, void* out, s32& key, bool interp);
    virtual void applyValue(s32 t, void* target, s32& key, bool interp);
    virtual void getValue(s32 t, void* out, f32 w, bool interp);
    virtual void applyValue(s32 t, void* target, f32 w, bool interp);
    virtual void getValue(s32 t, void* out, s32& key, f32 w, bool interp);
    virtual void applyValue(s32 t, void* target, s32& key, f32 w, bool interp);

    //! The last key at or before t, 0 before the first key, -1 without keys.
    static s32 findKey(const SKeys& keys, s32 t);
    //! Where t lies between keys i and i + 1, clamped to 0..1; 0 for keys
    //! of one time.
    static f32 getFactor(const SKeys& keys, s32 i, s32 t);
    //! Chooses between one key and two: one(i) or two(i, i + 1, f); the key
    //! used, or -1 (nothing called) without keys.
    template <class One, class Two>
    static s32 evaluate(const SKeys& keys, s32 t, bool interp, One one, Two two)
    {
        const s32 i = findKey(keys, t);
        if (i < 0)
            return -1;
        if (t == keys.time(i) || i == keys.Count - 1 || !interp || keys.Interpolation == 0)
            one(i);
        else
            two(i, i + 1, getFactor(keys, i, t));
        return i;
    }

    //! Writes the key used into a key slot, when there is one and a key was used.
    static void storeKey(s32* key, s32 used)
    {
        if (key && used >= 0)
            *key = used;
    }

protected:
    SAnimation Animation;
    SKeys Keys;

private:
    // The value forms, with or without a key slot.
    void getValueAt(s32 t, void* out, s32* key, bool interp);
    void applyValueAt(s32 t, void* target, s32* key, bool interp);
    void getValueAt(s32 t, void* out, s32* key, f32 w, bool interp);
    void applyValueAt(s32 t, void* target, s32* key, f32 w, bool interp);
};

} // namespace collada
} // namespace viz
