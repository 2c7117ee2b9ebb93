#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace scene
{

//! A time source driven by clock readings in milliseconds.
class ITimeController : public virtual IReferenceCounted
{
public:
    ITimeController() : CurrentTime(0) {}

    //! Advances by the time since the previous reading of the clock.
    virtual void update(s32 /*clockMs*/) {}

    //! The current time in milliseconds, read directly by animators and games.
    s32 CurrentTime;
};

} // namespace scene
} // namespace viz
