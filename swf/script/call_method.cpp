/*
 * Runs script functions from native code and hands back their result as a value or as text. The
 * array, pointer and format forms put their arguments on the environment's stack with the first
 * one on top, then meet in call_named, which looks the function up, calls it through the as_value
 * form and drops the arguments. Since the first argument sits at the top index, fn_call::arg finds
 * argument n just n slots below it.
 */
#include "swf/script/call_method.h"

#include <cstdint>

#include "swf/base/log.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_function.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

as_value call_method(const as_value& method, as_environment* env, const as_value& this_value,
                     int nargs, int first_arg_bottom_index)
{
    as_value result;
    // The smart pointer holds the function during the call, even if the script meanwhile replaces
    // the variable it came from.
    smart_ptr<as_function> func = method.to_function();
    if (func)
        (*func)(fn_call(&result, this_value.to_object(), &this_value, env, nargs,
                        first_arg_bottom_index));
    return result;
}

namespace
{

//! Looks the name up as GetVariable would and calls it with the nargs
//! values on top of the stack, then drops them.
bq_string call_named(as_environment* env, as_object* obj, const char* method_name, int nargs)
{
    const array<with_stack_entry> empty_with_stack;
    const as_value method = env->get_variable(method_name, empty_with_stack);
    const as_value this_value(obj);
    as_value result;
    // Without a function the result stays undefined, but the arguments are still dropped below.
    if (method.is_function())
        result = call_method(method, env, this_value, nargs, env->get_top_index());
    // The count is capped at what the stack still holds: with nargs 3 and two values left, two are
    // dropped.
    env->drop(nargs > env->get_stack_size() ? env->get_stack_size() : nargs);
    return result.to_bq_string();
}

} // namespace

bq_string call_method(as_environment* env, as_object* obj, const char* method_name,
                      const array<as_value>& args, int nargs)
{
    if (nargs > args.size())
        nargs = args.size();
    // An empty array has no element 0 to point at, so null is passed instead.
    return call_method(env, obj, method_name, nargs > 0 ? &args[0] : nullptr, nargs);
}

bq_string call_method(as_environment* env, as_object* obj, const char* method_name,
                      const as_value* args, int nargs)
{
    if (!args || nargs < 0)
        nargs = 0;
    const int size = env->get_stack_size();
    const auto at = [](const as_value* v) { return reinterpret_cast<uintptr_t>(v); };
    // Tests whether the argument range overlaps the used stack slots. The addresses are compared
    // as integers because ordering pointers into different arrays has no specified result.
    if (nargs > 0 && size > 0 && at(args + nargs) > at(&env->bottom(0)) &&
        at(args) <= at(&env->bottom(size - 1))) {
        // Values on the stack itself would move as it grows: copied first.
        array<as_value> copies;
        for (int i = 0; i < nargs; ++i)
            copies.push_back(args[i]);
        return call_method(env, obj, method_name, copies, nargs);
    }
    // Last to first: a, b, c are pushed as c, b, a, which leaves a on top.
    for (int i = nargs - 1; i >= 0; --i)
        env->push(args[i]);
    return call_named(env, obj, method_name, nargs);
}

const char* call_method_parsed(as_environment* env, as_object* obj, const char* method_name,
                               const char* method_arg_fmt, va_list args)
{
    const int first = env->get_stack_size();
    for (const char* p = method_arg_fmt; *p; ++p) {
        const char c = *p;
        if (c == '%') {
            const char kind = *++p;
            if (kind == 'd') {
                env->push(as_value(va_arg(args, int)));
            } else if (kind == 'f') {
                env->push(as_value(va_arg(args, double)));
            } else if (kind == 's') {
                env->push(as_value(va_arg(args, const char*)));
            } else if (kind == 'l') {
                const char wide = *++p;
                if (wide == 's') {
                    bq_string text;
                    for (const wchar_t* w = va_arg(args, const wchar_t*); *w; ++w)
                        text.append_wide_char(static_cast<uint16_t>(*w));
                    env->push(as_value(text));
                } else {
                    log_error("call_method_parsed('%s','%s') -- invalid fmt '%%l%c'\n", method_name,
                              method_arg_fmt, wide);
                    // The format ended inside a specifier; going on would step p past the
                    // terminator.
                    if (!wide)
                        break;
                }
            } else {
                log_error("call_method_parsed('%s','%s') -- invalid fmt '%%%c'\n", method_name,
                          method_arg_fmt, kind);
                if (!kind)
                    break;
            }
        } else if (c != ' ' && c != '\t' && c != ',') {
            log_error("call_method_parsed('%s','%s') -- invalid char '%c'\n", method_name,
                      method_arg_fmt, c);
        }
    }

    // The values lie in format order; the first argument goes on top.
    const int count = env->get_stack_size() - first;
    // va_arg yields the values only in format order, so they are reversed afterwards. With three
    // values the outer two swap and the middle one stays.
    for (int i = 0; i < count / 2; ++i) {
        const as_value low = env->bottom(first + i);
        env->bottom(first + i) = env->bottom(first + count - 1 - i);
        env->bottom(first + count - 1 - i) = low;
    }

    static bq_string s_result;
    s_result = call_named(env, obj, method_name, count);
    return s_result.c_str();
}

} // namespace swfplayer
