/*
 * Gives newborn particles a velocity and later advances positions by it. Birth draws from the
 * system's one random generator, first for the speed and then for the direction, so the order of
 * draws is part of what a replay reproduces. Later steps read just the velocity and the context's
 * TimeStep, which lets forces change the velocity in between.
 */
#pragma once

#include "engine/ps/IParticleContext.h"
#include "engine/ps/PDomain.h"
#include "engine/ps/PSUtil.h"

namespace viz
{
namespace ps
{

/*! Velocities at birth, from "Direction" (in world axes) turned at random by
    "DirectionVariation", or from a random direction when "Direction" is zero; then moves
    particles by their velocities. */
template <class P> class PMotionModel : public virtual IParticleContext<P>
{
public:
    typedef typename IParticleContext<P>::iterator iterator;

    PMotionModel()
        : Direction(0.f, 0.f, 0.f), DirectionVariation(0.f), Speed(0.f), SpeedVariation(0.f)
    {
        this->registerPParameter(Direction, "Direction");
        this->registerPParameter(DirectionVariation, "DirectionVariation");
        this->registerPParameter(Speed, "Speed");
        this->registerPParameter(SpeedVariation, "SpeedVariation");
    }

    static bool isZero(f32 v) { return v >= -1e-6f && v <= 1e-6f; }

    void initPMotionModel() override {}
    void initPMotion(iterator p) override
    {
        PSRandom& random = this->getPRand();
        // The spread is a share of Speed. With Speed 10 and SpeedVariation 0.4 the width is 4, so
        // s lies in -2 to 2 and the final speed in 8 to 12.
        const f32 s = centred(random, Speed * SpeedVariation);
        core::vector3d<f32> d;
        if (!isZero(Direction.X) || !isZero(Direction.Y) || !isZero(Direction.Z)) {
            d = Direction;
            // Turning takes three further draws, so switching the variation on shifts the random
            // sequence for the particles that follow.
            if (DirectionVariation > 0.f)
                turnRandomly(d, DirectionVariation, random);
        } else {
            // Separate statements fix the order of the draws, since C++ leaves the order of
            // evaluating function arguments open.
            const f32 r1 = random.next();
            const f32 r2 = random.next();
            const f32 r3 = random.next();
            d = core::vector3d<f32>(r1, r2, r3) - vHalf;
        }
        // Direction's length has no effect on the speed, because it is normalized away here.
        d.normalize();
        p->Velocity = d * (Speed + s);
    }
    void initPMotion(iterator first, iterator last) override
    {
        for (iterator p = first; p != last; ++p)
            PMotionModel::initPMotion(p);
    }
    void applyPMotion(iterator p) override { p->Position += p->Velocity * this->TimeStep; }
    void applyPMotion(iterator first, iterator last) override
    {
        const f32 dt = this->TimeStep;
        for (iterator p = first; p != last; ++p)
            p->Position += p->Velocity * dt;
    }

    core::vector3d<f32> Direction;
    f32 DirectionVariation;
    f32 Speed;
    f32 SpeedVariation;
};

} // namespace ps
} // namespace viz
