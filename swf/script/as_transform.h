#pragma once

#include "swf/base/weak_ptr.h"
#include "swf/script/as_object.h"

namespace swfplayer
{

class character;

//! Member ids of Transform; TRANSFORM_OTHER is any other name.
enum as_transform_member
{
    TRANSFORM_COLOR_TRANSFORM = 1,
    TRANSFORM_CONCATENATED_COLOR_TRANSFORM,
    TRANSFORM_MATRIX,
    TRANSFORM_CONCATENATED_MATRIX,
    TRANSFORM_PIXEL_BOUNDS,
    TRANSFORM_OTHER
};

//! flash.geom.Transform: the colour transform of one display character.
//! Both references are ones the collector can see or that close no cycle:
//! the ColorTransform is kept as a hidden member under its own name and the
//! character, which commonly holds the Transform itself, is held weakly.
class as_transform : public as_object
{
public:
    as_transform(player* owner, character* target);

    bool is(int class_id) const override
    {
        return class_id == AS_TRANSFORM || as_object::is(class_id);
    }
    bool set_member(const bq_stringi& name, const as_value& val) override;
    bool get_member(const bq_stringi& name, as_value* val) override;

    //! The character, or null once it has died.
    character* get_target() const { return m_target.get_ptr(); }

private:
    weak_ptr<character> m_target;
};

//! The member id of a name, in any letter case.
as_transform_member get_transform_member(const bq_stringi& name);

void as_global_transform_ctor(const fn_call& fn);

} // namespace swfplayer
