/*
 * Lets scripts read a wrapped listener list as members, testing for the length before taking a
 * name as an index.
 */
#include "swf/script/as_listener.h"

namespace swfplayer
{

bool as_listener::get_member(const bq_stringi& name, as_value* val)
{
    if (name == bq_stringi("length"))
        val->set_double(m_listeners.size());
    else
        val->set_as_object(m_listeners[name]);
    return true;
}

void as_listener::enumerate(as_environment* env)
{
    m_listeners.enumerate(env);
}

} // namespace swfplayer
