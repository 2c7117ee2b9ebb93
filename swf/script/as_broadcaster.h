#pragma once

namespace swfplayer
{

class as_object;
class player;
struct fn_call;

//! The AsBroadcaster object: its "initialize" gives any object a listener
//! list with addListener, removeListener and broadcastMessage.
as_object* broadcaster_init(player* owner);

void as_broadcaster_initialize(const fn_call& fn);
void as_broadcast_addlistener(const fn_call& fn);
void as_broadcast_removelistener(const fn_call& fn);
void as_broadcast_sendmessage(const fn_call& fn);

} // namespace swfplayer
