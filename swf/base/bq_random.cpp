/*
 * Produces numbers from one static state, so every caller draws from the same sequence and reset()
 * restarts it for all.
 */
#include "swf/base/bq_random.h"

namespace swfplayer
{

namespace
{

const bq_random::generator s_start = {{0x0ECE59F5, 0x7BE3FAAD, 0x927D4636, 0x6DC8F60B, 0x123C5E6F,
                                       0xA7CFA077, 0x2BEC5B77, 0xB0DF8DF6},
                                      362436,
                                      7};

} // namespace

bq_random::generator bq_random::s_generator = s_start;

uint32_t bq_random::next_random()
{
    generator& g = s_generator;
    // The mask wraps the index: from the starting 7, the first call uses Q[0].
    g.i = (g.i + 1) & 7;
    const uint64_t t = 716514398ull * g.Q[g.i] + g.c;
    g.c = static_cast<uint32_t>(t >> 32);
    uint32_t x = static_cast<uint32_t>(t) + g.c;
    // A sum below its addend has wrapped past 32 bits.
    if (x < g.c) {
        ++x;
        ++g.c;
    }
    g.Q[g.i] = 0xFFFFFFFEu - x;
    return g.Q[g.i];
}

void bq_random::reset()
{
    s_generator = s_start;
}

} // namespace swfplayer
