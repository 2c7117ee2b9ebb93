/*
 * Keeps weakly held objects in slots and passes events and time steps on to those still alive.
 * Removal and death only empty a slot, so size, indexing and enumerate skip empty slots and agree
 * on one dense numbering of live objects, which shifts when one of them goes.
 */
#include "swf/script/listener.h"

#include <cstdlib>

#include "swf/script/as_environment.h"
#include "swf/script/as_object.h"
#include "swf/script/event_id.h"

namespace swfplayer
{

void listener::add(as_object* obj)
{
    if (!obj)
        return;
    int empty_slot = -1;
    // The scan runs to the end even after an empty slot, since obj may still be present further
    // on.
    for (int i = 0; i < m_listeners.size(); ++i) {
        as_object* held = m_listeners[i].get_ptr();
        if (held == obj)
            return;
        if (!held)
            empty_slot = i;
    }
    if (empty_slot >= 0)
        m_listeners[empty_slot] = obj;
    else
        m_listeners.push_back(obj);
}

void listener::remove(as_object* obj)
{
    for (int i = 0; i < m_listeners.size(); ++i) {
        if (m_listeners[i].get_ptr() == obj)
            m_listeners[i] = nullptr;
    }
}

int listener::size() const
{
    int count = 0;
    for (int i = 0; i < m_listeners.size(); ++i) {
        if (m_listeners[i].get_ptr())
            ++count;
    }
    return count;
}

as_object* listener::operator[](int index) const
{
    if (index < 0 || index >= m_listeners.size())
        return nullptr;
    for (int i = 0; i < m_listeners.size(); ++i) {
        as_object* obj = m_listeners[i].get_ptr();
        // Only live slots count index down: with slots A, empty, B, index 1 drops to 0 at A and
        // returns B.
        if (obj && index-- == 0)
            return obj;
    }
    return nullptr;
}

as_object* listener::operator[](const bq_stringi& name) const
{
    return (*this)[atoi(name.c_str())];
}

void listener::enumerate(as_environment* env) const
{
    int index = 0;
    for (int i = 0; i < m_listeners.size(); ++i) {
        if (m_listeners[i].get_ptr())
            env->push(as_value(index++));
    }
}

namespace
{

// Delivers to a copy of the slots, so that callbacks may add and remove:
// objects added meanwhile get nothing this time.
template <class F> void deliver(const array<weak_ptr<as_object>>& listeners, F call)
{
    if (listeners.size() == 0)
        return;
    array<weak_ptr<as_object>> copy = listeners;
    for (int i = 0; i < copy.size(); ++i) {
        // The strong pointer keeps the object alive during its callback; one that died earlier in
        // the round reads as null and is skipped.
        smart_ptr<as_object> obj = copy[i].get_ptr();
        if (obj)
            call(obj.get_ptr());
    }
}

} // namespace

void listener::notify(const event_id& id)
{
    deliver(m_listeners, [&id](as_object* obj) { obj->on_event(id); });
}

void listener::advance(float delta_time)
{
    deliver(m_listeners, [delta_time](as_object* obj) { obj->advance(delta_time); });
}

} // namespace swfplayer
