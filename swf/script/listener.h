#pragma once

#include "swf/base/array.h"
#include "swf/base/bq_string.h"
#include "swf/base/weak_ptr.h"

namespace swfplayer
{

class as_environment;
class as_object;
struct event_id;

//! A list of objects that want to hear about something, held weakly: a
//! listener that nothing else keeps alive drops out. Slots keep their
//! positions; scripts count live slots only. Callbacks may change the list
//! while it delivers.
class listener
{
public:
    //! Ignores null and objects already present; reuses the last empty slot.
    void add(as_object* obj);
    void remove(as_object* obj);
    int size() const;
    //! The i-th live object, or null.
    as_object* operator[](int index) const;
    //! The live object at the index that the name reads as (atoi).
    as_object* operator[](const bq_stringi& name) const;
    void enumerate(as_environment* env) const;
    void notify(const event_id& id);
    void advance(float delta_time);

private:
    mutable array<weak_ptr<as_object>> m_listeners;
};

} // namespace swfplayer
