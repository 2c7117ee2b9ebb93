#pragma once

#include <cstdlib>

#include "engine/ps/PGravity.h"

namespace viz
{
namespace ps
{

//! The parameters of a wind force, kept by its scene node.
struct SWindBlock
{
    const core::CMatrix4<f32>* Transform;
    f32 Strength;
    f32 Decay;
    f32 Turbulence;
    f32 Frequency;
    f32 Scale;
    //! 0 planar, else spherical.
    s32 Shape;
};

//! Wind: moves positions directly (velocities stay), with turbulence from
//! the C library's generator.
class PWind
{
public:
    typedef SWindBlock Block;
    static constexpr s32 Priority = 0;

    explicit PWind(const SWindBlock* block) : Parameters(block) {}

    template <class P> void apply(P* first, P* last, IParticleContext<P>* context)
    {
        const core::CMatrix4<f32>& m = *Parameters->Transform;
        const f32 dt = context->TimeStep;
        const SWindBlock& w = *Parameters;
        for (P* p = first; p != last; ++p) {
            core::vector3d<f32> dir;
            f32 f;
            SForceField::at(m, w.Shape == 0, w.Strength, w.Decay, p->Position, dir, f);
            core::vector3d<f32> a = dir * (f * dt);
            if (w.Turbulence > 0.f) {
                const f32 k = w.Turbulence * (w.Frequency * dt) / 2147483648.f;
                a.X += k * static_cast<f32>(std::rand());
                a.Y += k * static_cast<f32>(std::rand());
                a.Z += k * static_cast<f32>(std::rand());
            }
            p->Position += a * dt;
        }
    }

    const SWindBlock* Parameters;
};

} // namespace ps
} // namespace viz
