#pragma once

#include "swf/base/cxform.h"
#include "swf/script/as_object.h"

namespace swfplayer
{

//! Member ids of ColorTransform; COLOR_TRANSFORM_OTHER is any other name.
enum as_color_transform_member
{
    COLOR_TRANSFORM_RED_MULTIPLIER = 1,
    COLOR_TRANSFORM_GREEN_MULTIPLIER,
    COLOR_TRANSFORM_BLUE_MULTIPLIER,
    COLOR_TRANSFORM_ALPHA_MULTIPLIER,
    COLOR_TRANSFORM_RED_OFFSET,
    COLOR_TRANSFORM_GREEN_OFFSET,
    COLOR_TRANSFORM_BLUE_OFFSET,
    COLOR_TRANSFORM_ALPHA_OFFSET,
    COLOR_TRANSFORM_RGB,
    COLOR_TRANSFORM_OTHER
};

//! flash.geom.ColorTransform: the eight numbers of a colour transform read
//! and written as named members.
class as_color_transform : public as_object
{
public:
    explicit as_color_transform(player* owner) : as_object(owner) {}

    bool is(int class_id) const override
    {
        return class_id == AS_COLOR_TRANSFORM || as_object::is(class_id);
    }
    bool set_member(const bq_stringi& name, const as_value& val) override;
    bool get_member(const bq_stringi& name, as_value* val) override;

    cxform m_color_transform;
};

//! The member id of a name, in any letter case.
as_color_transform_member get_color_transform_member(const bq_stringi& name);

void as_global_color_transform_ctor(const fn_call& fn);

} // namespace swfplayer
