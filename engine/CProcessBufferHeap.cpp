/*
 * Hands out short-lived blocks from one array of 32-bit words, raising Top for each and falling
 * back to the general allocator when there is no room. Each block carries its length at both ends,
 * so release can reach both neighbours without a list and dump can walk from Base to Top. A
 * negative length marks a free block, and owns tells by address which allocator a block came from.
 */
#include "engine/CProcessBufferHeap.h"

#include <cstdint>
#include <cstdio>

#include "engine/VizMemory.h"
#include "engine/os.h"

namespace viz
{

namespace
{

// Rounds up to whole words: 4 bytes take 1 word, 5 take 2. In 64 bits the addition cannot overflow
// for any s32 size.
constexpr u64 wordsFor(u64 bytes)
{
    return (bytes + 3) / 4;
}

} // namespace

CProcessBufferHeap::~CProcessBufferHeap()
{
    if (!Base)
        return;
    if (Top > Base) {
        os::Printer::log("Destroying process buffer heap with allocated blocks:", ELL_ERROR);
        dump(os::Printer::Logger, ELL_ERROR);
    }
    // The array starts at the sentinel, one word before Base.
    delete[](Base - 1);
}

void* CProcessBufferHeap::alloc(s32 size)
{
    if (size < 0)
        return nullptr;
    if (!Base && DefaultSize != 0)
        setSize(DefaultSize);

    // Two words more for header and trailer: 10 bytes need 3 + 2 = 5 words, and the payload starts
    // at the second.
    const u64 need = wordsFor(static_cast<u64>(size)) + 2;
    if (!Base || need > static_cast<u64>(End - Top))
        return new (EMH_DEFAULT) u8[static_cast<size_t>(size)];

    s32* block = Top;
    block[0] = static_cast<s32>(need);
    block[need - 1] = static_cast<s32>(need);
    Top += need;
    return block + 1;
}

void CProcessBufferHeap::release(void* block)
{
    if (!block)
        return;
    if (!owns(block)) {
        delete[] static_cast<u8*>(block);
        return;
    }

    s32* header = static_cast<s32*>(block) - 1;
    s32 size = header[0];
    header[0] = -size;
    header[size - 1] = -size;

    // The topmost block leaves at once, with the free block that waited
    // below it; free blocks are never adjacent, so two steps suffice.
    if (Top[-1] < 0) {
        // Top[-1] is the negative length of the topmost block, so adding it lowers Top to that
        // block's header. If that is Base, the sentinel's 0 ends the descent.
        Top += Top[-1];
        if (Top[-1] < 0)
            Top += Top[-1];
        return;
    }

    // The sentinel before the area reads 0, neither free nor allocated.
    if (header[-1] < 0) {
        // The word before the header is the lower neighbour's trailer. With a free block of 5
        // words below one of 4, header moves back 5 and size becomes 4 + 5 = 9, written as -9 at
        // both ends.
        header += header[-1];
        size -= header[0];
        header[0] = -size;
        header[size - 1] = -size;
    }
    // The topmost block has already returned above, so a block always follows here and next[0] is
    // a valid header.
    s32* next = header + size;
    if (next[0] < 0) {
        size -= next[0];
        header[0] = -size;
        header[size - 1] = -size;
    }
}

s32 CProcessBufferHeap::setSize(s32 size)
{
    if (size < 0)
        return 2;
    const u64 words = wordsFor(static_cast<u64>(size));
    if (Base) {
        // Sizes compare in words, so 10 and 12 bytes count as the same heap.
        if (static_cast<u64>(End - Base) == words)
            return 0;
        if (Top > Base)
            return 1;
        // The old heap goes before the new one is made, so a failed allocation leaves no heap.
        delete[](Base - 1);
        Base = End = Top = nullptr;
    }
    if (words == 0)
        return 0;

    s32* area = new (EMH_DEFAULT) s32[static_cast<size_t>(words + 1)];
    if (!area)
        return 2;
    area[0] = 0;
    Base = area + 1;
    End = Base + words;
    Top = Base;
    return 0;
}

u32 CProcessBufferHeap::dump(ILogger* logger, ELOG_LEVEL level) const
{
    u32 count = 0;
    for (const s32* p = Base; p && p < Top;) {
        const s32 size = p[0];
        if (size > 0) {
            // Addresses are printed whole: they are wider than 32 bits here.
            c8 line[1024];
            std::snprintf(line, sizeof(line), "0x%08llx: %8lld",
                          static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p + 1)),
                          static_cast<long long>(size) * 4 - 8);
            if (logger)
                logger->log(line, level);
            ++count;
            p += size;
        } else {
            // A free block's length is negative, so subtracting it moves forward.
            p -= size;
        }
    }
    return count;
}

u32 CProcessBufferHeap::getCapacity() const
{
    return static_cast<u32>(End - Base) * 4;
}

u32 CProcessBufferHeap::getUsed() const
{
    return static_cast<u32>(Top - Base) * 4;
}

bool CProcessBufferHeap::owns(const void* block) const
{
    // Compared as integers, since ordering pointers into different allocations is not defined by
    // the language.
    const uintptr_t p = reinterpret_cast<uintptr_t>(block);
    return Base && p >= reinterpret_cast<uintptr_t>(Base) && p < reinterpret_cast<uintptr_t>(End);
}

} // namespace viz
