/*
 * Bounces particles off a moving rectangle. For each particle, apply finds where in the step its
 * path meets the plane, checks that the point lies on the rectangle, then rewrites position and
 * velocity. The parameter block is read afresh on each call, while the transformation kept from
 * the previous call supplies the rectangle's own motion.
 */
#pragma once

#include <cmath>

#include "engine/core/CMatrix4.h"
#include "engine/ps/IParticleContext.h"
#include "engine/ps/PSUtil.h"

namespace viz
{
namespace ps
{

//! The parameters of a deflector, kept by its scene node.
struct SDeflectorBlock
{
    // Dereferenced when the deflector is constructed and at each apply, so it must be set
    // beforehand and stay valid.
    const core::CMatrix4<f32>* Transform;
    f32 Bounce;
    f32 Variation;
    f32 Chaos;
    f32 Friction;
    f32 InheritVelocity;
    f32 Width;
    f32 Length;
};

/*! A rectangle in the node's x–y plane that particles crossing it within a step bounce off,
    with friction, chaos and the rectangle's own motion. */
class PDeflector
{
public:
    typedef SDeflectorBlock Block;
    static constexpr s32 Priority = 1;

    //! Remembers the node's transformation at binding.
    explicit PDeflector(const SDeflectorBlock* block)
        : Parameters(block), Previous(*block->Transform)
    {}

    template <class P> void apply(P* first, P* last, IParticleContext<P>* context)
    {
        const SDeflectorBlock& d = *Parameters;
        const core::CMatrix4<f32>& m = *d.Transform;
        const f32 dt = context->TimeStep;
        const core::vector3d<f32> t(m[12], m[13], m[14]);
        const core::vector3d<f32> x(m[0], m[1], m[2]);
        const core::vector3d<f32> y(m[4], m[5], m[6]);
        core::vector3d<f32> n(m[8], m[9], m[10]);
        n.normalize();
        const f32 hl = y.getLength() * d.Length * 0.5f;
        const f32 hw = x.getLength() * d.Width * 0.5f;
        const f32 bv = d.Bounce * d.Variation;
        const core::vector3d<f32> t0(Previous[12], Previous[13], Previous[14]);
        const core::vector3d<f32> x0(Previous[0], Previous[1], Previous[2]);
        const core::vector3d<f32> y0(Previous[4], Previous[5], Previous[6]);
        // A rectangle without area (or without a normal) deflects nothing.
        const bool active = hl != 0.f && hw != 0.f && n.getLengthSQ() != 0.f;
        for (P* p = first; active && p != last; ++p) {
            // Distance travelled along the normal in this step; zero means the particle moves
            // parallel to the plane or not at all.
            const f32 denom = (p->Velocity * dt).dotProduct(n);
            if (denom == 0.f)
                continue;
            // Fraction of the step at which the plane is reached. From 1 above it, at velocity -4
            // along the normal and a step of 0.5, s = -1 / -2 = 0.5.
            const f32 s = (t - p->Position).dotProduct(n) / denom;
            // A particle starting exactly on the plane is not hit; the negated form also rejects
            // NaN.
            if (!(s > 0.f && s <= 1.f))
                continue;
            const core::vector3d<f32> hit = p->Position + p->Velocity * (s * dt) - t;
            const f32 u = -y.dotProduct(hit) / hl;
            const f32 w = x.dotProduct(hit) / hw;
            if (!(u >= -1.f && u <= 1.f && w >= -1.f && w <= 1.f))
                continue;

            PSRandom& random = context->getPRand();
            const f32 rb = bv == 0.f ? 0.f : centred(random, bv);
            const f32 vn = p->Velocity.dotProduct(n);
            const core::vector3d<f32> vt = p->Velocity - n * vn;
            // The normal part is reversed and scaled: -4 with bounce 0.5 leaves at 2.
            const f32 out = -vn * (d.Bounce + rb);
            const f32 k = friction(d.Friction, vt.getLength(), out, dt * (1.f - s));
            core::vector3d<f32> v = vt * k + n * out;
            if (d.Chaos > 0.f) {
                turnRandomly(v, d.Chaos, random);
                // A random turn may point the velocity behind the plane; this mirrors it back to
                // the front.
                const f32 back = v.dotProduct(n);
                if (back < 0.f)
                    v -= n * (2.f * back);
            }
            // Compares the hit point with where the same spot of the rectangle lay at the previous
            // call.
            if (d.InheritVelocity > 0.f)
                v += ((t + hit) - (t0 - y0 * (u * hl) + x0 * (w * hw))) * d.InheritVelocity;
            p->Position = t + hit + n * 0.3f;
            p->Velocity = v;
        }
        // Stored even when nothing could be deflected, so the next call measures motion from this
        // one.
        Previous = m;
    }

    //! The share of the tangential velocity kept after the bounce.
    static f32 friction(f32 friction, f32 tangential, f32 out, f32 rest)
    {
        if (friction == 0.f)
            return 1.f;
        // Returning here also keeps log(0) out of the formula below.
        if (friction == 1.f)
            return 0.f;
        // Equals (1 - friction) to the power of the remaining time: friction 0.5 over 2 seconds
        // keeps 0.25.
        const f32 decayed = static_cast<f32>(
            std::exp(static_cast<f64>(rest) * std::log(static_cast<f64>(1.f - friction))));
        if (out >= 0.07f * tangential)
            return 1.f - friction;
        if (out < 0.035f * tangential)
            return decayed;
        // Blends the two rules between the ratios 0.035 and 0.07; at 0.0525 q is 0.5, an even mix.
        // A tangential speed of 0 has already returned above, so the division is defined.
        const f32 q = (out / tangential) / 0.035f - 1.f;
        return (1.f - friction) * q + (1.f - q) * decayed;
    }

    // Not owned; it must outlive the deflector.
    const SDeflectorBlock* Parameters;
    core::CMatrix4<f32> Previous;
};

} // namespace ps
} // namespace viz
