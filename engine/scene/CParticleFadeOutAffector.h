#pragma once

#include "engine/scene/IParticleFadeOutAffector.h"

namespace viz
{
namespace scene
{

//! Pulls a particle's colour from its start colour to the target over its last milliseconds.
class CParticleFadeOutAffector : public IParticleFadeOutAffector
{
public:
    //! A fade-out time of 0 counts as 1.
    CParticleFadeOutAffector(const video::SColor& targetColor = video::SColor(0, 0, 0, 0),
                             u32 fadeOutTime = 1000);

    void affect(u32 now, SParticle* particlearray, u32 count) override;
    void setTargetColor(const video::SColor& targetColor) override { TargetColor = targetColor; }
    void setFadeOutTime(f32 fadeOutTime) override;
    const video::SColor& getTargetColor() const override { return TargetColor; }
    f32 getFadeOutTime() const override { return FadeOutTime; }

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    using IParticleAffector::deserializeAttributes;
    s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
                              io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    video::SColor TargetColor;
    f32 FadeOutTime;
};

} // namespace scene
} // namespace viz
