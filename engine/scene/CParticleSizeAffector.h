#pragma once

#include "engine/scene/IParticleSizeAffector.h"

namespace viz
{
namespace scene
{

/*! Grows each particle from 0 to its size over the grow time and shrinks it to 0 over the
    fade time before its end; each particle's size is the target less a random percentage
    below the variation, drawn at its birth. */
class CParticleSizeAffector : public IParticleSizeAffector
{
public:
    CParticleSizeAffector(f32 targetSize = 1.0f, f32 variation = 0.0f, u32 growTime = 1000,
                          u32 fadeTime = 0);

    void affect(u32 now, SParticle* particlearray, u32 count) override;
    void setTargetSize(f32 targetSize) override { TargetSize = targetSize; }
    void setVariation(f32 variation) override { Variation = variation; }
    void setGrowForTime(f32 growTime) override { GrowForTime = growTime; }
    void setFadeForTime(f32 fadeTime) override { FadeForTime = fadeTime; }
    f32 getTargetSize() const override { return TargetSize; }
    f32 getVariation() const override { return Variation; }
    f32 getGrowForTime() const override { return GrowForTime; }
    f32 getFadeForTime() const override { return FadeForTime; }

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    using IParticleAffector::deserializeAttributes;
    s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
                              io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    f32 TargetSize;
    f32 Variation;
    f32 GrowForTime;
    f32 FadeForTime;
};

} // namespace scene
} // namespace viz
