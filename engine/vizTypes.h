#pragma once

#include <cstdint>

namespace viz
{

typedef uint8_t u8;
typedef int8_t s8;
typedef char c8;
typedef uint16_t u16;
typedef int16_t s16;
typedef uint32_t u32;
typedef int32_t s32;
typedef uint64_t u64;
typedef int64_t s64;
typedef float f32;
typedef double f64;

// Wide characters are 32 bits wide.
static_assert(sizeof(wchar_t) == 4, "wide characters must be 32 bits");

} // namespace viz
