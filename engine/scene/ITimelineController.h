#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace scene
{

//! The time source of an animator, with animation clips by index and name.
class ITimelineController : public virtual IReferenceCounted
{
public:
    //! Makes the clip current and sets the range and the time to its start.
    virtual void setClip(s32 clipIndex) = 0;
    //! Sets the clip found as getClipIndex finds it; its index, or -1.
    virtual s32 setClip(const c8* clipName) = 0;
    //! The index of the first clip whose name equals the text ignoring case, or -1.
    virtual s32 getClipIndex(const c8* clipName) const = 0;
};

} // namespace scene
} // namespace viz
