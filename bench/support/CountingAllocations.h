#pragma once

// Counts every allocation of the C heap in the benchmark program that
// includes this header (in exactly one of its sources), so that a benchmark
// can report allocations per iteration. Those the OpenGL driver makes for
// itself are counted apart as well once findDriverCode has run, since a
// software rasteriser allocates per draw call and flush.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <link.h>

// Declared first as the C library declares them, so that a later include of
// <malloc.h> meets the same exception specifier.
#include <malloc.h>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);

namespace bench
{
inline std::atomic<long> Allocations{0};
inline std::atomic<long> DriverAllocations{0};

//! The executable code of the loaded OpenGL driver objects.
struct SCodeRange
{
    uintptr_t Begin;
    uintptr_t End;
};
inline SCodeRange DriverCode[32];
inline std::atomic<int> DriverCodeCount{0};

//! Notes where the driver's code lies; call it once a frame has been drawn,
//! so that the driver's objects are loaded. They stay loaded, so the first
//! call does it for the program.
inline void findDriverCode()
{
    if (DriverCodeCount.load() > 0)
        return;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            static const char* const Names[] = {"/dri/",  "libgallium", "libGLES",
                                                "libEGL", "libglapi",   "libLLVM"};
            bool driver = false;
            for (const char* name : Names)
                driver = driver || (info->dlpi_name && std::strstr(info->dlpi_name, name));
            for (int i = 0; driver && i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                const int n = DriverCodeCount.load();
                if (header.p_type != PT_LOAD || !(header.p_flags & PF_X) ||
                    n == static_cast<int>(sizeof(DriverCode) / sizeof(DriverCode[0])))
                    continue;
                const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
                DriverCode[n] = {begin, begin + header.p_memsz};
                DriverCodeCount.store(n + 1, std::memory_order_release);
            }
            return 0;
        },
        nullptr);
}

inline void countAllocation(const void* caller)
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    const uintptr_t at = reinterpret_cast<uintptr_t>(caller);
    const int n = DriverCodeCount.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (at >= DriverCode[i].Begin && at < DriverCode[i].End) {
            DriverAllocations.fetch_add(1, std::memory_order_relaxed);
            return;
        }
}
} // namespace bench

extern "C" void* malloc(size_t size) noexcept
{
    bench::countAllocation(__builtin_return_address(0));
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) noexcept
{
    bench::countAllocation(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size) noexcept
{
    bench::countAllocation(__builtin_return_address(0));
    return __libc_realloc(block, size);
}
