#pragma once

#include "swf/base/ref_counted.h"
#include "swf/base/smart_ptr.h"
#include "swf/script/as_function.h"

namespace swfplayer
{

class as_object;
class as_value;

//! The getter and setter behind a property value, shared by every value made
//! from one pair.
class as_property : public ref_counted
{
public:
    //! Each argument that holds no function leaves its accessor empty.
    as_property(const as_value& getter, const as_value& setter);

    //! Runs the getter with the target as this; out is untouched without one.
    void get(as_object* target, as_value* out) const;

    //! Runs the setter with the target as this and the value as its argument.
    void set(as_object* target, const as_value& val);

    as_function* get_getter() const { return m_getter.get_ptr(); }
    as_function* get_setter() const { return m_setter.get_ptr(); }

private:
    smart_ptr<as_function> m_getter;
    smart_ptr<as_function> m_setter;
};

} // namespace swfplayer
