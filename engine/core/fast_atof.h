#pragma once

#include <cmath>

#include "engine/vizTypes.h"

namespace viz
{
namespace core
{

//! Entry k is 10 to the power -k, for the k digits of a fraction.
inline const f32 fast_atof_table[16] = {0.f,    0.1f,   0.01f,  0.001f, 0.0001f, 1e-5f,
                                        1e-6f,  1e-7f,  1e-8f,  1e-9f,  1e-10f,  1e-11f,
                                        1e-12f, 1e-13f, 1e-14f, 1e-15f};

//! Reads a decimal number at in: an optional "-", digits, and after a "." the
//! fraction digits and an optional "e" exponent. Nothing is skipped before
//! the number. Answers the position after the last character taken.
inline const char* readDecimal(const char* in, f32& out)
{
    const bool negative = (*in == '-');
    if (negative)
        ++in;

    // The integer part wraps modulo 2^32, as the number texts never need more.
    u32 integer = 0;
    while (*in >= '0' && *in <= '9') {
        integer = integer * 10u + static_cast<u32>(*in - '0');
        ++in;
    }
    f32 value = static_cast<f32>(integer);

    if (*in == '.') {
        ++in;
        // Digits past the table or past what the accumulator holds are read
        // but add nothing, so a long fraction keeps its leading digits.
        u32 fraction = 0;
        u32 digits = 0;
        bool full = false;
        while (*in >= '0' && *in <= '9') {
            const u32 d = static_cast<u32>(*in - '0');
            if (!full && digits < 15 && fraction <= (0xFFFFFFFFu - d) / 10u) {
                fraction = fraction * 10u + d;
                ++digits;
            } else {
                full = true;
            }
            ++in;
        }
        if (digits > 0)
            value += static_cast<f32>(fraction) * fast_atof_table[digits];

        if (*in == 'e') {
            ++in;
            const bool negativeExponent = (*in == '-');
            if (negativeExponent)
                ++in;
            u32 e = 0;
            while (*in >= '0' && *in <= '9') {
                e = e * 10u + static_cast<u32>(*in - '0');
                ++in;
            }
            f32 exponent = static_cast<f32>(e);
            if (negativeExponent)
                exponent = -exponent;
            value *= static_cast<f32>(std::pow(10.0, static_cast<f64>(exponent)));
        }
    }

    out = negative ? -value : value;
    return in;
}

//! The number at the start of text, as readDecimal reads it.
inline f32 fast_atof(const char* text)
{
    f32 value = 0.f;
    readDecimal(text, value);
    return value;
}

} // namespace core
} // namespace viz
