#pragma once

#include "engine/ILogger.h"
#include "engine/vizTypes.h"

namespace viz
{

//! Scratch memory for short-lived drawing data: one contiguous block handed
//! out like a stack from its top. Blocks may be released in any order; free
//! blocks merge with their free neighbours and leave the heap as soon as they
//! reach the top. A request that does not fit, or finds no heap, is served
//! by the general allocator, so it never fails for lack of scratch space.
//!
//! Every block is framed by a header and a trailer word holding its length
//! in words (negated while free); payloads are 4-byte aligned.
class CProcessBufferHeap
{
public:
    //! The default size (bytes) creates a heap at the first request that
    //! finds none; 0 never creates one.
    constexpr explicit CProcessBufferHeap(s32 defaultSize = 0)
        : Base(nullptr), End(nullptr), Top(nullptr), DefaultSize(defaultSize)
    {}
    //! Frees the heap; blocks still allocated are logged first.
    ~CProcessBufferHeap();

    //! At least size bytes, or null for a negative size or when the general
    //! allocator fails.
    void* alloc(s32 size);
    //! Gives a block from either source back; null is ignored.
    void release(void* block);
    //! Replaces the heap by one of size bytes (0 removes it). Answers 0 done
    //! (also when the size is already the current one), 1 refused because
    //! blocks are still allocated, 2 out of memory or a negative size.
    s32 setSize(s32 size);
    //! Writes "0x<payload address>: <payload bytes>" for every allocated
    //! block to the logger at the level; answers the number of such blocks.
    u32 dump(ILogger* logger, ELOG_LEVEL level) const;

    //! The heap's size in bytes; 0 without a heap.
    u32 getCapacity() const;
    //! Bytes between the bottom and the top of the heap, headers and free
    //! blocks below the top included.
    u32 getUsed() const;
    //! Whether the block lies inside the heap.
    bool owns(const void* block) const;

private:
    CProcessBufferHeap(const CProcessBufferHeap&) = delete;
    CProcessBufferHeap& operator=(const CProcessBufferHeap&) = delete;

    //! First word of the heap area; the word before it is a sentinel 0.
    s32* Base;
    s32* End;
    //! First free word above the allocated blocks.
    s32* Top;
    s32 DefaultSize;
};

} // namespace viz
