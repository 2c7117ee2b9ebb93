#pragma once

#include "engine/vizTypes.h"

namespace viz
{
namespace ps
{

//! The one deterministic generator of a particle system: Park and Miller's
//! minimal standard (multiplier 48271), so that a restart replays exactly.
class PSRandom
{
public:
    static constexpr s32 DefaultSeed = 123456789;

    PSRandom() : State(DefaultSeed), Seed(DefaultSeed) {}

    //! Advances the state; a uniform value in [0, 1].
    f32 next();
    //! The state starts again from the seed.
    void reset() { State = Seed; }

    s32 State;
    s32 Seed;
};

} // namespace ps
} // namespace viz
