#pragma once

#include <cstddef>

#include "engine/IOSOperator.h"
#include "engine/core/vizString.h"

namespace viz
{

//! The phone's OS operator. The system clipboard is not reachable, so the
//! clipboard is the process's own, shared by every operator; the processor
//! speed comes from the system value "kern.clockrate".
class COSOperator : public IOSOperator
{
public:
    //! Queries a named system value into a buffer of the given size,
    //! answering 0 on success (the sysctlbyname contract).
    typedef int (*SystemValueQuery)(const char* name, void* out, std::size_t* size);

    //! Takes the system's version text; each byte is widened as a signed char.
    explicit COSOperator(const c8* osVersion);

    const wchar_t* getOperationSystemVersion() const override;
    //! Keeps a copy of the text; null changes nothing.
    void copyToClipboard(const c8* text) const override;
    //! The text last copied, or null when nothing was; it stays valid until
    //! the next copy.
    c8* getTextFromClipboard() const override;
    bool getProcessorSpeedMHz(u32* MHz) const override;
    bool getSystemMemory(u32* total, u32* available) const override;

    //! Replaces the system-value query; null restores the system's own.
    //! This system has no sysctlbyname, so its own query always fails.
    static void setSystemValueQuery(SystemValueQuery query);
    //! Empties the process's clipboard.
    static void clearClipboard();

private:
    core::stringw OperatingSystem;
};

} // namespace viz
