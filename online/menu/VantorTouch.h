#pragma once

#include <cstdint>

namespace vantor
{

//! A point of the section's 480 × 320 screen.
struct _TouchPoint
{
    int x;
    int y;
};

//! A button's touch area in screen pixels.
struct _TouchRect
{
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;

    bool Contain(const _TouchPoint& point) const
    {
        return x <= point.x && point.x < x + width && y <= point.y && point.y < y + height;
    }
};

//! The touch event of one frame: kind 0 none, 1 press, 2 release, 3 move,
//! 4 cancel (the touch ended without a lift: nothing of it clicks), at a
//! point of the screen; the new-press flag marks the frame a finger went
//! down.
struct _event
{
    bool newPress;
    int kind;
    int x;
    int y;
};

} // namespace vantor
