#pragma once

namespace swfplayer
{

struct fn_call;

// The native global functions installed on every player's global object.
void as_global_trace(const fn_call& fn);
void as_global_setinterval(const fn_call& fn);
void as_global_clearinterval(const fn_call& fn);
void as_global_assetpropflags(const fn_call& fn);
void as_global_get_version(const fn_call& fn);

} // namespace swfplayer
