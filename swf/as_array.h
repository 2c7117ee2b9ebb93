#pragma once

#include "swf/as_object.h"

namespace swfplayer
{

//! The ActionScript array; members named 0, 1, ... are ordinary members.
class as_array : public as_object
{
public:
    explicit as_array(player* owner) : as_object(owner) {}

    bool is(int class_id) const override { return class_id == AS_ARRAY || as_object::is(class_id); }
};

} // namespace swfplayer
