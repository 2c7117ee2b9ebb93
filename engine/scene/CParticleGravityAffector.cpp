/*
 * Rewrites each particle's velocity from its age, mixing the start velocity with the gravity
 * vector; positions are not touched. As the mix starts from startVector every time, changes made
 * to the velocity since birth are overwritten. The two settings are saved and read back by
 * position, in the same order.
 */
#include "engine/scene/CParticleGravityAffector.h"

namespace viz
{
namespace scene
{

CParticleGravityAffector::CParticleGravityAffector(const core::vector3df& gravity,
                                                   u32 timeForceLost)
    : TimeForceLost(static_cast<f32>(timeForceLost)), Gravity(gravity)
{}

void CParticleGravityAffector::affect(u32 now, SParticle* particlearray, u32 count)
{
    if (!Enabled || !count)
        return;
    // Handled apart because the inverse below would divide by zero.
    if (TimeForceLost == 0.0f) {
        for (u32 i = 0; i < count; ++i)
            particlearray[i].vector = Gravity;
        return;
    }
    const f32 inverse = 1.0f / TimeForceLost;
    for (u32 i = 0; i < count; ++i) {
        SParticle& p = particlearray[i];
        // At age 250 with TimeForceLost 1000, f is 0.25: three quarters start velocity, one
        // quarter gravity.
        const f32 f = static_cast<f32>(now - p.startTime) * inverse;
        // Past the full time the weight would exceed 1 and overshoot, so gravity alone is used.
        // The last branch is reached only with a negative TimeForceLost, as the age is unsigned.
        if (f > 1.0f)
            p.vector = Gravity;
        else if (f >= 0.0f)
            p.vector = p.startVector * (1.0f - f) + Gravity * f;
        else
            p.vector = p.startVector;
    }
}

void CParticleGravityAffector::serializeAttributes(io::IAttributes* out,
                                                   io::SAttributeReadWriteOptions*) const
{
    if (!out)
        return;
    out->addVector3d("Gravity", Gravity);
    out->addFloat("TimeForceLost", TimeForceLost);
}

s32 CParticleGravityAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in,
                                                    io::SAttributeReadWriteOptions*)
{
    s32 index = startIndex;
    if (!isAttributeAt(in, index, "Gravity"))
        return index;
    Gravity = in->getAttributeAsVector3d(index++);
    if (!isAttributeAt(in, index, "TimeForceLost"))
        return index;
    // Stored unchecked, since affect copes with zero and negative times.
    TimeForceLost = in->getAttributeAsFloat(index++);
    return index;
}

} // namespace scene
} // namespace viz
