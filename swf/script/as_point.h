#pragma once

#include "swf/script/as_object.h"

namespace swfplayer
{

//! flash.geom.Point: a 2-D point or vector in single precision.
class as_point : public as_object
{
public:
    as_point(player* owner, float x, float y);

    bool is(int class_id) const override { return class_id == AS_POINT || as_object::is(class_id); }
    //! "x" and "y" store the coordinate; other names, "length" too, are
    //! ordinary members.
    bool set_member(const bq_stringi& name, const as_value& val) override;
    //! "x", "y" and "length" read the point; other names read members.
    bool get_member(const bq_stringi& name, as_value* val) override;

    float m_x;
    float m_y;
};

void as_global_point_ctor(const fn_call& fn);
void as_point_add(const fn_call& fn);
void as_point_subtract(const fn_call& fn);
void as_point_normalize(const fn_call& fn);

} // namespace swfplayer
