/*
 * Animates particle colour and texture placement from two optional tracks. At birth each particle
 * gets its own offset and length; at every update these are combined with its age into a time in
 * milliseconds, at which the tracks are sampled into the particle's Color and TextureMatrix. With
 * neither track set, both passes return early and leave the particles untouched. The settings are
 * reached by name through the context's parameter registry.
 */
#pragma once

#include <cmath>
#include <cstring>

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/IAnimationTrackEx.h"
#include "engine/collada/SAnimation.h"
#include "engine/ps/IParticleContext.h"
#include "engine/ps/PSUtil.h"

namespace viz
{
namespace ps
{

/*! Colours and texture transforms of particles from their material's animation records,
    each particle playing them from its own offset, over its own length or its age. */
template <class P> class PColorModel : public virtual IParticleContext<P>
{
public:
    typedef typename IParticleContext<P>::iterator iterator;

    PColorModel()
        : AnimKeyMappingType(0), AnimOffset(0.f), AnimOffsetVariation(0.f), AnimLength(0.f),
          AnimLengthVariation(0.f), AnimScaleMultiplier(1.f), AnimScaleMultiplierVariation(0.f)
    {
        // The registry keeps bare addresses, and setParameter writes through a pointer of the
        // caller's value type. A value must therefore have exactly the member's type, such as s32
        // for AnimKeyMappingType and f32 for AnimOffset.
        this->registerPParameter(TextureTransformTrack, "TextureTransformTrack");
        this->registerPParameter(DiffuseColorTrack, "DiffuseColorTrack");
        this->registerPParameter(AnimKeyMappingType, "AnimKeyMappingType");
        this->registerPParameter(AnimOffset, "AnimOffset");
        this->registerPParameter(AnimOffsetVariation, "AnimOffsetVariation");
        this->registerPParameter(AnimLength, "AnimLength");
        this->registerPParameter(AnimLengthVariation, "AnimLengthVariation");
        this->registerPParameter(AnimScaleMultiplier, "AnimScaleMultiplier");
        this->registerPParameter(AnimScaleMultiplierVariation, "AnimScaleMultiplierVariation");
    }

    bool hasTracks() const { return TextureTransformTrack || DiffuseColorTrack; }

    void initPColorModel() override {}
    // The hooks for one particle are empty; the work is done by the overloads that take a range.
    void initPColor(iterator) override {}
    void applyPColor(iterator) override {}
    void initPColor(iterator first, iterator last) override
    {
        if (!hasTracks())
            return;
        PSRandom& random = this->getPRand();
        // The variation is a share of the base value: an offset of 2 with variation 0.25 gives a
        // spread of 0.5. A base of 0 therefore never varies.
        const f32 wO = AnimOffset * AnimOffsetVariation;
        const f32 wL = AnimLength * AnimLengthVariation;
        for (iterator p = first; p != last; ++p) {
            // A zero spread takes no random draw, so turning variation on or off shifts the
            // sequence seen by the models that draw afterwards.
            const f32 o = wO == 0.f ? 0.f : centred(random, wO);
            const f32 l = wL == 0.f ? 0.f : centred(random, wL);
            p->AnimOffset = AnimOffset + o;
            p->AnimLength = AnimLength + l;
        }
    }
    void applyPColor(iterator first, iterator last) override
    {
        if (!hasTracks())
            return;
        // Looked up once per pass, since all particles share the track.
        collada::IAnimationTrackEx* colorTrack =
            DiffuseColorTrack ? collada::CColladaDatabase::getAnimationTrackEx(DiffuseColorTrack)
                              : nullptr;
        for (iterator p = first; p != last; ++p) {
            const s32 t = toMilliseconds(animationTime(*p));
            if (TextureTransformTrack)
                applyTextureTransform(*p, t);
            if (colorTrack) {
                s32 key = 0;
                colorTrack->getValue(DiffuseColorTrack, t, &p->Color, key, true);
            }
        }
    }

    //! The particle's animation time in milliseconds (not yet an integer).
    f32 animationTime(const P& p) const
    {
        f32 seconds = p.AnimOffset + p.Age;
        // Type 1 stretches the animation over the particle's life. With offset 0.5, age 1, life 4,
        // length 2 and multiplier 1, the time is 0.5 + 1 * 2 / 4 = 1 second, returned as 1000.
        if (AnimKeyMappingType == 1) {
            // A particle without a life maps no age: its offset alone.
            seconds = p.AnimOffset;
            if (p.Life != 0.f)
                seconds += (p.Age * p.AnimLength / p.Life) * AnimScaleMultiplier;
        }
        return 1000.f * seconds;
    }

    //! The record's stepped texture-transform channels at time t; channels
    //! without keys or outside the record are skipped.
    void applyTextureTransform(P& p, s32 t) const
    {
        // Two translations, an angle in radians and two scales. These defaults yield the identity,
        // and a base value of 20 bytes replaces all five at once.
        f32 v[5] = {0.f, 0.f, 0.f, 1.f, 1.f};
        if (const u8* base = TextureTransformTrack.getBaseValue(20))
            std::memcpy(v, base, sizeof v);
        const res::vector<collada::SChannel> channels = TextureTransformTrack.getChannels();
        for (s32 j = 0; j < channels.size(); ++j) {
            collada::SKeys keys;
            if (!TextureTransformTrack.getKeys(j, 4, keys) || keys.Count < 1)
                continue;
            // Finds the last key at or before t. Starting at 1 keeps hi from falling below 0, so
            // times before the second key use key 0. With keys at 0, 100 and 200 and t = 150, the
            // search ends with hi = 1.
            s32 lo = 1;
            s32 hi = keys.Count - 1;
            while (lo <= hi) {
                const s32 mid = lo + (hi - lo) / 2;
                if (t < keys.time(mid))
                    hi = mid - 1;
                else
                    lo = mid + 1;
            }
            // The low byte, 1 to 5, picks the entry of v; a channel overrides the base value for
            // its entry only.
            const s32 what = channels[j].getType() & 0xFF;
            if (what >= 1 && what <= 5)
                v[what - 1] = keys.f32At(hi);
        }
        const f32 c = std::cos(v[2]);
        const f32 s = std::sin(v[2]);
        // Two rows of three: rotation with each row scaled by its own factor, and the translation
        // in the third column.
        p.TextureMatrix[0] = v[3] * c;
        p.TextureMatrix[1] = -(s * v[3]);
        p.TextureMatrix[2] = v[0];
        p.TextureMatrix[3] = s * v[4];
        p.TextureMatrix[4] = c * v[4];
        p.TextureMatrix[5] = v[1];
    }

    //! Null records for none; not owned.
    collada::SAnimation TextureTransformTrack;
    collada::SAnimation DiffuseColorTrack;
    s32 AnimKeyMappingType;
    f32 AnimOffset;
    f32 AnimOffsetVariation;
    f32 AnimLength;
    f32 AnimLengthVariation;
    f32 AnimScaleMultiplier;
    f32 AnimScaleMultiplierVariation;
};

} // namespace ps
} // namespace viz
