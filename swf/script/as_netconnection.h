#pragma once

#include "swf/script/as_object.h"

namespace swfplayer
{

//! NetConnection: answers only as far as a script needs to see that video
//! is unavailable.
class as_netconnection : public as_object
{
public:
    explicit as_netconnection(player* owner);

    bool is(int class_id) const override
    {
        return class_id == AS_NETCONNECTION || as_object::is(class_id);
    }
};

void as_global_netconnection_ctor(const fn_call& fn);
//! True only for connect(null); nothing is opened.
void as_netconnection_connect(const fn_call& fn);
//! Logs that video needs a library this player lacks; makes nothing.
void as_global_netstream_ctor(const fn_call& fn);

} // namespace swfplayer
