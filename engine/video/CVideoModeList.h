#pragma once

#include "engine/core/vizArray.h"
#include "engine/video/IVideoModeList.h"

namespace viz
{
namespace video
{

//! The device's list of screen modes. The phone offers none, so the list
//! stays empty with a zero desktop.
class CVideoModeList : public IVideoModeList
{
public:
    CVideoModeList();

    s32 getVideoModeCount() const override;
    core::dimension2d<s32> getVideoModeResolution(s32 modeNumber) const override;
    s32 getVideoModeDepth(s32 modeNumber) const override;
    const core::dimension2d<s32>& getDesktopResolution() const override;
    s32 getDesktopDepth() const override;

private:
    struct SVideoMode
    {
        core::dimension2d<s32> size;
        s32 depth;
    };

    bool isValid(s32 modeNumber) const;

    core::array<SVideoMode> VideoModes;
    core::dimension2d<s32> Desktop;
    s32 DesktopDepth;
};

} // namespace video
} // namespace viz
