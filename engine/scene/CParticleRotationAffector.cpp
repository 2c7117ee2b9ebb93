/*
 * Turns particle positions about a pivot by speed times the seconds elapsed since the previous
 * pass.
 */
#include "engine/scene/CParticleRotationAffector.h"

#include "engine/scene/particleAffectorUtil.h"

namespace viz
{
namespace scene
{

CParticleRotationAffector::CParticleRotationAffector(const core::vector3df& speed,
                                                     const core::vector3df& pivotPoint)
    : PivotPoint(pivotPoint), Speed(speed), LastTime(0)
{}

void CParticleRotationAffector::affect(u32 now, SParticle* particlearray, u32 count)
{
    f32 seconds = 0.0f;
    // affectorStep comes first so that LastTime advances while the affector is off; otherwise
    // switching it on again would apply the whole pause as one turn.
    if (!affectorStep(LastTime, now, seconds) || !Enabled || !count)
        return;
    for (u32 i = 0; i < count; ++i) {
        SParticle& p = particlearray[i];
        core::vector3df c = p.pos - PivotPoint;
        // The turns build on one another, so the order X, Y, Z shapes the result. At 90 degrees
        // per second, 0.5 seconds turns by 45.
        if (Speed.X != 0.0f)
            c.rotateYZBy(Speed.X * seconds);
        if (Speed.Y != 0.0f)
            c.rotateXZBy(Speed.Y * seconds);
        if (Speed.Z != 0.0f)
            c.rotateXYBy(Speed.Z * seconds);
        p.pos = c + PivotPoint;
    }
}

} // namespace scene
} // namespace viz
