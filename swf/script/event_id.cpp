/*
 * Turns an event's number into its handler's name through a table that the first lookup builds and
 * clear_standard_fnames frees.
 */
#include "swf/script/event_id.h"

#include "swf/base/swf_memory.h"

namespace swfplayer
{

namespace
{

// Indexed by m_id, so the order must follow id_code: PRESS is 1 and finds "onPress".
const char* const s_function_names[event_id::EVENT_COUNT] = {
    "INVALID",      "onPress",        "onRelease",      "onRelease_Outside",
    "onRoll_Over",  "onRoll_Out",     "onDrag_Over",    "onDrag_Out",
    "onKeyPress",   "onInitialize",   "onLoad",         "onUnload",
    "onEnterFrame", "onMouseDown",    "onMouseUp",      "onMouseMove",
    "onKeyDown",    "onKeyUp",        "onData",         "onConstruct",
    "onSetFocus",   "onKillFocus",    "onLoadComplete", "onLoadError",
    "onLoadInit",   "onLoadProgress", "onLoadStart"};

array<bq_stringi>* s_standard_fnames = nullptr;

} // namespace

const bq_stringi& event_id::get_function_name() const
{
    static const bq_stringi s_empty;
    if (!s_standard_fnames) {
        s_standard_fnames = SWF_NEW array<bq_stringi>;
        for (const char* name : s_function_names)
            s_standard_fnames->push_back(name);
    }
    if (m_id >= s_standard_fnames->size())
        return s_empty;
    return (*s_standard_fnames)[m_id];
}

void clear_standard_fnames()
{
    // References that get_function_name returned from this array dangle from here on; callers must
    // not keep them across this call.
    delete s_standard_fnames;
    s_standard_fnames = nullptr;
}

} // namespace swfplayer
