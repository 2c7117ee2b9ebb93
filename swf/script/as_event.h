#pragma once

#include "swf/script/as_object.h"

namespace swfplayer
{

//! The object of the flash.Events package, and the base of MouseEvent.
class as_event : public as_object
{
public:
    explicit as_event(player* owner) : as_object(owner) {}

    bool is(int class_id) const override { return class_id == AS_EVENT || as_object::is(class_id); }
};

//! The Events package object with its MouseEvent member.
as_object* event_init(player* owner);

} // namespace swfplayer
