/*
 * Derives each particle's spin angle from its age, so no rounding error builds up between passes.
 * A random shortening of the turn time is drawn at birth and kept in the particle, which gives it
 * a period of its own.
 */
#include "engine/scene/CParticleSpinAffector.h"

#include "engine/core/vizMath.h"
#include "engine/scene/particleAffectorUtil.h"

namespace viz
{
namespace scene
{

CParticleSpinAffector::CParticleSpinAffector(u32 spinTime, f32 variation)
    : SpinTime(spinTime ? spinTime : 1000), Variation(variation)
{}

void CParticleSpinAffector::setSpinTime(f32 spinTime)
{
    // The negated test also sends NaN to 0, and 0 means no spin. 4294967040 is the largest f32
    // below 2^32, so the cast cannot overflow.
    if (!(spinTime > 0.0f))
        SpinTime = 0;
    else
        SpinTime = spinTime < 4294967040.0f ? static_cast<u32>(spinTime) : 4294967040u;
}

void CParticleSpinAffector::affect(u32 now, SParticle* particlearray, u32 count)
{
    if (!Enabled || !count)
        return;
    for (u32 i = 0; i < count; ++i) {
        SParticle& p = particlearray[i];
        if (p.startTime == now)
            p.spinVariation = randomVariation(Variation);
        p.spinAngle = 0.0f;
        // A spin time of 1000 with a variation of 25 gives a period of 750; at age 1125 the
        // remainder is 375, half a turn, so the angle is PI.
        const f64 length = static_cast<f64>(SpinTime) * (1.0 - p.spinVariation / 100.0);
        const s64 period = length < 2147483647.0 ? static_cast<s64>(length) : 2147483647;
        if (period > 0) {
            // Read as signed, so a start slightly after now gives a small negative age instead of
            // a huge one.
            const s64 age = static_cast<s32>(now - p.startTime);
            p.spinAngle =
                2.0f * core::PI * static_cast<f32>(age % period) / static_cast<f32>(period);
        }
    }
}

void CParticleSpinAffector::serializeAttributes(io::IAttributes* out,
                                                io::SAttributeReadWriteOptions*) const
{
    if (!out)
        return;
    out->addFloat("SpinTime", static_cast<f32>(SpinTime));
    out->addFloat("Variation", Variation);
}

s32 CParticleSpinAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in,
                                                 io::SAttributeReadWriteOptions*)
{
    s32 index = startIndex;
    // SpinTime must stand at startIndex with Variation right behind it, the order in which they
    // are written. The result is the index of the first attribute not read.
    if (!isAttributeAt(in, index, "SpinTime"))
        return index;
    setSpinTime(in->getAttributeAsFloat(index++));
    if (!isAttributeAt(in, index, "Variation"))
        return index;
    Variation = in->getAttributeAsFloat(index++);
    return index;
}

} // namespace scene
} // namespace viz
