#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/position2d.h"
#include "engine/core/rect.h"

namespace viz
{
namespace gui
{

//! The pointer: its position in window pixels, or relative to the window (or
//! to a reference rectangle) as fractions.
class ICursorControl : public virtual IReferenceCounted
{
public:
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;

    //! Relative position: fractions of the window size.
    virtual void setPosition(const core::position2d<f32>& pos) = 0;
    virtual void setPosition(f32 x, f32 y) = 0;
    //! Position in window pixels.
    virtual void setPosition(const core::position2d<s32>& pos) = 0;
    virtual void setPosition(s32 x, s32 y) = 0;

    virtual const core::position2d<s32>& getPosition() = 0;
    virtual core::position2d<f32> getRelativePosition() = 0;

    //! Relative positions are taken against this rectangle; null goes back
    //! to the window.
    virtual void setReferenceRect(core::rect<s32>* rect = nullptr) = 0;

    virtual ~ICursorControl() {}
};

} // namespace gui
} // namespace viz
