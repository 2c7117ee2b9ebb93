// The application's allocation hooks for the engine: plain malloc and free.
// The ordinary allocation and deallocation functions are replaced over the
// same hooks, so a block from a hinted new goes back through the ordinary
// delete to the heap it came from.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/VizMemory.h"

void* VizAlloc(std::size_t size, viz::MemHint) noexcept
{
    return std::malloc(size);
}

void VizFree(void* block) noexcept
{
    std::free(block);
}

namespace
{

void* allocate(std::size_t size)
{
    // Every allocation, even of no bytes, answers a distinct block.
    if (size == 0)
        size = 1;
    for (;;) {
        if (void* block = VizAlloc(size, viz::EMH_DEFAULT))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* allocate(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

// Over-aligned blocks are carved from a larger hook block; the word just
// below the aligned address keeps the hook block for the release.
void* allocate(std::size_t size, std::align_val_t alignment)
{
    const std::size_t align = static_cast<std::size_t>(alignment);
    const std::size_t extra = align - 1 + sizeof(void*);
    if (size > SIZE_MAX - extra)
        throw std::bad_alloc();
    void* const base = allocate(size + extra);
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(base) + sizeof(void*);
    void** const aligned = reinterpret_cast<void**>((start + align - 1) & ~(align - 1));
    aligned[-1] = base;
    return aligned;
}

void* allocate(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

void release(void* block) noexcept
{
    VizFree(block);
}

void release(void* block, std::align_val_t) noexcept
{
    if (block)
        VizFree(static_cast<void**>(block)[-1]);
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept
{
    return allocate(size, tag);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return allocate(size, tag);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocate(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocate(size, alignment);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
    return allocate(size, alignment, tag);
}

void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& tag) noexcept
{
    return allocate(size, alignment, tag);
}

void operator delete(void* block) noexcept
{
    release(block);
}

void operator delete[](void* block) noexcept
{
    release(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    release(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    release(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    release(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    release(block);
}

void operator delete(void* block, std::align_val_t alignment) noexcept
{
    release(block, alignment);
}

void operator delete[](void* block, std::align_val_t alignment) noexcept
{
    release(block, alignment);
}

void operator delete(void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    release(block, alignment);
}

void operator delete[](void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    release(block, alignment);
}

void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept
{
    release(block, alignment);
}

void operator delete[](void* block, std::size_t, std::align_val_t alignment) noexcept
{
    release(block, alignment);
}
