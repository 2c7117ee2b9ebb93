#pragma once

#include "swf/base/array.h"
#include "swf/script/as_object.h"

namespace swfplayer
{

//! The interval timer that setInterval makes. It waits in its root's list
//! of advanced objects until cleared; its function is not called.
class as_timer : public as_object
{
public:
    //! interval_ms in milliseconds; the call's arguments from the fourth on
    //! are kept for the function.
    as_timer(const as_value& func, double interval_ms, const fn_call& fn);

    bool is(int class_id) const override { return class_id == AS_TIMER || as_object::is(class_id); }

    void advance(float delta_time) override {}
    void visit_refs(gc_visitor* visitor) override;
    //! Leaves the root's list.
    void clear();

    float get_interval() const { return m_interval; }
    const as_value& get_function() const { return m_func; }
    const array<as_value>& get_arguments() const { return m_args; }

private:
    float m_interval;
    as_value m_func;
    // Kept for the timer's layout; advance never counts time.
    [[maybe_unused]] float m_delta_time;
    array<as_value> m_args;
};

} // namespace swfplayer
