#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/vizTypes.h"

namespace viz::core
{

//! Tolerances of the approximate comparisons.
inline constexpr f32 ROUNDING_ERROR_f32 = 0.000001f;
inline constexpr f64 ROUNDING_ERROR_f64 = 0.00000001;
inline constexpr s32 ROUNDING_ERROR_S32 = 0;

//! Single-precision constants; HALF_PI is the float 1.5707964.
inline constexpr f32 PI = 3.14159265359f;
inline constexpr f32 HALF_PI = PI / 2.0f;
inline constexpr f32 RECIPROCAL_PI = 1.0f / PI;
inline constexpr f32 DEGTORAD = PI / 180.0f;
inline constexpr f32 RADTODEG = 180.0f / PI;

inline constexpr f64 PI64 = 3.1415926535897932384626433832795028841971693993751;
inline constexpr f64 RECIPROCAL_PI64 = 1.0 / PI64;
inline constexpr f64 DEGTORAD64 = PI64 / 180.0;
inline constexpr f64 RADTODEG64 = 180.0 / PI64;

//! The default tolerance for a value type: the rounding error for floats, 0 for integers.
template <class T> constexpr T rounding_error()
{
    if constexpr (std::is_same_v<T, f32>)
        return ROUNDING_ERROR_f32;
    else if constexpr (std::is_same_v<T, f64>)
        return ROUNDING_ERROR_f64;
    else
        return T(0);
}

template <class T> constexpr const T& min_(const T& a, const T& b)
{
    return a < b ? a : b;
}

template <class T> constexpr const T& min_(const T& a, const T& b, const T& c)
{
    return min_(min_(a, b), c);
}

template <class T> constexpr const T& max_(const T& a, const T& b)
{
    return a < b ? b : a;
}

template <class T> constexpr const T& max_(const T& a, const T& b, const T& c)
{
    return max_(max_(a, b), c);
}

template <class T> constexpr T abs_(const T& a)
{
    return a < T(0) ? -a : a;
}

//! value limited to low..high; low must not exceed high.
template <class T> constexpr const T& clamp(const T& value, const T& low, const T& high)
{
    return min_(max_(value, low), high);
}

//! True when a and b differ by at most tolerance (both ends included).
inline bool equals(f32 a, f32 b, f32 tolerance = ROUNDING_ERROR_f32)
{
    return (a + tolerance >= b) && (a - tolerance <= b);
}

inline bool equals(f64 a, f64 b, f64 tolerance = ROUNDING_ERROR_f64)
{
    return (a + tolerance >= b) && (a - tolerance <= b);
}

// Integer differences are taken in 64 bits so that extreme values cannot overflow.
inline bool equals(s32 a, s32 b, s32 tolerance = ROUNDING_ERROR_S32)
{
    const s64 d = static_cast<s64>(a) - static_cast<s64>(b);
    return (d < 0 ? -d : d) <= static_cast<s64>(tolerance);
}

inline bool equals(u32 a, u32 b, u32 tolerance = 0)
{
    return (a > b ? a - b : b - a) <= tolerance;
}

inline bool iszero(f32 a, f32 tolerance = ROUNDING_ERROR_f32)
{
    return std::fabs(a) <= tolerance;
}

inline bool iszero(f64 a, f64 tolerance = ROUNDING_ERROR_f64)
{
    return std::fabs(a) <= tolerance;
}

inline bool iszero(s32 a, s32 tolerance = 0)
{
    return equals(a, 0, tolerance);
}

inline bool iszero(u32 a, u32 tolerance = 0)
{
    return a <= tolerance;
}

inline f32 reciprocal(f32 f)
{
    return 1.0f / f;
}

inline f64 reciprocal(f64 f)
{
    return 1.0 / f;
}

/*! Float to integer conversion that is defined for every input: truncation toward zero,
    values beyond the target's range give its minimum or maximum, NaN gives 0. A plain
    cast is undefined for all of those. */
template <class I, class F> inline I saturate_cast(F value)
{
    static_assert(std::is_integral_v<I> && std::is_floating_point_v<F>,
                  "saturate_cast converts a floating-point value to an integer");
    if (value != value)
        return I(0);
    // The limits are powers of two (or one less); as floats they round to the power of two,
    // so every value strictly between them truncates into range.
    constexpr I lo = std::numeric_limits<I>::min();
    constexpr I hi = std::numeric_limits<I>::max();
    if (value <= static_cast<F>(lo))
        return lo;
    if (value >= static_cast<F>(hi))
        return hi;
    return static_cast<I>(value);
}

inline s32 f32_to_s32(f32 value)
{
    return saturate_cast<s32>(value);
}

inline u32 f32_to_u32(f32 value)
{
    return saturate_cast<u32>(value);
}

inline s16 f32_to_s16(f32 value)
{
    return saturate_cast<s16>(value);
}

inline u16 f32_to_u16(f32 value)
{
    return saturate_cast<u16>(value);
}

inline u8 f32_to_u8(f32 value)
{
    return saturate_cast<u8>(value);
}

inline s32 f64_to_s32(f64 value)
{
    return saturate_cast<s32>(value);
}

inline u32 f64_to_u32(f64 value)
{
    return saturate_cast<u32>(value);
}

//! A 64-bit integer cut to the 32-bit range: sums and differences of 32-bit
//! coordinates are taken in 64 bits and saturated back.
inline s32 s64_to_s32(s64 value)
{
    if (value < std::numeric_limits<s32>::min())
        return std::numeric_limits<s32>::min();
    if (value > std::numeric_limits<s32>::max())
        return std::numeric_limits<s32>::max();
    return static_cast<s32>(value);
}

inline f32 squareroot(f32 f)
{
    return std::sqrt(f);
}

inline f64 squareroot(f64 f)
{
    return std::sqrt(f);
}

//! Integer square root, truncated; a negative input gives 0.
inline s32 squareroot(s32 i)
{
    return f64_to_s32(std::sqrt(static_cast<f64>(i)));
}

inline u32 squareroot(u32 i)
{
    return f64_to_u32(std::sqrt(static_cast<f64>(i)));
}

} // namespace viz::core
