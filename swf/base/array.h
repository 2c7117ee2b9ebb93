#pragma once

#include <cstring>
#include <new>
#include <utility>

#include "swf/base/swf_memory.h"

namespace swfplayer
{

//! The player's growable array. Elements are moved as raw bytes when the
//! block is reallocated or an element is removed, so an element must never
//! point into itself. Growth takes the capacity to n + n / 2.
template <class T> class array
{
public:
    array() {}
    array(const array& other) { *this = other; }
    ~array()
    {
        resize(0);
        reserve(0);
    }

    array& operator=(const array& other)
    {
        if (this == &other)
            return *this;
        resize(other.m_size);
        for (int i = 0; i < m_size; ++i)
            m_data[i] = other.m_data[i];
        return *this;
    }

    int size() const { return m_size; }
    int capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }

    T& operator[](int i) { return m_data[i]; }
    const T& operator[](int i) const { return m_data[i]; }
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

    //! Makes the size n: destroys trailing elements, grows the block when it
    //! is too small (never shrinks it) and value-initialises new elements.
    void resize(int n)
    {
        // One more or one fewer, the steps of a stack, stay inline.
        if (n == m_size + 1 && n <= m_capacity) {
            new (static_cast<void*>(m_data + m_size)) T();
            m_size = n;
        } else if (n == m_size - 1) {
            m_data[n].~T();
            m_size = n;
        } else {
            resize_any(n);
        }
    }

    //! Sets the capacity to exactly n without touching the elements; 0 frees
    //! the block. Callers never reserve below the size.
    void reserve(int n) { reallocate(n); }

    void push_back(const T& value)
    {
        if (m_size == m_capacity && &value >= m_data && &value < m_data + m_size) {
            // The value lives in the block that is about to move.
            T copy(value);
            push_back(copy);
            return;
        }
        resize(m_size + 1);
        m_data[m_size - 1] = value;
    }

    //! Grows the size by one and returns the new element's storage,
    //! unconstructed: the caller constructs the element there at once.
    T* push_back_raw()
    {
        if (m_size == m_capacity)
            grow_for_one();
        return m_data + m_size++;
    }

    void pop_back()
    {
        --m_size;
        m_data[m_size].~T();
    }

    //! Destroys element i and moves the following ones down a place.
    void remove_at(int i)
    {
        if (m_size == 1) {
            resize(0);
            return;
        }
        m_data[i].~T();
        std::memmove(static_cast<void*>(m_data + i), static_cast<const void*>(m_data + i + 1),
                     sizeof(T) * (m_size - i - 1));
        --m_size;
    }

    //! Empties the array and keeps its block.
    void clear() { resize(0); }

    //! Exchanges the elements and blocks of two arrays.
    void swap(array& other)
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    [[gnu::noinline]] void grow_for_one() { reallocate(m_size + 1 + (m_size + 1) / 2); }

    //! The general resize, kept out of line so that the steps inline.
    [[gnu::noinline]] void resize_any(int n)
    {
        if (n < m_size) {
            for (int i = n; i < m_size; ++i)
                m_data[i].~T();
        } else if (n > m_size) {
            if (m_capacity < n)
                reallocate(n + n / 2);
            for (int i = m_size; i < n; ++i)
                new (static_cast<void*>(m_data + i)) T();
        }
        m_size = n;
    }

    void reallocate(int n)
    {
        if (n == m_capacity)
            return;
        if (n == 0) {
            SwfFree(m_data);
            m_data = nullptr;
        } else if (m_data) {
            m_data = static_cast<T*>(
                SwfRealloc(m_data, sizeof(T) * n, sizeof(T) * m_capacity, swf::EMH_DEFAULT));
        } else {
            m_data = static_cast<T*>(SwfAlloc(sizeof(T) * n, swf::EMH_DEFAULT));
        }
        m_capacity = n;
    }

    T* m_data = nullptr;
    int m_size = 0;
    int m_capacity = 0;
};

} // namespace swfplayer
