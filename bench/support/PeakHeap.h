#pragma once

// Follows the bytes the C heap holds in the benchmark program that includes
// this header (in exactly one of its sources), through every allocation and
// release, so that a benchmark can report the most its work held at once.
// Not to be combined with CountingAllocations.h, which replaces the same
// functions.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Declared first as the C library declares them.
#include <malloc.h>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);
extern "C" void __libc_free(void* block);

namespace bench
{
inline std::atomic<int64_t> HeapBytes{0};
inline std::atomic<int64_t> HeapPeak{0};

inline void heapGrew(void* block)
{
    if (!block)
        return;
    const int64_t now =
        HeapBytes.fetch_add(int64_t(malloc_usable_size(block)), std::memory_order_relaxed) +
        int64_t(malloc_usable_size(block));
    int64_t peak = HeapPeak.load(std::memory_order_relaxed);
    while (now > peak && !HeapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

inline void heapShrank(void* block)
{
    if (block)
        HeapBytes.fetch_sub(int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
}

//! Starts a measure: the peak from now on is counted above what is held now.
inline int64_t heapMark()
{
    const int64_t now = HeapBytes.load();
    HeapPeak.store(now);
    return now;
}

//! The most bytes held at once since the mark, above it.
inline int64_t heapPeakSince(int64_t mark)
{
    return HeapPeak.load() - mark;
}
} // namespace bench

extern "C" void* malloc(size_t size) noexcept
{
    void* block = __libc_malloc(size);
    bench::heapGrew(block);
    return block;
}

extern "C" void* calloc(size_t count, size_t size) noexcept
{
    void* block = __libc_calloc(count, size);
    bench::heapGrew(block);
    return block;
}

extern "C" void* realloc(void* old, size_t size) noexcept
{
    const size_t before = old ? malloc_usable_size(old) : 0;
    void* block = __libc_realloc(old, size);
    if (block || size == 0) {
        bench::HeapBytes.fetch_sub(int64_t(before), std::memory_order_relaxed);
        bench::heapGrew(block);
    }
    return block;
}

extern "C" void free(void* block) noexcept
{
    bench::heapShrank(block);
    __libc_free(block);
}

extern "C" void* memalign(size_t alignment, size_t size) noexcept
{
    void* block = __libc_memalign(alignment, size);
    bench::heapGrew(block);
    return block;
}

extern "C" void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    return memalign(alignment, size);
}

extern "C" int posix_memalign(void** out, size_t alignment, size_t size) noexcept
{
    void* block = memalign(alignment, size);
    if (!block)
        return 12; // ENOMEM
    *out = block;
    return 0;
}
