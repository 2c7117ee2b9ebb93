#pragma once

#include "swf/base/bq_string.h"

namespace swfplayer
{

class as_object;
class as_function;
class as_property;
struct fn_call;

//! A native function of the player or of a built-in class.
typedef void (*as_c_function_ptr)(const fn_call& fn);

//! The one value type of the ActionScript runtime: undefined, a boolean, a
//! number, a string, a borrowed string, an object reference (null and
//! functions included) or a property. Values are moved as raw bytes by the
//! player's arrays, so nothing in one points into itself.
class as_value
{
public:
    // Fixed to one byte each: stores to them then alias nothing else, so the
    // interpreter's stack bounds stay in registers across value writes.
    enum type : signed char
    {
        UNDEFINED = 0,
        BOOLEAN = 1,
        NUMBER = 2,
        STRING = 3,
        STRING_REF = 4,
        OBJECT = 5,
        PROPERTY = 6
    };

    //! Member attribute bits carried by a stored value.
    enum flag : unsigned char
    {
        DONT_ENUM = 1,
        READ_ONLY = 4
    };

    as_value() : m_flags(flag(0)), m_type(UNDEFINED)
    {
        m_prop.target = nullptr;
        m_prop.property = nullptr;
    }
    as_value(bool val) : as_value()
    {
        m_type = BOOLEAN;
        m_bool = val;
    }
    as_value(int val) : as_value(static_cast<double>(val)) {}
    as_value(float val) : as_value(static_cast<double>(val)) {}
    as_value(double val) : as_value()
    {
        m_type = NUMBER;
        m_number = val;
    }
    as_value(const char* str);
    as_value(const bq_string& str);
    //! A string from zero-terminated 16-bit character codes, as UTF-8.
    as_value(const uint16_t* wide);
    as_value(const bq_string* str);
    as_value(as_object* obj);
    as_value(as_c_function_ptr func);
    as_value(const as_value& getter, const as_value& setter);
    as_value(const as_value& v) : as_value()
    {
        if (is_plain(v.m_type))
            copy_plain(v);
        else
            assign(v);
    }
    ~as_value() { drop_refs(); }

    as_value& operator=(const as_value& v)
    {
        if (is_plain(v.m_type) && m_type < OBJECT) {
            copy_plain(v);
            return *this;
        }
        return assign(v);
    }

    type get_type() const { return m_type; }
    unsigned char get_flags() const { return m_flags; }
    void set_flags(unsigned char flags) { m_flags = flag(flags); }
    bool is_undefined() const { return m_type == UNDEFINED; }
    bool is_string() const { return m_type == STRING || m_type == STRING_REF; }
    bool is_object() const { return m_type == OBJECT; }
    bool is_property() const { return m_type == PROPERTY; }

    void set_bool(bool val)
    {
        drop_refs();
        m_type = BOOLEAN;
        m_bool = val;
    }
    void set_double(double val)
    {
        drop_refs();
        m_type = NUMBER;
        m_number = val;
    }
    void set_as_object(as_object* obj);
    void set_string(const char* str);
    void set_bq_string(const bq_string& str)
    {
        if (&str != &m_text)
            text() = str;
        drop_refs();
        m_type = STRING;
    }
    void set_as_c_function(as_c_function_ptr func);
    void set_undefined()
    {
        drop_refs();
        m_type = UNDEFINED;
    }
    void set_property(const as_value& v);
    void set_property_target(as_object* target);
    void drop_refs()
    {
        if (m_type >= OBJECT)
            release_refs();
    }

    as_object* to_object() const { return m_type == OBJECT ? m_object : nullptr; }
    as_function* to_function() const;
    bool is_function() const { return to_function() != nullptr; }
    as_property* to_property() const;
    as_object* get_property_target() const;

    double to_number() const { return m_type == NUMBER ? m_number : other_to_number(); }
    bool to_bool() const
    {
        if (m_type == BOOLEAN)
            return m_bool;
        if (m_type == NUMBER)
            return m_number != 0.0;
        return other_to_bool();
    }
    const bq_string& to_bq_string() const
    {
        if (m_type == STRING)
            return m_text;
        return other_to_bq_string();
    }
    const bq_stringi& to_bq_stringi() const
    {
        if (m_type == STRING)
            return m_text;
        other_to_bq_string_i();
        return m_text;
    }
    const char* to_string() const { return to_bq_string().c_str(); }
    //! Gives the value's text to the empty string *out: a string's own text
    //! moves there, leaving the value an empty string; other types copy it.
    void take_bq_string(bq_string* out)
    {
        if (m_type == STRING)
            out->swap(text());
        else
            *out = other_to_bq_string();
    }
    const char* _typeof() const;

    //! True when a copy may be made by copying the value's bytes (and, for an
    //! object, raising its count): no property, no text outside the value,
    //! and flags that a copy keeps.
    bool copies_as_bytes() const
    {
        return m_type != PROPERTY && m_text.is_inline() && (m_type != UNDEFINED || m_flags == 0);
    }

    bool operator==(const as_value& v) const;
    bool operator!=(const as_value& v) const { return !(*this == v); }

    bool get_member(const bq_string& name, as_value* out) const;
    void get_property(const as_value& this_value, as_value* out) const;
    bool is_instance_of(const as_function* func) const;

private:
    //! Values without references or text of their own, copied as bytes.
    static bool is_plain(signed char t) { return t != STRING && t < OBJECT; }
    void copy_plain(const as_value& v)
    {
        m_flags = v.m_type == UNDEFINED ? flag(0) : v.m_flags;
        m_type = v.m_type;
        m_prop = v.m_prop;
    }
    as_value& assign(const as_value& v);
    void release_refs();
    double other_to_number() const;
    bool other_to_bool() const;
    const bq_string& other_to_bq_string() const;
    void other_to_bq_string_i() const;

    //! The text field as a plain string, so that assignments into it copy
    //! without a case-insensitive temporary.
    bq_string& text() const { return m_text; }

    //! The current value of a property: its getter's result with its target.
    as_value current_property_value() const;

    struct property_payload
    {
        as_object* target;
        as_property* property;
    };

    flag m_flags;
    type m_type;
    //! A string's characters, and the cache of every other type's text.
    mutable bq_stringi m_text;
    union
    {
        bool m_bool;
        double m_number;
        const bq_string* m_string_ref;
        as_object* m_object;
        property_payload m_prop;
    };
};

} // namespace swfplayer
