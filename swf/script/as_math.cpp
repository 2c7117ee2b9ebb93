/*
 * Implements the Math functions on doubles and builds the object that exposes them. Functions that
 * wrap a one-argument library call go through the unary template; the others compute their result
 * themselves. math_init lists constants and functions in two static tables and registers each
 * entry, so the script name is chosen there and can differ from the C++ name, as abs does from
 * math_fabs.
 */
#include "swf/script/as_math.h"

#include <cmath>

#include "swf/base/bq_random.h"
#include "swf/base/swf_memory.h"
#include "swf/script/as_object.h"
#include "swf/script/builtin_helpers.h"

namespace swfplayer
{

namespace
{

// The library function is a template argument, and the double(double) parameter type is what
// selects the right overload of names such as std::fabs.
template <double (*F)(double)> void unary(const fn_call& fn)
{
    fn.result->set_double(F(number_arg(fn, 0)));
}

} // namespace

void math_fabs(const fn_call& fn)
{
    unary<std::fabs>(fn);
}
void math_acos(const fn_call& fn)
{
    unary<std::acos>(fn);
}
void math_asin(const fn_call& fn)
{
    unary<std::asin>(fn);
}
void math_atan(const fn_call& fn)
{
    unary<std::atan>(fn);
}
void math_ceil(const fn_call& fn)
{
    unary<std::ceil>(fn);
}
void math_cos(const fn_call& fn)
{
    unary<std::cos>(fn);
}
void math_exp(const fn_call& fn)
{
    unary<std::exp>(fn);
}
void math_floor(const fn_call& fn)
{
    unary<std::floor>(fn);
}
void math_log(const fn_call& fn)
{
    unary<std::log>(fn);
}
void math_sin(const fn_call& fn)
{
    unary<std::sin>(fn);
}
void math_sqrt(const fn_call& fn)
{
    unary<std::sqrt>(fn);
}
void math_tan(const fn_call& fn)
{
    unary<std::tan>(fn);
}

void math_random(const fn_call& fn)
{
    fn.result->set_double(bq_random::next_random() / 4294967295.0);
}

void math_round(const fn_call& fn)
{
    // Halves go up, towards positive infinity: 2.5 gives 3, and -2.5 gives floor(-2.0) = -2, where
    // std::round would give -3.
    fn.result->set_double(std::floor(number_arg(fn, 0) + 0.5));
}

void math_atan2(const fn_call& fn)
{
    // The first argument is y and the second is x, as in the C library: (1, 0) gives about 1.5708.
    fn.result->set_double(std::atan2(number_arg(fn, 0), number_arg(fn, 1)));
}

void math_max(const fn_call& fn)
{
    const double a = number_arg(fn, 0);
    const double b = number_arg(fn, 1);
    fn.result->set_double(a > b ? a : b);
}

void math_min(const fn_call& fn)
{
    const double a = number_arg(fn, 0);
    const double b = number_arg(fn, 1);
    fn.result->set_double(a < b ? a : b);
}

void math_pow(const fn_call& fn)
{
    fn.result->set_double(std::pow(number_arg(fn, 0), number_arg(fn, 1)));
}

as_object* math_init(player* owner)
{
    // A plain as_object is enough because the functions keep no state on their receiver and don't
    // read this_ptr.
    as_object* math = SWF_NEW as_object(owner);
    // The tables below hold 8 constants and 18 functions, so their 26 members fit in the 32 asked
    // for; raise the number when the tables outgrow it.
    reserve_members(math, 32);
    static const struct
    {
        const char* name;
        double value;
    } constants[] = {{"e", 2.718281828459045},        {"ln2", 0.6931471805599453},
                     {"log2e", 1.4426950408889634},   {"ln10", 2.302585092994046},
                     {"log10e", 0.4342944819032518},  {"pi", 3.141592653589793},
                     {"sqrt1_2", 0.7071067811865476}, {"sqrt2", 1.4142135623730951}};
    for (const auto& c : constants)
        math->builtin_member(c.name, as_value(c.value));
    static const struct
    {
        const char* name;
        as_c_function_ptr func;
    } functions[] = {{"abs", math_fabs},      {"acos", math_acos},   {"asin", math_asin},
                     {"atan", math_atan},     {"ceil", math_ceil},   {"cos", math_cos},
                     {"exp", math_exp},       {"floor", math_floor}, {"log", math_log},
                     {"random", math_random}, {"round", math_round}, {"sin", math_sin},
                     {"sqrt", math_sqrt},     {"tan", math_tan},     {"atan2", math_atan2},
                     {"max", math_max},       {"min", math_min},     {"pow", math_pow}};
    for (const auto& f : functions)
        math->builtin_member(f.name, as_value(f.func));
    return math;
}

} // namespace swfplayer
