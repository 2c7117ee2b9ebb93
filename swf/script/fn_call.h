#pragma once

namespace swfplayer
{

class as_environment;
class as_object;
class as_value;
class player;
class root;

//! The record every native receives. The caller pushes the arguments from
//! the last to the first, so argument i is the stack element at
//! first_arg_bottom_index - i.
struct fn_call
{
    as_value* result;
    as_object* this_ptr;
    const as_value* this_value;
    as_environment* env;
    int nargs;
    int first_arg_bottom_index;

    fn_call(as_value* result_in, as_object* this_in, const as_value* this_value_in,
            as_environment* env_in, int nargs_in, int first_in)
        : result(result_in), this_ptr(this_in), this_value(this_value_in), env(env_in),
          nargs(nargs_in), first_arg_bottom_index(first_in)
    {}

    //! Argument n; only for n below nargs.
    as_value& arg(int n) const;

    //! The player of the call's environment, or null when it is gone.
    player* get_player() const;
    root* get_root() const;
};

} // namespace swfplayer
