/*
 * Routes hinted new and delete to the application's hooks; the language calls these deletes when a
 * constructor throws.
 */
#include "engine/VizMemory.h"

void* operator new(std::size_t size, viz::MemHint hint) noexcept
{
    return VizAlloc(size, hint);
}

void* operator new[](std::size_t size, viz::MemHint hint) noexcept
{
    return VizAlloc(size, hint);
}

void operator delete(void* block, viz::MemHint) noexcept
{
    VizFree(block);
}

void operator delete[](void* block, viz::MemHint) noexcept
{
    VizFree(block);
}
