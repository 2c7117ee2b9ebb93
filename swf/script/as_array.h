#pragma once

#include "swf/base/bq_string.h"
#include "swf/script/as_object.h"

namespace swfplayer
{

//! The ActionScript array: its elements are ordinary members named by the
//! decimal text of their index; the text last built is kept.
class as_array : public as_object
{
public:
    explicit as_array(player* owner);

    bool is(int class_id) const override { return class_id == AS_ARRAY || as_object::is(class_id); }

    //! The values of the enumerable members in case-insensitive name order,
    //! joined by commas; valid until the next call.
    const char* to_string() override;
    //! The built-in array methods first, then the members.
    bool get_member(const bq_stringi& name, as_value* val) override;

    //! The number of enumerable members.
    int size();
    //! Removes the last element into result.
    void pop(as_value* result);

private:
    bq_string m_string_value;
    bool m_printing = false; // an array that holds itself prints as empty inside
};

void as_global_array_ctor(const fn_call& fn);
void as_array_tostring(const fn_call& fn);
void as_array_push(const fn_call& fn);
void as_array_pop(const fn_call& fn);
void as_array_length(const fn_call& fn);

} // namespace swfplayer
