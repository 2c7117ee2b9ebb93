#include "engine/ps/PSRandom.h"

namespace viz
{
namespace ps
{

f32 PSRandom::next()
{
    // Schrage's decomposition keeps 48271 × state within 32 bits.
    const s32 hi = State / 44488;
    const s32 lo = State % 44488;
    State = 48271 * lo - 3399 * hi;
    if (State < 0)
        State += 2147483647;
    return static_cast<f32>(static_cast<f64>(State) / 2147483647.0);
}

} // namespace ps
} // namespace viz
