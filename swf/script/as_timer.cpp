/*
 * Sets up an interval timer, turning milliseconds into seconds, and enters it in the root's frame
 * listeners until clear removes it; without a root both steps are skipped.
 */
#include "swf/script/as_timer.h"

#include "swf/movie/root.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

as_timer::as_timer(const as_value& func, double interval_ms, const fn_call& fn)
    : as_object(fn.get_player()), m_interval(static_cast<float>(interval_ms) / 1000.0f),
      m_func(func), m_delta_time(0)
{
    for (int i = 3; i < fn.nargs; ++i)
        m_args.push_back(fn.arg(i));
    if (root* r = get_root())
        r->get_frame_listeners().add(this);
}

void as_timer::visit_refs(gc_visitor* visitor)
{
    // The function and kept arguments may hold objects, so the collector must be shown them too.
    as_object::visit_refs(visitor);
    visit_value_refs(m_func, visitor);
    for (int i = 0; i < m_args.size(); ++i)
        visit_value_refs(m_args[i], visitor);
}

void as_timer::clear()
{
    if (root* r = get_root())
        r->get_frame_listeners().remove(this);
}

} // namespace swfplayer
