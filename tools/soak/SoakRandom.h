#pragma once

#include <cstdint>

namespace soak
{

//! The player's own random numbers (xoshiro256** seeded through
//! splitmix64): the same seed gives the same numbers on every machine, and
//! the C library's generator, which the game's deals use, is left alone.
class SoakRandom
{
public:
    explicit SoakRandom(uint64_t seed)
    {
        for (uint64_t& word : m_state) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    uint64_t next()
    {
        const uint64_t result = rotl(m_state[1] * 5, 7) * 9;
        const uint64_t t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = rotl(m_state[3], 45);
        return result;
    }

    //! 0 to n - 1; 0 for n 0.
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(((next() >> 32) * n) >> 32); }
    //! lo to hi, both included.
    int range(int lo, int hi)
    {
        return lo + static_cast<int>(below(static_cast<uint32_t>(hi - lo + 1)));
    }
    //! [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    float between(float lo, float hi) { return lo + static_cast<float>(unit()) * (hi - lo); }
    bool chance(double p) { return unit() < p; }

private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    uint64_t m_state[4];
};

} // namespace soak
