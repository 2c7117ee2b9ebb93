#pragma once

#include <new>

#include "engine/VizMemory.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace core
{

//! The engine's growable array. Storage comes from the hinted allocator and
//! holds constructed elements only up to size(); an array may also borrow
//! storage it must not free (set_free_when_destroyed(false)).
template <typename T> class array
{
public:
    array()
        : Data(nullptr), Allocated(0), Used(0), FreeWhenDestroyed(true), IsSorted(true),
          Granularity(1)
    {}

    //! An empty array with room for startCount elements.
    explicit array(u32 startCount) : array() { reallocate(startCount); }

    array(const array<T>& other) : array() { *this = other; }

    ~array() { clear(); }

    //! Copies the other's capacity, elements, sorted flag and granularity. The
    //! copy owns the block it allocates, so it frees it when destroyed.
    array<T>& operator=(const array<T>& other)
    {
        if (this == &other)
            return *this;
        clear();
        if (other.Allocated) {
            Data = allocate(other.Allocated);
            if (!Data)
                return *this;
        }
        Allocated = other.Allocated;
        for (u32 i = 0; i < other.Used; ++i)
            ::new (static_cast<void*>(&Data[i])) T(other.Data[i]);
        Used = other.Used;
        FreeWhenDestroyed = true;
        IsSorted = other.IsSorted;
        Granularity = other.Granularity;
        return *this;
    }

    //! Every new capacity is raised to the next multiple of granularity when it
    //! is above 1.
    void setGranularity(u32 granularity) { Granularity = granularity; }

    //! Moves the elements to a block of newSize (raised to the granularity),
    //! cutting those that no longer fit.
    void reallocate(u32 newSize)
    {
        newSize = roundUp(newSize);
        if (newSize == Allocated)
            return;
        T* block = nullptr;
        if (newSize) {
            block = allocate(newSize);
            if (!block)
                return;
        }
        const u32 keep = Used < newSize ? Used : newSize;
        for (u32 i = 0; i < keep; ++i)
            ::new (static_cast<void*>(&block[i])) T(Data[i]);
        releaseOwned();
        Data = block;
        Allocated = newSize;
        Used = keep;
        // The new block is this array's own, even when the old one was borrowed.
        FreeWhenDestroyed = true;
    }

    //! Appends a copy of element, which may be one of this array's own.
    void push_back(const T& element)
    {
        if (Used + 1 > Allocated) {
            const T aside(element);
            reallocate(Used * 2 + 1);
            if (Used + 1 > Allocated)
                return;
            ::new (static_cast<void*>(&Data[Used])) T(aside);
        } else {
            ::new (static_cast<void*>(&Data[Used])) T(element);
        }
        ++Used;
        IsSorted = false;
    }

    void push_front(const T& element) { insert(element, 0); }

    //! Inserts a copy of element before index (index == size() appends);
    //! nothing happens past the end.
    void insert(const T& element, u32 index = 0)
    {
        if (index > Used)
            return;
        const T aside(element);
        if (Used + 1 > Allocated) {
            reallocate(Used * 2 + 1);
            if (Used + 1 > Allocated)
                return;
        }
        if (index < Used) {
            ::new (static_cast<void*>(&Data[Used])) T(Data[Used - 1]);
            for (u32 i = Used - 1; i > index; --i)
                Data[i] = Data[i - 1];
            Data[index] = aside;
        } else {
            ::new (static_cast<void*>(&Data[Used])) T(aside);
        }
        ++Used;
        IsSorted = false;
    }

    //! Destroys the elements and, unless the storage is borrowed, frees it.
    void clear()
    {
        releaseOwned();
        Data = nullptr;
        Allocated = 0;
        Used = 0;
        IsSorted = true;
    }

    //! Adopts a block of size constructed elements. When freeWhenDestroyed is
    //! set the block must come from the hinted allocator.
    void set_pointer(T* newPointer, u32 size, bool isSorted = false, bool freeWhenDestroyed = true)
    {
        clear();
        Data = newPointer;
        Allocated = size;
        Used = size;
        IsSorted = isSorted;
        FreeWhenDestroyed = freeWhenDestroyed;
    }

    void set_free_when_destroyed(bool f) { FreeWhenDestroyed = f; }

    //! Marks the array as sorted or not; sort() only works on an unmarked one.
    void set_sorted(bool isSorted) { IsSorted = isSorted; }

    //! Sets the element count, growing the capacity when it is too small.
    //! New elements are value-initialised; cut ones are destroyed.
    void set_used(u32 usedNow)
    {
        if (usedNow > Allocated) {
            reallocate(usedNow);
            if (usedNow > Allocated)
                return;
        }
        for (u32 i = Used; i < usedNow; ++i)
            ::new (static_cast<void*>(&Data[i])) T();
        if (usedNow < Used)
            destroy(usedNow, Used);
        Used = usedNow;
    }

    T& operator[](u32 index) { return Data[index]; }
    const T& operator[](u32 index) const { return Data[index]; }

    T& getLast() { return Data[Used - 1]; }
    const T& getLast() const { return Data[Used - 1]; }

    T* pointer() { return Data; }
    const T* const_pointer() const { return Data; }

    u32 size() const { return Used; }
    u32 allocated_size() const { return Allocated; }
    bool empty() const { return Used == 0; }

    //! Sorts ascending by operator< (heap sort), unless known to be sorted.
    void sort()
    {
        if (!IsSorted && Used > 1)
            heapsort();
        IsSorted = true;
    }

    //! Index of an element equal to element, or -1; sorts the array first.
    s32 binary_search(const T& element)
    {
        sort();
        return binary_search(element, 0, static_cast<s32>(Used) - 1);
    }

    //! Index of an element equal to element within [left, right] of a sorted
    //! array, or -1.
    s32 binary_search(const T& element, s32 left, s32 right) const
    {
        if (left < 0)
            left = 0;
        if (right >= static_cast<s32>(Used))
            right = static_cast<s32>(Used) - 1;
        while (left <= right) {
            const s32 m = left + (right - left) / 2;
            if (element < Data[m])
                right = m - 1;
            else if (Data[m] < element)
                left = m + 1;
            else
                return m;
        }
        return -1;
    }

    //! Index of the first element equal to element, or -1.
    s32 linear_search(const T& element) const
    {
        for (u32 i = 0; i < Used; ++i)
            if (Data[i] == element)
                return static_cast<s32>(i);
        return -1;
    }

    //! Removes the element at index; nothing happens past the end.
    void erase(u32 index) { erase(index, 1); }

    //! Removes up to count elements from index on.
    void erase(u32 index, s32 count)
    {
        if (index >= Used || count <= 0)
            return;
        const u32 n =
            static_cast<u32>(count) < Used - index ? static_cast<u32>(count) : Used - index;
        for (u32 i = index + n; i < Used; ++i)
            Data[i - n] = Data[i];
        destroy(Used - n, Used);
        Used -= n;
    }

    void swap(array<T>& other)
    {
        swapValue(Data, other.Data);
        swapValue(Allocated, other.Allocated);
        swapValue(Used, other.Used);
        swapValue(FreeWhenDestroyed, other.FreeWhenDestroyed);
        swapValue(IsSorted, other.IsSorted);
        swapValue(Granularity, other.Granularity);
    }

private:
    template <typename V> static void swapValue(V& a, V& b)
    {
        V t = a;
        a = b;
        b = t;
    }

    static T* allocate(u32 count)
    {
        return static_cast<T*>(
            ::operator new(sizeof(T) * static_cast<std::size_t>(count), EMH_DEFAULT));
    }

    // Blocks from the hinted allocator go back through the ordinary delete.
    static void deallocate(T* block) { ::operator delete(static_cast<void*>(block)); }

    u32 roundUp(u32 count) const
    {
        if (Granularity > 1 && count % Granularity != 0)
            count += Granularity - count % Granularity;
        return count;
    }

    //! Borrowed storage and its elements belong to their owner.
    void releaseOwned()
    {
        if (!FreeWhenDestroyed)
            return;
        destroy(0, Used);
        deallocate(Data);
    }

    void destroy(u32 from, u32 to)
    {
        for (u32 i = from; i < to; ++i)
            Data[i].~T();
    }

    void siftDown(s32 node, s32 count)
    {
        for (;;) {
            s32 child = 2 * node + 1;
            if (child >= count)
                return;
            if (child + 1 < count && Data[child] < Data[child + 1])
                ++child;
            if (!(Data[node] < Data[child]))
                return;
            swapValue(Data[node], Data[child]);
            node = child;
        }
    }

    void heapsort()
    {
        const s32 n = static_cast<s32>(Used);
        for (s32 i = n / 2 - 1; i >= 0; --i)
            siftDown(i, n);
        for (s32 end = n - 1; end > 0; --end) {
            swapValue(Data[0], Data[end]);
            siftDown(0, end);
        }
    }

    T* Data;
    u32 Allocated;
    u32 Used;
    bool FreeWhenDestroyed;
    bool IsSorted;
    u32 Granularity;
};

} // namespace core
} // namespace viz
