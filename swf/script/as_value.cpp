/*
 * Holds the out-of-line part of the runtime's value type: construction, copying, reference
 * counting, conversion and comparison. m_type says which union field is valid, and OBJECT and
 * PROPERTY values own counted references that must be dropped before the payload is overwritten.
 * m_text is the content of a STRING but only a cache for other types, so even const conversions
 * may write to it. Properties are resolved by running their getter, so converting or comparing one
 * can execute script code.
 */
#include "swf/script/as_value.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "swf/script/as_c_function.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_global_ctors.h"
#include "swf/script/as_object.h"
#include "swf/script/as_property.h"
#include "swf/script/fn_call.h"
#include "swf/script/standard_members.h"
#include "swf/script/string_to_number.h"

namespace swfplayer
{

as_value::as_value(const char* str) : as_value()
{
    m_type = STRING;
    text() = str;
}

as_value::as_value(const bq_string& str) : as_value()
{
    m_type = STRING;
    text() = str;
}

as_value::as_value(const uint16_t* wide) : as_value()
{
    m_type = STRING;
    bq_string::encode_utf8_from_wchar(&text(), wide);
}

// Only the pointer is kept, and copies share it, so the string must outlive them all.
as_value::as_value(const bq_string* str) : as_value()
{
    m_type = STRING_REF;
    m_string_ref = str;
}

// A null object still gives type OBJECT: this is the script's null, distinct from undefined.
as_value::as_value(as_object* obj) : as_value()
{
    m_type = OBJECT;
    m_object = obj;
    if (obj)
        obj->add_ref();
}

as_value::as_value(as_c_function_ptr func) : as_value()
{
    set_as_c_function(func);
}

// The property starts without a target; set_property_target binds one later.
as_value::as_value(const as_value& getter, const as_value& setter) : as_value()
{
    m_type = PROPERTY;
    m_prop.property = SWF_NEW as_property(getter, setter);
    m_prop.property->add_ref();
}

as_value& as_value::assign(const as_value& v)
{
    // The branches below may release this value's references before they are done with v, so
    // self-assignment has to stop here.
    if (this == &v)
        return *this;
    if (v.m_type == OBJECT && m_type < OBJECT) {
        // An object into a value that holds no reference, the common copy.
        if (v.m_object)
            v.m_object->add_ref();
        m_flags = v.m_flags;
        m_type = OBJECT;
        m_object = v.m_object;
        return *this;
    }
    m_flags = v.m_flags;
    switch (v.m_type) {
    // Undefined carries no flags after a copy, which matches copy_plain.
    case UNDEFINED:
        set_undefined();
        m_flags = flag(0);
        break;
    case BOOLEAN:
        set_bool(v.m_bool);
        break;
    case NUMBER:
        set_double(v.m_number);
        break;
    case STRING_REF: {
        // Read before drop_refs, since releasing the old object may destroy the value v refers to.
        const bq_string* ref = v.m_string_ref;
        drop_refs();
        m_type = STRING_REF;
        m_string_ref = ref;
        break;
    }
    case STRING:
        set_bq_string(v.m_text);
        break;
    case OBJECT:
        set_as_object(v.m_object);
        break;
    case PROPERTY:
        // A property bound to a target is copied as its current value. An unbound one is copied as
        // the property itself, sharing the same as_property.
        if (v.m_prop.target) {
            *this = v.current_property_value();
        } else {
            as_property* prop = v.m_prop.property;
            // The new reference is taken before the old ones are dropped, in case they were what
            // kept the property alive.
            if (prop)
                prop->add_ref();
            drop_refs();
            m_type = PROPERTY;
            m_prop.target = nullptr;
            m_prop.property = prop;
        }
        break;
    }
    return *this;
}

void as_value::set_as_object(as_object* obj)
{
    // Assigning the same object again leaves its count alone.
    if (m_type == OBJECT && m_object == obj)
        return;
    // Take the new reference first: the old object may own the new one.
    if (obj)
        obj->add_ref();
    drop_refs();
    m_type = OBJECT;
    m_object = obj;
}

void as_value::set_string(const char* str)
{
    // Copied before the references are dropped, because str may point into text owned by the
    // object being released.
    if (str)
        text() = str;
    drop_refs();
    m_type = STRING;
}

void as_value::set_as_c_function(as_c_function_ptr func)
{
    set_as_object(SWF_NEW as_c_function(nullptr, func));
}

// Writes through the property to its target; the property itself stays in this value. On a value
// of another type this does nothing.
void as_value::set_property(const as_value& v)
{
    if (m_type == PROPERTY && m_prop.property)
        m_prop.property->set(m_prop.target, v);
}

void as_value::set_property_target(as_object* target)
{
    if (m_type != PROPERTY || m_prop.target == target)
        return;
    if (target)
        target->add_ref();
    // The field is switched before the old target is released, so anything that release sets off
    // finds the new target here.
    as_object* old = m_prop.target;
    m_prop.target = target;
    if (old)
        old->drop_ref();
}

// The pointers are cleared before the counts drop, because destroying an object can lead back to
// this value and must not release it twice. m_type is left alone, so callers set the new type
// afterwards.
void as_value::release_refs()
{
    if (m_type == OBJECT) {
        as_object* obj = m_object;
        m_object = nullptr;
        if (obj)
            obj->drop_ref();
    } else if (m_type == PROPERTY) {
        as_object* target = m_prop.target;
        as_property* prop = m_prop.property;
        m_prop.target = nullptr;
        m_prop.property = nullptr;
        if (target)
            target->drop_ref();
        if (prop)
            prop->drop_ref();
    }
}

as_function* as_value::to_function() const
{
    if (m_type == OBJECT && m_object && m_object->is(AS_FUNCTION))
        return static_cast<as_function*>(m_object);
    return nullptr;
}

as_property* as_value::to_property() const
{
    return m_type == PROPERTY ? m_prop.property : nullptr;
}

as_object* as_value::get_property_target() const
{
    return m_type == PROPERTY ? m_prop.target : nullptr;
}

// Reads m_prop without a check, so the value must be a PROPERTY. Without an as_property the answer
// is undefined.
as_value as_value::current_property_value() const
{
    as_value current;
    if (m_prop.property)
        m_prop.property->get(m_prop.target, &current);
    return current;
}

double as_value::other_to_number() const
{
    switch (m_type) {
    case BOOLEAN:
        return m_bool ? 1.0 : 0.0;
    case NUMBER:
        return m_number;
    case STRING:
    case STRING_REF: {
        // Text that does not parse counts as 0, so "12" gives 12 and "abc" gives 0; only undefined
        // falls through to NaN.
        double number = 0.0;
        if (string_to_number(&number, to_string()))
            return number;
        return 0.0;
    }
    case OBJECT:
        return m_object ? m_object->to_number() : 0.0;
    case PROPERTY:
        return current_property_value().to_number();
    default:
        return NAN;
    }
}

bool as_value::other_to_bool() const
{
    switch (m_type) {
    case BOOLEAN:
        return m_bool;
    case NUMBER:
        return m_number != 0.0;
    case STRING:
    case STRING_REF:
        // Only the length counts, so "0" and "false" are both true.
        return to_bq_string().length() > 0;
    case OBJECT:
        return m_object ? m_object->to_bool() : false;
    case PROPERTY:
        return current_property_value().to_bool();
    default:
        return false;
    }
}

// Apart from a borrowed string, which is returned directly, the text is built in m_text. The
// reference is therefore good only until this value is converted again or assigned.
const bq_string& as_value::other_to_bq_string() const
{
    switch (m_type) {
    case UNDEFINED:
        text() = "undefined";
        break;
    case BOOLEAN:
        text() = m_bool ? "true" : "false";
        break;
    case NUMBER:
        if (std::isnan(m_number)) {
            text() = "NaN";
        } else if (std::fabs(m_number) < 1e14 && m_number == std::trunc(m_number) &&
                   !(m_number == 0 && std::signbit(m_number))) {
            // Whole numbers of up to 14 digits, as "%.14g" prints them, without
            // the formatter: array indices are made this way.
            char buffer[20];
            // Digits are written backwards from the end of the buffer: -120 stores 0, 2, 1 and
            // then the sign. The sign, 14 digits and the terminator take 16 of the 20 bytes.
            char* p = buffer + sizeof(buffer);
            *--p = 0;
            int64_t n = static_cast<int64_t>(m_number);
            const bool negative = n < 0;
            uint64_t u = negative ? static_cast<uint64_t>(-n) : static_cast<uint64_t>(n);
            // The test comes last so that zero still yields one digit.
            do {
                *--p = static_cast<char>('0' + u % 10);
                u /= 10;
            } while (u);
            if (negative)
                *--p = '-';
            text() = p;
        } else {
            char buffer[50];
            snprintf(buffer, sizeof(buffer), "%.14g", m_number);
            text() = buffer;
        }
        break;
    case STRING_REF:
        return *m_string_ref;
    case OBJECT:
        if (!m_object) {
            text() = "null";
        } else {
            const char* object_text = m_object->to_string();
            if (object_text)
                text() = object_text;
        }
        break;
    case PROPERTY:
        // Copied into this value's cache, because the temporary holding the getter's result dies
        // with this statement.
        text() = current_property_value().to_bq_string();
        break;
    default:
        break;
    }
    return m_text;
}

// The caller returns m_text itself, so a borrowed string has to be copied there; the other types
// are already converted into it.
void as_value::other_to_bq_string_i() const
{
    if (m_type == STRING_REF)
        text() = *m_string_ref;
    else
        other_to_bq_string();
}

const char* as_value::_typeof() const
{
    switch (m_type) {
    case BOOLEAN:
        return "boolean";
    case NUMBER:
        return "number";
    case STRING:
    case STRING_REF:
        return "string";
    case OBJECT:
        return m_object ? m_object->_typeof() : "null";
    case PROPERTY:
        return current_property_value()._typeof();
    default:
        return "undefined";
    }
}

bool as_value::operator==(const as_value& v) const
{
    // With no string involved, different types are unequal, so true and 1 do not match. A string
    // on either side skips this test and is compared by the left side's type: 5 against "5"
    // converts the text to 5 and matches.
    if (!is_string() && !v.is_string()) {
        if (m_type == PROPERTY)
            return current_property_value() == v;
        if (v.m_type != PROPERTY && m_type != v.m_type)
            return false;
    }
    switch (m_type) {
    case UNDEFINED:
        return v.m_type == UNDEFINED;
    case BOOLEAN:
        return m_bool == v.to_bool();
    case NUMBER:
        return m_number == v.to_number();
    case STRING:
    case STRING_REF:
        return strcmp(to_string(), v.to_string()) == 0;
    case OBJECT:
        return m_object == v.to_object();
    // Reached by a property on the left and a string on the right, which skipped the block above.
    default:
        return current_property_value() == v;
    }
}

// Primitive values have no members of their own and look the name up among the built-ins of their
// type. Null, undefined and properties answer false.
bool as_value::get_member(const bq_string& name, as_value* out) const
{
    switch (m_type) {
    case BOOLEAN:
        return get_builtin(BUILTIN_BOOLEAN, bq_stringi(name), out);
    case NUMBER:
        return get_builtin(BUILTIN_NUMBER, bq_stringi(name), out);
    case STRING:
    case STRING_REF:
        return get_builtin(BUILTIN_STRING, bq_stringi(name), out);
    case OBJECT:
        return m_object ? m_object->get_member(bq_stringi(name), out) : false;
    default:
        return false;
    }
}

void as_value::get_property(const as_value& this_value, as_value* out) const
{
    if (m_type != PROPERTY || !m_prop.property || !m_prop.property->get_getter())
        return;
    // The smart pointer keeps the getter alive while it runs, even if the call replaces the
    // property. The getter sees this_value, not the property's bound target.
    smart_ptr<as_function> getter = m_prop.property->get_getter();
    fn_call fn(out, this_value.to_object(), &this_value, nullptr, 0, 0);
    (*getter)(fn);
}

bool as_value::is_instance_of(const as_function* func) const
{
    as_c_function_ptr own_ctor = nullptr;
    switch (m_type) {
    case OBJECT:
        return m_object ? m_object->is_instance_of(func) : false;
    case BOOLEAN:
        own_ctor = as_global_boolean_ctor;
        break;
    case NUMBER:
        own_ctor = as_global_number_ctor;
        break;
    case STRING:
    case STRING_REF:
        own_ctor = as_global_string_ctor;
        break;
    default:
        return false;
    }
    // A primitive has no prototype chain to search here, so the constructors' native functions are
    // compared instead. The number 5 is an instance of Number and of Object, and never of a
    // function that is not native.
    if (!func || !func->is(AS_C_FUNCTION))
        return false;
    as_c_function_ptr native = static_cast<const as_c_function*>(func)->get_native();
    return native == as_global_object_ctor || native == own_ctor;
}

} // namespace swfplayer
