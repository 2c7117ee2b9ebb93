/*
 * Helpers for placing elements on the screen: one gives the screen size as seen after rotation,
 * the other moves an element by the smallest shift that brings it into an area.
 */
#include "engine/gui/GUIPlacement.h"

#include "engine/core/vizMath.h"
#include "engine/gui/IGUIElement.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace gui
{

namespace
{

//! The shift that brings [low, high) into [from, to), its low end first.
s32 shiftInto(s64 low, s64 high, s64 from, s64 to)
{
    // The low end is checked last and so wins when the span is too long. For 90 to 110 in 0 to 100
    // the shift is -10; for 0 to 120 it is first -20, then 0.
    s64 shift = 0;
    if (high > to)
        shift = to - high;
    if (low + shift < from)
        shift = from - low;
    return core::s64_to_s32(shift);
}

} // namespace

core::dimension2d<s32> drawnScreenSize(const video::IVideoDriver& driver)
{
    const core::dimension2d<s32> size = driver.getScreenSize();
    const video::E_ORTHO_ORIENTATION orientation = driver.getOrthoOrientation();
    // A quarter turn swaps the sides, so 800 by 480 becomes 480 by 800.
    if (orientation == video::EOO_90 || orientation == video::EOO_270)
        return core::dimension2d<s32>(size.Height, size.Width);
    return size;
}

void keepInside(IGUIElement* element, const core::rect<s32>& area)
{
    if (!element)
        return;
    const core::rect<s32> r = element->getAbsoluteRect();
    const core::position2d<s32> shift(shiftInto(r.UpperLeftCorner.X, r.LowerRightCorner.X,
                                                area.UpperLeftCorner.X, area.LowerRightCorner.X),
                                      shiftInto(r.UpperLeftCorner.Y, r.LowerRightCorner.Y,
                                                area.UpperLeftCorner.Y, area.LowerRightCorner.Y));
    if (shift.X != 0 || shift.Y != 0)
        element->move(shift);
}

} // namespace gui
} // namespace viz
