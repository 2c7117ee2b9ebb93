/*
 * Builds reallocation and the hinted new and delete on the two application hooks.
 */
#include "swf/base/swf_memory.h"

#include <cstring>

void* SwfRealloc(void* block, std::size_t newSize, std::size_t oldSize, swf::MemHint hint) noexcept
{
    void* moved = SwfAlloc(newSize, hint);
    if (moved && block)
        std::memcpy(moved, block, newSize < oldSize ? newSize : oldSize);
    // Unlike C's realloc, the old block goes even when the new allocation failed.
    SwfFree(block);
    return moved;
}

void* operator new(std::size_t size, swf::MemHint hint) noexcept
{
    return SwfAlloc(size, hint);
}

void* operator new[](std::size_t size, swf::MemHint hint) noexcept
{
    return SwfAlloc(size, hint);
}

// Reached when a constructor throws under the hinted new, not by an ordinary delete.
void operator delete(void* block, swf::MemHint) noexcept
{
    SwfFree(block);
}

void operator delete[](void* block, swf::MemHint) noexcept
{
    SwfFree(block);
}
