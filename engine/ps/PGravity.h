#pragma once

#include <cmath>

#include "engine/core/CMatrix4.h"
#include "engine/ps/IParticleContext.h"

namespace viz
{
namespace ps
{

//! The parameters of a gravity force, kept by its scene node.
struct SGravityBlock
{
    //! The node's absolute transformation: the force's place and axes.
    const core::CMatrix4<f32>* Transform;
    f32 Strength;
    f32 Decay;
    //! 0 planar (along the node's z axis), else spherical (toward the node).
    s32 Type;
};

//! The pull of a plane or a point, and its falloff with the distance.
struct SForceField
{
    //! The unit direction and strength of the field at p.
    static void at(const core::CMatrix4<f32>& m, bool planar, f32 strength, f32 decay,
                   const core::vector3d<f32>& p, core::vector3d<f32>& dir, f32& f)
    {
        const core::vector3d<f32> t(m[12], m[13], m[14]);
        f = strength;
        if (planar) {
            dir.set(m[8], m[9], m[10]);
            dir.normalize();
            if (decay > 0.f)
                f = static_cast<f32>(
                    strength * std::exp(-static_cast<f64>(decay) *
                                        std::fabs(static_cast<f64>((p - t).dotProduct(dir)))));
            return;
        }
        dir = t - p;
        const f32 dist = dir.getLength();
        if (dist != 0.f)
            dir /= dist;
        if (decay > 0.f)
            f = static_cast<f32>(strength * std::exp(-static_cast<f64>(decay) * dist));
    }
};

//! Gravity: velocities gain the field's pull times the step.
class PGravity
{
public:
    typedef SGravityBlock Block;
    static constexpr s32 Priority = 0;

    explicit PGravity(const SGravityBlock* block) : Parameters(block) {}

    template <class P> void apply(P* first, P* last, IParticleContext<P>* context)
    {
        const core::CMatrix4<f32>& m = *Parameters->Transform;
        const f32 dt = context->TimeStep;
        for (P* p = first; p != last; ++p) {
            core::vector3d<f32> dir;
            f32 f;
            SForceField::at(m, Parameters->Type == 0, Parameters->Strength, Parameters->Decay,
                            p->Position, dir, f);
            p->Velocity += dir * (f * dt);
        }
    }

    const SGravityBlock* Parameters;
};

} // namespace ps
} // namespace viz
