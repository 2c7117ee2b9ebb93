#pragma once

#include <cstddef>

namespace swf
{

//! Allocation hint carried by every allocation of the player; the player
//! always passes 0 and the application's hook ignores it.
enum MemHint
{
    EMH_DEFAULT = 0
};

} // namespace swf

//! The application's allocation hooks, in which every block of the player
//! ends. Blocks from SwfAlloc must be accepted by the ordinary delete (the
//! game's hooks are malloc and free).
void* SwfAlloc(std::size_t size, swf::MemHint hint) noexcept;
void SwfFree(void* block) noexcept;

//! A block of newSize holding the first min(oldSize, newSize) bytes of the
//! old one, which is freed. Built on the two hooks above.
void* SwfRealloc(void* block, std::size_t newSize, std::size_t oldSize, swf::MemHint hint) noexcept;

// The hinted operators answer null instead of throwing, so a failed
// allocation skips the constructor.
void* operator new(std::size_t size, swf::MemHint hint) noexcept;
void* operator new[](std::size_t size, swf::MemHint hint) noexcept;
void operator delete(void* block, swf::MemHint hint) noexcept;
void operator delete[](void* block, swf::MemHint hint) noexcept;

//! The player's allocation: `SWF_NEW foo(args)`, destroyed with delete.
#define SWF_NEW new (swf::EMH_DEFAULT)
