#pragma once

namespace swfplayer
{

//! A strong reference: keeps its object (a ref_counted) alive.
template <class T> class smart_ptr
{
public:
    smart_ptr() {}
    smart_ptr(T* ptr) : m_ptr(ptr)
    {
        if (m_ptr)
            m_ptr->add_ref();
    }
    smart_ptr(const smart_ptr& other) : smart_ptr(other.m_ptr) {}
    template <class U> smart_ptr(const smart_ptr<U>& other) : smart_ptr(other.get_ptr()) {}
    ~smart_ptr()
    {
        if (m_ptr)
            m_ptr->drop_ref();
    }

    smart_ptr& operator=(T* ptr)
    {
        if (ptr != m_ptr) {
            // Take the new reference first: the old object may own the new one.
            if (ptr)
                ptr->add_ref();
            T* old = m_ptr;
            m_ptr = ptr;
            if (old)
                old->drop_ref();
        }
        return *this;
    }
    smart_ptr& operator=(const smart_ptr& other) { return *this = other.m_ptr; }

    T* get_ptr() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    operator T*() const { return m_ptr; }

private:
    T* m_ptr = nullptr;
};

} // namespace swfplayer
