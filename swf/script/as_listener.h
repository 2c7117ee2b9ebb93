#pragma once

#include "swf/script/as_object.h"
#include "swf/script/listener.h"

namespace swfplayer
{

//! The "_listeners" list of a broadcaster: "length" counts the live
//! listeners and any other name reads as an index into them.
class as_listener : public as_object
{
public:
    explicit as_listener(player* owner) : as_object(owner) {}

    bool is(int class_id) const override
    {
        return class_id == AS_LISTENER || as_object::is(class_id);
    }

    //! Always found: the count, or the listener at the index (null when none).
    bool get_member(const bq_stringi& name, as_value* val) override;
    //! Pushes the indices of the live listeners.
    void enumerate(as_environment* env) override;

    void add(as_object* obj) { m_listeners.add(obj); }
    void remove(as_object* obj) { m_listeners.remove(obj); }
    int size() const { return m_listeners.size(); }

private:
    listener m_listeners;
};

} // namespace swfplayer
