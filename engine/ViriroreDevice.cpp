/*
 * Ties the scratch heap to a count of living devices: the first constructor creates it and the
 * last destructor removes it.
 */
#include "engine/ViriroreDevice.h"

#include "engine/ProcessBuffer.h"
#include "engine/os.h"

namespace viz
{

namespace
{

// Devices alive; the scratch heap exists while it is positive.
s32 ProcessBufferInitCount = 0;

const s32 ProcessBufferHeapBytes = 0x10000;

} // namespace

ViriroreDevice::ViriroreDevice()
{
    if (++ProcessBufferInitCount == 1)
        setProcessBufferHeapSize(ProcessBufferHeapBytes);
}

ViriroreDevice::~ViriroreDevice()
{
    if (--ProcessBufferInitCount != 0)
        return;
    // Result 1 means blocks are still allocated and the heap stays, so they are listed for
    // tracing.
    if (setProcessBufferHeapSize(0) == 1) {
        os::Printer::log(
            "Failed to free process buffer heap due to the following allocated blocks:", ELL_ERROR);
        if (os::Printer::Logger)
            dumpProcessBufferAllocations(os::Printer::Logger, ELL_ERROR);
    }
}

} // namespace viz
