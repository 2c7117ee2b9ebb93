/*
 * Implements the script array as an object whose elements are ordinary members named by the text
 * of their index. No length is stored: it is counted from the enumerable members whenever it is
 * needed, and push and pop derive their index from that count. The free functions are the
 * script-facing entry points, which check the called object and pass the work to as_array.
 */
#include "swf/script/as_array.h"

#include "swf/base/array.h"
#include "swf/base/log.h"
#include "swf/base/swf_memory.h"
#include "swf/script/action_buffer.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_number.h"
#include "swf/script/fn_call.h"
#include "swf/script/standard_members.h"

namespace swfplayer
{

namespace
{

// An array made from a length gets its members at once; a script must not
// make the player build millions of them.
const int s_max_length_form = 65536;

//! The member name of an index: the number's text.
bq_stringi index_name(int i)
{
    return bq_stringi(as_value(i).to_bq_string());
}

as_array* this_array(const fn_call& fn)
{
    // The type is tested before the cast. On a null result the callers do nothing and leave
    // fn.result as it was.
    return fn.this_ptr && fn.this_ptr->is(AS_ARRAY) ? static_cast<as_array*>(fn.this_ptr) : nullptr;
}

} // namespace

as_array::as_array(player* owner) : as_object(owner)
{
    set_ctor(as_value(as_global_array_ctor));
}

int as_array::size()
{
    return get_enumerable_count();
}

const char* as_array::to_string()
{
    // An element can lead back to this array while it is being printed. The inner call then yields
    // an empty text and leaves m_string_value alone, as the outer call is still building it.
    if (m_printing)
        return "";
    m_printing = true;
    array<bq_stringi> names;
    if (member_hash* members = get_members())
        for (member_hash::iterator it = members->begin(); it != members->end(); ++it)
            if (!(it->second.get_flags() & as_value::DONT_ENUM))
                names.push_back(it->first);

    const int n = names.size();
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (bq_string::stricmp(names[i].c_str(), names[j].c_str()) > 0) {
                const bq_stringi t = names[i];
                names[i] = names[j];
                names[j] = t;
            }

    m_string_value = "";
    member_hash* members = get_members();
    for (int i = 0; i < n; ++i) {
        as_value val;
        members->get(names[i], &val);
        m_string_value += val.to_string();
        if (i + 1 < n)
            m_string_value += ",";
    }
    m_printing = false;
    // The text belongs to this object, and the pointer holds only until the next call rebuilds it.
    return m_string_value.c_str();
}

bool as_array::get_member(const bq_stringi& name, as_value* val)
{
    // Built-in names are looked up first and so win over a member of the same name. A built-in
    // property has to be told which array it acts on, since the table entry is not tied to one.
    if (get_builtin(BUILTIN_ARRAY, name, val)) {
        if (val->is_property())
            val->set_property_target(this);
        return true;
    }
    return as_object::get_member(name, val);
}

void as_array::pop(as_value* result)
{
    // With three elements the key is "2"; with none it is "-1", which normally names no member, so
    // result stays untouched. The value must be read before the member is erased.
    const bq_stringi key = index_name(size() - 1);
    if (get_member(key, result))
        erase_member(key);
}

void as_global_array_ctor(const fn_call& fn)
{
    smart_ptr<as_array> arr(SWF_NEW as_array(fn.get_player()));
    if (fn.nargs == -1 && fn.first_arg_bottom_index == -1) {
        // The interpreter's array literal: the count, then the elements.
        as_environment* env = fn.env;
        // The count comes from the stack itself, so it is cut to the values present. A negative
        // one stores nothing. The first value popped becomes element 0.
        int count = env->get_stack_size() > 0 ? to_int32(env->pop().to_number()) : 0;
        if (count > env->get_stack_size())
            count = env->get_stack_size();
        for (int i = 0; i < count; ++i)
            arr->set_member(index_name(i), env->pop());
    } else if (fn.nargs == 1) {
        const as_value& a = fn.arg(0);
        int n = a.get_type() == as_value::NUMBER ? to_int32(a.to_number()) : 0;
        if (n > s_max_length_form) {
            log_error("error: Array(%d) is longer than %d elements; shortened\n", n,
                      s_max_length_form);
            n = s_max_length_form;
        }
        // Members are created even though they are undefined, because size() counts members. Each
        // costs one budget unit, so the array ends up shorter if the budget runs out.
        for (int i = 0; i < n && action_buffer::use_budget(1); ++i)
            arr->set_member(index_name(i), as_value());
    } else {
        for (int i = 0; i < fn.nargs; ++i)
            arr->set_member(index_name(i), fn.arg(i));
    }
    // The smart pointer keeps the array alive up to this point; without a result to take it, the
    // array is released on return.
    if (fn.result)
        fn.result->set_as_object(arr.get_ptr());
}

void as_array_tostring(const fn_call& fn)
{
    if (as_array* a = this_array(fn))
        fn.result->set_string(a->to_string());
}

void as_array_push(const fn_call& fn)
{
    as_array* a = this_array(fn);
    if (!a)
        return;
    if (fn.nargs > 0)
        a->set_member(index_name(a->size()), fn.arg(0));
    // The size is counted again after the insertion, so the script receives the new length.
    fn.result->set_double(a->size());
}

void as_array_pop(const fn_call& fn)
{
    if (as_array* a = this_array(fn))
        a->pop(fn.result);
}

void as_array_length(const fn_call& fn)
{
    if (as_array* a = this_array(fn))
        fn.result->set_double(a->size());
}

} // namespace swfplayer
