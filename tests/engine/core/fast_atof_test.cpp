/*
 * Pins down which texts the decimal reader accepts, the value it stores through its reference
 * argument and how far it reads. The returned end pointer minus the input gives the characters
 * consumed, which is how a caller learns where the number stopped. The table of negative powers of
 * ten and the value-returning form are tested beside it.
 */
#include "engine/core/fast_atof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using viz::f32;
using viz::core::fast_atof_table;
using viz::core::readDecimal;

namespace
{

TEST(FastAtof, TableHoldsNegativePowersOfTen)
{
    // Entry 0 holds 0, not 10^0 = 1, so the loop over the powers starts at 1.
    EXPECT_EQ(fast_atof_table[0], 0.f);
    for (int k = 1; k < 16; ++k)
        EXPECT_EQ(fast_atof_table[k], static_cast<f32>(std::pow(10.0, -k))) << k;
}

TEST(FastAtof, ReadsTheEngineNumberForms)
{
    struct Case
    {
        const char* in;
        f32 value;
        size_t consumed;
    };
    // An exponent counts only after a decimal point and with a small e: "1e5" stops after one
    // character, "3.25e2" uses all six. A leading plus or space consumes nothing.
    const std::vector<Case> cases = {
        {"12abc", 12.f, 2},
        {"1e5", 1.f, 1},
        {"1.5e-3", 1.5f * static_cast<f32>(1e-3), 6},
        {"3.25e2", 325.f, 6},
        {"2.e2", 200.f, 4},
        {"1.0e", 1.f, 4},
        {"1.5E3", 1.5f, 3},
        {".5", 0.5f, 2},
        {"-2.5xyz", -2.5f, 4},
        {"0.000001", 1e-6f, 8},
        {"+1", 0.f, 0},
        {" 1", 0.f, 0},
        {"", 0.f, 0},
        // The integer part wraps modulo 2^32.
        {"4294967296", 0.f, 10},
        {"4294967297", 1.f, 10},
        // A fraction longer than the accumulator keeps its leading digits.
        {"0.12345678901234567890", 0.1234567890f, 22},
        {"0.0000000000000000001", 0.f, 21},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that the reader stores 0 even when it consumes nothing.
        f32 value = -1.f;
        const char* end = readDecimal(c.in, value);
        EXPECT_FLOAT_EQ(value, c.value) << c.in;
        EXPECT_EQ(static_cast<size_t>(end - c.in), c.consumed) << c.in;
    }
}

TEST(FastAtof, LoneMinusAndMinusZeroGiveNegativeZero)
{
    for (const char* in : {"-", "-0", "-.0", "-0.0e5"}) {
        f32 value = 1.f;
        const char* end = readDecimal(in, value);
        EXPECT_EQ(value, 0.f) << in;
        // -0 compares equal to 0, so the sign bit has to be tested separately.
        EXPECT_TRUE(std::signbit(value)) << in;
        EXPECT_EQ(end, in + std::strlen(in)) << in;
    }
}

TEST(FastAtof, ConvenienceFormReturnsTheValue)
{
    EXPECT_FLOAT_EQ(viz::core::fast_atof("1.4.2"), 1.4f);
    EXPECT_FLOAT_EQ(viz::core::fast_atof("-12.75"), -12.75f);
}

} // namespace
