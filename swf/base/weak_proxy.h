#pragma once

namespace swfplayer
{

//! Shared by an object and every weak reference to it: a count (one for the
//! object, one per weak reference) and whether the object still exists.
//! Allocated with SwfAlloc and freed when its count reaches 0.
class weak_proxy
{
public:
    static weak_proxy* create();

    void add_ref() { ++m_ref_count; }
    //! Frees the proxy when this was the last reference.
    void drop_ref();

    bool is_alive() const { return m_alive; }
    void notify_object_died() { m_alive = false; }
    int get_ref_count() const { return m_ref_count; }

private:
    weak_proxy() {}
    ~weak_proxy() {}

    int m_ref_count = 1;
    bool m_alive = true;
};

} // namespace swfplayer
