#pragma once

#include <cstddef>

namespace viz
{

//! Allocation hint carried by every engine allocation; the engine passes 0.
enum MemHint
{
    EMH_DEFAULT = 0
};

} // namespace viz

//! The application's allocation hooks, in which every hinted engine
//! allocation ends. Hinted blocks are released with the ordinary delete, so
//! the application replaces the ordinary allocation and deallocation
//! functions over these same hooks.
void* VizAlloc(std::size_t size, viz::MemHint hint) noexcept;
void VizFree(void* block) noexcept;

// The hinted operators answer null instead of throwing, so a failed
// allocation skips the constructor.
void* operator new(std::size_t size, viz::MemHint hint) noexcept;
void* operator new[](std::size_t size, viz::MemHint hint) noexcept;
void operator delete(void* block, viz::MemHint hint) noexcept;
void operator delete[](void* block, viz::MemHint hint) noexcept;

//! The engine's allocation: `VIZ_NEW CFoo(args)`.
#define VIZ_NEW new (viz::EMH_DEFAULT)
