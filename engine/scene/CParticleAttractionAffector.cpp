/*
 * Shifts particle positions along the line to a single point, by speed times elapsed time on each
 * pass, and leaves their velocities alone.
 */
#include "engine/scene/CParticleAttractionAffector.h"

#include "engine/scene/particleAffectorUtil.h"

namespace viz
{
namespace scene
{

CParticleAttractionAffector::CParticleAttractionAffector(const core::vector3df& point, f32 speed,
                                                         bool attract, bool affectX, bool affectY,
                                                         bool affectZ)
    : Point(point), Speed(speed), Attract(attract), AffectX(affectX), AffectY(affectY),
      AffectZ(affectZ), LastTime(0)
{}

void CParticleAttractionAffector::affect(u32 now, SParticle* particlearray, u32 count)
{
    f32 seconds = 0.0f;
    // The clock step stands first in the condition because testing Enabled or count before it
    // would skip it.
    if (!affectorStep(LastTime, now, seconds) || !Enabled || !count)
        return;
    for (u32 i = 0; i < count; ++i) {
        SParticle& p = particlearray[i];
        // Speed 10 over 0.05 seconds gives a step of 0.5; an axis switched off loses its share
        // without lengthening the others.
        core::vector3df direction = (Point - p.pos).normalize() * (Speed * seconds);
        if (!Attract)
            direction = -direction;
        if (AffectX)
            p.pos.X += direction.X;
        if (AffectY)
            p.pos.Y += direction.Y;
        if (AffectZ)
            p.pos.Z += direction.Z;
    }
}

} // namespace scene
} // namespace viz
