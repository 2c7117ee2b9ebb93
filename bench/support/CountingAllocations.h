#pragma once

// Counts every allocation of the C heap in the benchmark program that
// includes this header (in exactly one of its sources), so that a benchmark
// can report allocations per iteration.

#include <atomic>
#include <cstddef>
#include <cstdlib>

// Declared first as the C library declares them, so that a later include of
// <malloc.h> meets the same exception specifier.
#include <malloc.h>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);

namespace bench
{
inline std::atomic<long> Allocations{0};
}

extern "C" void* malloc(size_t size) noexcept
{
    bench::Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) noexcept
{
    bench::Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size) noexcept
{
    bench::Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
