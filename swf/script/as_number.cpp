/*
 * Converts between script numbers, 32-bit integers and text. The integer casts clamp first,
 * because converting an out-of-range double to an integer is undefined in C++; number formatting
 * with a radix builds on them. The parse functions hand their text to string_to_number and turn
 * its false into NaN.
 */
#include "swf/script/as_number.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "swf/base/log.h"
#include "swf/script/as_value.h"
#include "swf/script/fn_call.h"
#include "swf/script/string_to_number.h"

namespace swfplayer
{

int32_t to_int32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(v);
}

uint32_t to_uint32(double v)
{
    if (std::isnan(v) || v <= 0)
        return 0;
    if (v >= 4294967295.0)
        return 4294967295u;
    return static_cast<uint32_t>(v);
}

bool string_to_number(int* result, const char* str)
{
    char* end;
    errno = 0;
    // With "12px" the result is 12 but the answer is false, as end stops at the p. Text without
    // digits leaves end at str and is false too.
    const long v = std::strtol(str, &end, 10);
    *result = v > 2147483647L    ? 2147483647
              : v < -2147483648L ? -2147483647 - 1
                                 : static_cast<int>(v);
    return end != str && *end == 0;
}

void as_number_to_string(const fn_call& fn)
{
    const double n = fn.this_value ? fn.this_value->to_number() : NAN;
    if (fn.nargs < 1) {
        if (std::isnan(n)) {
            fn.result->set_string("NaN");
            return;
        }
        char buffer[50];
        std::snprintf(buffer, sizeof(buffer), "%.14g", n);
        fn.result->set_string(buffer);
        return;
    }
    const int radix = to_int32(fn.arg(0).to_number());
    if (radix < 2 || radix > 36) {
        fn.result->set_string("");
        return;
    }
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Negative integers have no digits of their own; their magnitude is shown.
    uint32_t v = static_cast<uint32_t>(to_int32(n));
    // Unsigned negation keeps the lowest integer right: -2147483648 becomes 2147483648, which an
    // int can't hold.
    if (to_int32(n) < 0)
        v = 0u - v;
    char buffer[40];
    int i = sizeof(buffer) - 1;
    buffer[i] = 0;
    // Digits are written backwards from the terminator: 255 in radix 16 gives F, then F again.
    // Zero still yields one digit because the test comes last. Radix 2 needs at most 32 digits, so
    // 40 bytes suffice.
    do {
        buffer[--i] = digits[v % radix];
        v /= radix;
    } while (v > 0);
    fn.result->set_string(buffer + i);
}

void as_number_valueof(const fn_call& fn)
{}

void as_global_parse_float(const fn_call& fn)
{
    double v;
    if (fn.nargs == 1 && string_to_number(&v, fn.arg(0).to_string()))
        fn.result->set_double(v);
    else
        fn.result->set_double(NAN);
}

void as_global_parse_int(const fn_call& fn)
{
    if (fn.nargs == 2)
        log_error("parseInt: radix is not yet supported\n");
    int v;
    if (fn.nargs >= 1 && string_to_number(&v, fn.arg(0).to_string()))
        fn.result->set_double(v);
    else
        fn.result->set_double(NAN);
}

void as_global_isnan(const fn_call& fn)
{
    fn.result->set_bool(fn.nargs == 1 ? std::isnan(fn.arg(0).to_number()) : true);
}

} // namespace swfplayer
