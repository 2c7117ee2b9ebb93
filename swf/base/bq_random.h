#pragma once

#include <cstdint>

namespace swfplayer
{

//! The process's one pseudo-random generator, a lag-8 complementary
//! multiply-with-carry generator with a fixed start state.
class bq_random
{
public:
    struct generator
    {
        uint32_t Q[8];
        uint32_t c;
        uint32_t i;
    };

    static generator s_generator;

    //! Advances the generator and answers the new value.
    static uint32_t next_random();
    //! Puts the generator back to its start-up state, for tests.
    static void reset();
};

} // namespace swfplayer
