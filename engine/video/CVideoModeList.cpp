/*
 * Answers queries about screen modes from a list that starts out empty, with a zero desktop size
 * and depth.
 */
#include "engine/video/CVideoModeList.h"

namespace viz
{
namespace video
{

CVideoModeList::CVideoModeList() : Desktop(0, 0), DesktopDepth(0)
{}

s32 CVideoModeList::getVideoModeCount() const
{
    return static_cast<s32>(VideoModes.size());
}

bool CVideoModeList::isValid(s32 modeNumber) const
{
    // Mode numbers are signed, so both ends are tested before the array is indexed; with no modes
    // even number 0 is refused, and the callers answer zeros.
    return modeNumber >= 0 && modeNumber < getVideoModeCount();
}

core::dimension2d<s32> CVideoModeList::getVideoModeResolution(s32 modeNumber) const
{
    if (!isValid(modeNumber))
        return core::dimension2d<s32>(0, 0);
    return VideoModes[modeNumber].size;
}

s32 CVideoModeList::getVideoModeDepth(s32 modeNumber) const
{
    if (!isValid(modeNumber))
        return 0;
    return VideoModes[modeNumber].depth;
}

const core::dimension2d<s32>& CVideoModeList::getDesktopResolution() const
{
    return Desktop;
}

s32 CVideoModeList::getDesktopDepth() const
{
    return DesktopDepth;
}

} // namespace video
} // namespace viz
