#pragma once

#include <cstdint>

namespace swfplayer
{

struct fn_call;

//! A number as a signed 32-bit integer: truncated toward zero, NaN giving 0
//! and numbers beyond the range the nearest limit.
int32_t to_int32(double v);
//! The same for an unsigned 32-bit integer; NaN and negatives give 0.
uint32_t to_uint32(double v);

//! The integer form of the whole-text parser (base 10, strtol): true when
//! the text was consumed to its end; the out value receives whatever prefix
//! was parsed, saturated.
bool string_to_number(int* result, const char* str);

void as_number_to_string(const fn_call& fn);
void as_number_valueof(const fn_call& fn);
void as_global_parse_float(const fn_call& fn);
void as_global_parse_int(const fn_call& fn);
void as_global_isnan(const fn_call& fn);

} // namespace swfplayer
