// The application's allocation hooks for the SWF player: plain malloc and
// free, so objects from the player's hinted operators go back through the
// ordinary delete.
#include <cstdlib>

#include "swf/base/swf_memory.h"

void* SwfAlloc(std::size_t size, swf::MemHint) noexcept
{
    return std::malloc(size);
}

void SwfFree(void* block) noexcept
{
    std::free(block);
}
