#pragma once

// Counts every allocation of the process at the C heap, so that a benchmark
// can show what a warm frame allocates. Include it in one source file of a
// program only: it replaces malloc, calloc and realloc.

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
}

namespace test
{

inline std::atomic<long> HeapAllocations{0};

} // namespace test

extern "C" {

void* malloc(std::size_t size)
{
    test::HeapAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    test::HeapAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size)
{
    test::HeapAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
}
