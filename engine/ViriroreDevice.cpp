#include "engine/ViriroreDevice.h"

namespace viz
{

namespace
{

// Devices alive; the scratch heap exists while it is positive.
s32 ProcessBufferInitCount = 0;

} // namespace

ViriroreDevice::ViriroreDevice()
{
    ++ProcessBufferInitCount;
}

ViriroreDevice::~ViriroreDevice()
{
    --ProcessBufferInitCount;
}

} // namespace viz
