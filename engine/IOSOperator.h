/*
 * Hides the platform behind an interface that the device passes to the GUI environment and drops
 * on destruction; the hardware queries return a bool and write through pointers.
 */
#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/vizTypes.h"

namespace viz
{

//! Operating-system queries: version text, clipboard, processor and memory.
class IOSOperator : public virtual IReferenceCounted
{
public:
    virtual ~IOSOperator() {}

    virtual const wchar_t* getOperationSystemVersion() const = 0;
    virtual void copyToClipboard(const c8* text) const = 0;
    virtual c8* getTextFromClipboard() const = 0;
    virtual bool getProcessorSpeedMHz(u32* MHz) const = 0;
    virtual bool getSystemMemory(u32* total, u32* available) const = 0;
};

} // namespace viz
