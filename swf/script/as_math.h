/*
 * Declares the factory of the Math object and its native functions, which share the one signature
 * that math_init's table of function pointers requires. Operands come from the call record, and
 * the answer goes back through its result.
 */
#pragma once

namespace swfplayer
{

class as_object;
class player;
struct fn_call;

//! The Math object: its constants and functions, all built-in members.
as_object* math_init(player* owner);

void math_fabs(const fn_call& fn);
void math_acos(const fn_call& fn);
void math_asin(const fn_call& fn);
void math_atan(const fn_call& fn);
void math_ceil(const fn_call& fn);
void math_cos(const fn_call& fn);
void math_exp(const fn_call& fn);
void math_floor(const fn_call& fn);
void math_log(const fn_call& fn);
void math_random(const fn_call& fn);
void math_round(const fn_call& fn);
void math_sin(const fn_call& fn);
void math_sqrt(const fn_call& fn);
void math_tan(const fn_call& fn);
void math_atan2(const fn_call& fn);
void math_max(const fn_call& fn);
void math_min(const fn_call& fn);
void math_pow(const fn_call& fn);

} // namespace swfplayer
