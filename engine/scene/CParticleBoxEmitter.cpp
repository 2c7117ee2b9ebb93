/*
 * Places new particles at random points of an axis-aligned box, and saves or restores that box
 * along with the shared emitter settings. The base class works out how many are due, calls back
 * for each position and then fills in velocity, lifetime and colour. The particles handed out live
 * in the emitter's own array, which the next emission reuses.
 */
#include "engine/scene/CParticleBoxEmitter.h"

namespace viz
{
namespace scene
{

CParticleBoxEmitter::CParticleBoxEmitter(const core::aabbox3df& box,
                                         const core::vector3df& direction,
                                         u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
                                         const video::SColor& minStartColor,
                                         const video::SColor& maxStartColor, u32 lifeTimeMin,
                                         u32 lifeTimeMax, s32 maxAngleDegrees)
    : CParticleEmitterCommon(direction, minParticlesPerSecond, maxParticlesPerSecond, minStartColor,
                             maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees),
      Box(box)
{}

s32 CParticleBoxEmitter::emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray)
{
    const core::vector3df extent = Box.getExtent();
    return emitPlaced(now, timeSinceLastCall, outArray, [this, &extent](core::vector3df& pos) {
        // With an extent of 10, a random 27 leaves remainder 7, so X becomes MinEdge.X + 7; a flat
        // side adds 0.
        pos.X = Box.MinEdge.X + randomOffset(extent.X);
        pos.Y = Box.MinEdge.Y + randomOffset(extent.Y);
        pos.Z = Box.MinEdge.Z + randomOffset(extent.Z);
    });
}

void CParticleBoxEmitter::serializeAttributes(io::IAttributes* out,
                                              io::SAttributeReadWriteOptions*) const
{
    if (!out)
        return;
    out->addVector3d("Box", Box.getExtent() * 0.5f);
    writeCommonAttributes(out);
}

s32 CParticleBoxEmitter::deserializeAttributes(s32, io::IAttributes* in,
                                               io::SAttributeReadWriteOptions*)
{
    if (!in)
        return -1;
    const core::vector3df e = in->getAttributeAsVector3d("Box");
    // A half extent of zero or less becomes 1, so (3, 0, -2) reaches 3, 1 and 1 either side of the
    // origin.
    const auto half = [](f32 v) { return v > 0.0f ? v : 1.0f; };
    Box.MinEdge.set(-half(e.X), -half(e.Y), -half(e.Z));
    Box.MaxEdge.set(half(e.X), half(e.Y), half(e.Z));
    // Settings are looked up by name, which is why the start index goes unused.
    return readCommonAttributes(in);
}

} // namespace scene
} // namespace viz
