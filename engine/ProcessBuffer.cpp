#include "engine/ProcessBuffer.h"

#include "engine/CProcessBufferHeap.h"

namespace viz
{

namespace
{

// Constant-initialised, so it exists before any static constructor runs.
CProcessBufferHeap ProcessBufferHeap(0);

} // namespace

void* allocProcessBuffer(s32 size)
{
    return ProcessBufferHeap.alloc(size);
}

void releaseProcessBuffer(void* buffer)
{
    ProcessBufferHeap.release(buffer);
}

s32 setProcessBufferHeapSize(s32 size)
{
    return ProcessBufferHeap.setSize(size);
}

u32 dumpProcessBufferAllocations(ILogger* logger, ELOG_LEVEL level)
{
    return ProcessBufferHeap.dump(logger, level);
}

} // namespace viz
