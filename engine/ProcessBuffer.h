#pragma once

#include "engine/ILogger.h"
#include "engine/vizTypes.h"

namespace viz
{

// The process-wide scratch heap (see CProcessBufferHeap). It starts without
// a heap; the first engine device sizes it and the last one removes it.

//! At least size bytes: from the heap when they fit, else from the general
//! allocator. Null for a negative size or when the general allocator fails.
void* allocProcessBuffer(s32 size);
//! Gives a block from either source back; null is ignored.
void releaseProcessBuffer(void* buffer);
//! Replaces the heap by one of size bytes (0 removes it): 0 done, 1 refused
//! while blocks are allocated, 2 out of memory or a negative size.
s32 setProcessBufferHeapSize(s32 size);
//! One line per allocated heap block to the logger at the level; answers
//! their number.
u32 dumpProcessBufferAllocations(ILogger* logger, ELOG_LEVEL level);

//! Holds one scratch block of T and releases it when given another or when
//! destroyed.
template <class T> class SScopedProcessArray
{
public:
    SScopedProcessArray() : Data(nullptr) {}
    explicit SScopedProcessArray(T* data) : Data(data) {}
    ~SScopedProcessArray() { releaseProcessBuffer(Data); }

    SScopedProcessArray& operator=(T* data)
    {
        if (data != Data) {
            releaseProcessBuffer(Data);
            Data = data;
        }
        return *this;
    }

    T* get() const { return Data; }
    operator T*() const { return Data; }

private:
    SScopedProcessArray(const SScopedProcessArray&) = delete;
    SScopedProcessArray& operator=(const SScopedProcessArray&) = delete;

    T* Data;
};

} // namespace viz
