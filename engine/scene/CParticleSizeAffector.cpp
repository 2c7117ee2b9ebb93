/*
 * Sets particle sizes from age and remaining life. The random reduction is drawn at birth and kept
 * in the particle, so affect can work out the size afresh on each pass without drift. Writing and
 * reading attributes share one fixed order.
 */
#include "engine/scene/CParticleSizeAffector.h"

#include "engine/scene/particleAffectorUtil.h"

namespace viz
{
namespace scene
{

CParticleSizeAffector::CParticleSizeAffector(f32 targetSize, f32 variation, u32 growTime,
                                             u32 fadeTime)
    : TargetSize(targetSize), Variation(variation), GrowForTime(static_cast<f32>(growTime)),
      FadeForTime(static_cast<f32>(fadeTime))
{}

void CParticleSizeAffector::affect(u32 now, SParticle* particlearray, u32 count)
{
    if (!Enabled || !count)
        return;
    for (u32 i = 0; i < count; ++i) {
        SParticle& p = particlearray[i];
        // Drawn in the pass whose time equals the start time; drawing again later would make the
        // size flicker.
        if (p.startTime == now)
            p.sizeVariation = randomVariation(Variation);
        // A target of 10 with a variation of 20 gives a base of 8; at age 250 of a grow time of
        // 1000 the size is 8 * 250 / 1000 = 2.
        const f32 base = TargetSize * (1.0f - p.sizeVariation / 100.0f);
        p.size = base;
        const f32 age = static_cast<f32>(now - p.startTime);
        // Just past the end the unsigned difference wraps to a huge value and no fade applies;
        // CParticleSystemSceneNode removes such a particle in the same pass.
        const f32 remaining = static_cast<f32>(p.endTime - now);
        if (GrowForTime > 0.0f && GrowForTime > age)
            p.size = base * age / GrowForTime;
        // Comes last, so fading wins where it overlaps with growing.
        if (FadeForTime > 0.0f && FadeForTime > remaining)
            p.size = base * remaining / FadeForTime;
    }
}

void CParticleSizeAffector::serializeAttributes(io::IAttributes* out,
                                                io::SAttributeReadWriteOptions*) const
{
    if (!out)
        return;
    out->addFloat("TargetSize", TargetSize);
    out->addFloat("Variation", Variation);
    out->addFloat("GrowForTime", GrowForTime);
    out->addFloat("FadeForTime", FadeForTime);
}

s32 CParticleSizeAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in,
                                                 io::SAttributeReadWriteOptions*)
{
    f32* const fields[] = {&TargetSize, &Variation, &GrowForTime, &FadeForTime};
    const c8* const names[] = {"TargetSize", "Variation", "GrowForTime", "FadeForTime"};
    s32 index = startIndex;
    // The first name out of order ends the reading; later fields keep their values, and the
    // returned index points at the attribute not read.
    for (u32 i = 0; i < 4 && isAttributeAt(in, index, names[i]); ++i)
        *fields[i] = in->getAttributeAsFloat(index++);
    return index;
}

} // namespace scene
} // namespace viz
