/*
 * Converts attribute values between text and numbers, with no state held between calls. Integers
 * are parsed by hand so that they can saturate, floats go through the engine's decimal reader, and
 * one template compares narrow and wide text with the word true.
 */
#include "engine/io/AttributeText.h"

#include <cstdio>

#include "engine/core/fast_atof.h"
#include "engine/core/vizMath.h"

namespace viz
{
namespace io
{
namespace attributeText
{

namespace
{

bool isSpace(c8 c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <typename T> bool isTrue(const T* text)
{
    if (!text)
        return false;
    const char* word = "true";
    u32 i = 0;
    // A shorter text fails here at its terminating zero, before anything beyond it is read.
    for (; word[i]; ++i) {
        T c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<T>(c - 'A' + 'a');
        if (c != static_cast<T>(word[i]))
            return false;
    }
    return text[i] == 0;
}

} // namespace

s32 toInt(const c8* text)
{
    if (!text)
        return 0;
    while (isSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') {
        negative = *text == '-';
        ++text;
    }
    // Accumulate as a negative number so that the lowest value fits.
    const s64 limit = negative ? -2147483648LL : -2147483647LL;
    s64 value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 - (*text - '0');
        // 2147483648 reaches -2147483648, below the positive limit, and gives 2147483647; the
        // remaining digits are skipped so that they cannot shift the clamped value.
        if (value < limit) {
            value = limit;
            while (text[1] >= '0' && text[1] <= '9')
                ++text;
        }
    }
    return static_cast<s32>(negative ? value : -value);
}

f32 toFloat(const c8* text)
{
    if (!text)
        return 0.f;
    f32 value = 0.f;
    core::readDecimal(text, value);
    return value;
}

core::stringc fromFloat(f32 value)
{
    // The longest finite float needs 47 characters here: sign, 39 digits, point and 6 decimals.
    c8 buffer[255];
    std::snprintf(buffer, sizeof(buffer), "%0.6f", static_cast<f64>(value));
    return core::stringc(buffer);
}

core::stringc fromInt(s32 value)
{
    return core::stringc(value);
}

bool isTrueIgnoringCase(const c8* text)
{
    return isTrue(text);
}

bool isTrueIgnoringCase(const wchar_t* text)
{
    return isTrue(text);
}

s32 floatToInt(f32 value)
{
    return core::f32_to_s32(value);
}

} // namespace attributeText
} // namespace io
} // namespace viz
