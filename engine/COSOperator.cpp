/*
 * Answers questions about the system and keeps a clipboard in process memory. The clipboard and
 * the query function are static, so a change through one operator shows in all of them. The
 * processor speed is available only after setSystemValueQuery has installed a query that succeeds.
 */
#include "engine/COSOperator.h"

#include <cstring>

namespace viz
{

namespace
{

// There is no sysctlbyname here: every query fails.
int noSystemValue(const char*, void*, std::size_t*)
{
    return -1;
}

COSOperator::SystemValueQuery SystemValue = noSystemValue;

struct SClipboard
{
    bool Filled = false;
    core::stringc Text;
};

SClipboard& clipboard()
{
    static SClipboard board;
    return board;
}

} // namespace

COSOperator::COSOperator(const c8* osVersion)
{
    if (osVersion)
        OperatingSystem = osVersion;
}

const wchar_t* COSOperator::getOperationSystemVersion() const
{
    return OperatingSystem.c_str();
}

void COSOperator::copyToClipboard(const c8* text) const
{
    if (!text)
        return;
    clipboard().Text = text;
    clipboard().Filled = true;
}

c8* COSOperator::getTextFromClipboard() const
{
    SClipboard& board = clipboard();
    // Points into the shared board, so the caller must not free it. Filled decides, not the
    // length: a copied empty text still gives a pointer.
    return board.Filled ? &board.Text[0] : nullptr;
}

void COSOperator::clearClipboard()
{
    clipboard().Text = "";
    clipboard().Filled = false;
}

bool COSOperator::getProcessorSpeedMHz(u32* MHz) const
{
    // The system answers a clock-rate record of five 32-bit fields; the first
    // is the processor speed.
    u32 clockRate[5] = {0, 0, 0, 0, 0};
    std::size_t size = sizeof(clockRate);
    if (SystemValue("kern.clockrate", clockRate, &size) != 0)
        return false;
    // A null MHz still learns from the result whether the query works.
    if (MHz)
        *MHz = clockRate[0];
    return true;
}

bool COSOperator::getSystemMemory(u32*, u32*) const
{
    return false;
}

void COSOperator::setSystemValueQuery(SystemValueQuery query)
{
    SystemValue = query ? query : noSystemValue;
}

} // namespace viz
