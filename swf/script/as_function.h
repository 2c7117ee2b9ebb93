#pragma once

#include "swf/script/as_object.h"

namespace swfplayer
{

//! Everything callable in ActionScript, called through one operation that
//! receives the call record.
class as_function : public as_object
{
public:
    explicit as_function(player* owner) : as_object(owner) {}

    bool is(int class_id) const override
    {
        return class_id == AS_FUNCTION || as_object::is(class_id);
    }

    //! "<function 0x...>", in one buffer that the next call overwrites.
    const char* to_string() override;
    const char* _typeof() override { return "function"; }

    virtual void operator()(const fn_call& fn) = 0;
};

} // namespace swfplayer
