#pragma once

#include "swf/base/ref_counted.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/weak_proxy.h"

namespace swfplayer
{

//! A weak reference: reads as null once its object has died, and lets go of
//! the dead object's proxy on that read.
template <class T> class weak_ptr
{
public:
    weak_ptr() {}
    weak_ptr(T* ptr) { *this = ptr; }
    weak_ptr(const weak_ptr& other) { *this = other.get_ptr(); }
    weak_ptr(const smart_ptr<T>& ptr) { *this = ptr.get_ptr(); }
    ~weak_ptr() { reset(); }

    weak_ptr& operator=(T* ptr)
    {
        if (!ptr) {
            reset();
            return *this;
        }
        m_ptr = ptr;
        weak_proxy* proxy = ptr->get_weak_proxy();
        if (proxy != m_proxy) {
            if (m_proxy)
                m_proxy->drop_ref();
            m_proxy = proxy;
            m_proxy->add_ref();
        }
        return *this;
    }
    weak_ptr& operator=(const weak_ptr& other) { return *this = other.get_ptr(); }
    weak_ptr& operator=(const smart_ptr<T>& ptr) { return *this = ptr.get_ptr(); }

    //! The object, or null when it has died (the reference is then cleared).
    T* get_ptr() const
    {
        if (m_ptr && !m_proxy->is_alive())
            reset();
        return m_ptr;
    }
    T* operator->() const { return get_ptr(); }
    operator T*() const { return get_ptr(); }

private:
    void reset() const
    {
        if (m_proxy)
            m_proxy->drop_ref();
        m_proxy = nullptr;
        m_ptr = nullptr;
    }

    mutable weak_proxy* m_proxy = nullptr;
    mutable T* m_ptr = nullptr;
};

} // namespace swfplayer
