#pragma once

#include "engine/video/IVideoDriver.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

//! The part of a binding that keeps a bound process buffer (vertex storage
//! of type EPBT_BOUND) for its mesh buffer. TBinding is the concrete binding,
//! which knows the driver that hands the storage back.
template <class TBinding, class TBase> class SProcessBufferBindingBase : public TBase
{
public:
    SProcessBufferBindingBase() : Buffer(nullptr), Start(0), End(0), Components(0), Stride(0) {}

    //! Gives a held buffer back through the driver, which clears the fields.
    void releaseBuffer(IVideoDriver* driver)
    {
        if (Buffer && driver)
            driver->releaseProcessBuffer(EPBT_BOUND, static_cast<TBinding*>(this), Start, Stride);
    }

    //! Biased so that vertex Start sits at Buffer + Start * Stride; null
    //! when none is held.
    void* Buffer;
    u32 Start;
    u32 End;
    u32 Components;
    u32 Stride;
};

} // namespace video
} // namespace viz
