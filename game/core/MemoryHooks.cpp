// The application's allocation hooks for the engine: plain malloc and free,
// so blocks from the hinted operators go back through the ordinary delete.
#include <cstdlib>

#include "engine/VizMemory.h"

void* VizAlloc(std::size_t size, viz::MemHint) noexcept
{
    return std::malloc(size);
}

void VizFree(void* block) noexcept
{
    std::free(block);
}
