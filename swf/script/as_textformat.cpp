/*
 * Builds a text format object from a constructor call by storing each argument as a member named
 * by its position.
 */
#include "swf/script/as_textformat.h"

#include "swf/base/swf_memory.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

// The order is the contract: the constructor pairs argument i with name i, so the third argument
// becomes "color".
const char* const s_textformat_arg_names[13] = {
    "font",   "size",  "color",      "bold",        "italic", "underline", "url",
    "target", "align", "leftMargin", "rightMargin", "indent", "leading"};

void as_global_textformat_ctor(const fn_call& fn)
{
    smart_ptr<as_textformat> format(SWF_NEW as_textformat(fn.get_player()));
    // Arguments past the last name have no attribute to land in.
    const int count = fn.nargs < 13 ? fn.nargs : 13;
    for (int i = 0; i < count; ++i)
        format->set_member(s_textformat_arg_names[i], fn.arg(i));
    fn.result->set_as_object(format.get_ptr());
}

} // namespace swfplayer
