#pragma once

#include "engine/scene/IParticleAttractionAffector.h"

namespace viz
{
namespace scene
{

//! Moves particles towards a point (or away) by a speed in units per second.
class CParticleAttractionAffector : public IParticleAttractionAffector
{
public:
    CParticleAttractionAffector(const core::vector3df& point = core::vector3df(), f32 speed = 1.0f,
                                bool attract = true, bool affectX = true, bool affectY = true,
                                bool affectZ = true);

    //! The first pass only starts the clock, which runs even while disabled.
    void affect(u32 now, SParticle* particlearray, u32 count) override;
    void setPoint(const core::vector3df& point) override { Point = point; }
    void setAttract(bool attract) override { Attract = attract; }
    void setAffectX(bool affect) override { AffectX = affect; }
    void setAffectY(bool affect) override { AffectY = affect; }
    void setAffectZ(bool affect) override { AffectZ = affect; }
    const core::vector3df& getPoint() const override { return Point; }
    bool getAttract() const override { return Attract; }
    bool getAffectX() const override { return AffectX; }
    bool getAffectY() const override { return AffectY; }
    bool getAffectZ() const override { return AffectZ; }
    virtual void setSpeed(f32 speed) { Speed = speed; }
    virtual f32 getSpeed() const { return Speed; }

private:
    core::vector3df Point;
    f32 Speed;
    bool Attract;
    bool AffectX;
    bool AffectY;
    bool AffectZ;
    u32 LastTime;
};

} // namespace scene
} // namespace viz
