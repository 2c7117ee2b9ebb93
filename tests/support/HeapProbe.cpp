#include "tests/support/HeapProbe.h"

#include <atomic>
#include <cstddef>

// The sanitizer runtimes' allocator interface; weak, so that a build without
// one still links.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            size_t),
                                                         void (*freeHook)(const volatile void*))
    __attribute__((weak));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* block) __attribute__((weak));

namespace test
{

namespace
{

std::atomic<int64_t> s_held{0};
std::atomic<int64_t> s_peak{0};
std::atomic<int64_t> s_allocated{0};

void grew(const volatile void*, size_t size)
{
    s_allocated.fetch_add(int64_t(size), std::memory_order_relaxed);
    const int64_t now = s_held.fetch_add(int64_t(size), std::memory_order_relaxed) + int64_t(size);
    int64_t peak = s_peak.load(std::memory_order_relaxed);
    while (now > peak && !s_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

// The hook runs before the block is released, while its size still reads.
void shrank(const volatile void* block)
{
    if (block)
        s_held.fetch_sub(int64_t(__sanitizer_get_allocated_size(block)), std::memory_order_relaxed);
}

//! Installs the hooks once, on the first probe: blocks allocated before
//! and released during a probe only lower what it sees held.
bool installed()
{
    static const bool done = __sanitizer_install_malloc_and_free_hooks &&
                             __sanitizer_get_allocated_size &&
                             __sanitizer_install_malloc_and_free_hooks(grew, shrank) != 0;
    return done;
}

} // namespace

HeapProbe::HeapProbe()
{
    installed();
    m_heldAtStart = s_held.load();
    s_peak.store(m_heldAtStart);
    m_allocatedAtStart = s_allocated.load();
}

bool HeapProbe::available()
{
    return installed();
}

int64_t HeapProbe::peak() const
{
    return s_peak.load() - m_heldAtStart;
}

int64_t HeapProbe::allocated() const
{
    return s_allocated.load() - m_allocatedAtStart;
}

} // namespace test
