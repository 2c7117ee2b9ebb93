/*
 * Recolours particles near the end of their life according to the time they have left. Each result
 * is worked out from the start colour and not the current one, so it does not depend on how many
 * passes ran before. The target colour and fade time can be saved and are read back by position,
 * in the order written.
 */
#include "engine/scene/CParticleFadeOutAffector.h"

namespace viz
{
namespace scene
{

CParticleFadeOutAffector::CParticleFadeOutAffector(const video::SColor& targetColor,
                                                   u32 fadeOutTime)
    : TargetColor(targetColor), FadeOutTime(1.0f)
{
    // Goes through the setter so that a time of 0 is replaced before affect divides by it.
    setFadeOutTime(static_cast<f32>(fadeOutTime));
}

void CParticleFadeOutAffector::setFadeOutTime(f32 fadeOutTime)
{
    // The fade divides by the time; none at all fades at once.
    FadeOutTime = fadeOutTime != 0.0f ? fadeOutTime : 1.0f;
}

void CParticleFadeOutAffector::affect(u32 now, SParticle* particlearray, u32 count)
{
    if (!Enabled || !count)
        return;
    for (u32 i = 0; i < count; ++i) {
        SParticle& p = particlearray[i];
        const f32 remaining = static_cast<f32>(p.endTime - now);
        // Particles with the full fade time or more left keep the colour they have.
        if (!(remaining < FadeOutTime))
            continue;
        // With a fade time of 1000 and 250 milliseconds left, keep is 0.25.
        f32 keep = remaining / FadeOutTime;
        keep = keep < 0.0f ? 0.0f : (keep > 1.0f ? 1.0f : keep);
        p.color = pullColor(p.startColor, TargetColor, keep);
    }
}

void CParticleFadeOutAffector::serializeAttributes(io::IAttributes* out,
                                                   io::SAttributeReadWriteOptions*) const
{
    if (!out)
        return;
    out->addColor("TargetColor", TargetColor);
    out->addFloat("FadeOutTime", FadeOutTime);
}

s32 CParticleFadeOutAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in,
                                                    io::SAttributeReadWriteOptions*)
{
    s32 index = startIndex;
    // A name that does not match stops the reading: settings not yet reached keep their values,
    // and the index returned is that of the mismatch.
    if (!isAttributeAt(in, index, "TargetColor"))
        return index;
    TargetColor = in->getAttributeAsColor(index++);
    if (!isAttributeAt(in, index, "FadeOutTime"))
        return index;
    setFadeOutTime(in->getAttributeAsFloat(index++));
    return index;
}

} // namespace scene
} // namespace viz
