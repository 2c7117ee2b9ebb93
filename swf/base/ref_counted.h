#pragma once

namespace swfplayer
{

class weak_proxy;

//! Base of every shared object of the player: an intrusive count of strong
//! references and, once somebody asked for a weak reference, a proxy that
//! outlives the object and tells weak references it has died. A new object
//! starts at count 0; the drop that takes the count to 0 deletes it.
class ref_counted
{
public:
    ref_counted() {}
    ref_counted(const ref_counted&) = delete;
    ref_counted& operator=(const ref_counted&) = delete;
    virtual ~ref_counted();

    void add_ref() const { ++m_ref_count; }
    void drop_ref() const
    {
        if (--m_ref_count == 0)
            destroy();
    }
    int get_ref_count() const { return m_ref_count; }

    //! The object's proxy, created with the object's own reference on first use.
    weak_proxy* get_weak_proxy() const;

private:
    //! Deletes the object once its last reference is gone.
    void destroy() const;

    mutable int m_ref_count = 0;
    mutable weak_proxy* m_weak_proxy = nullptr;
};

} // namespace swfplayer
