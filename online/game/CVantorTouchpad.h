#pragma once

#include "online/menu/VantorTouch.h"

namespace vantor
{

//! Turns the latest touch of the portrait view into the frame's event on the
//! landscape screen. A release carries the last point the finger was down.
class CVantorTouchpad
{
public:
    //! One frame's touch in portrait points.
    void Update(int x, int y, bool pressed);
    void SetTouchEvent(_event& event) const;

    int m_iFrame = 0;
    int m_iX = 0;
    int m_iY = 0;
    int m_iPrevX = 0;
    int m_iPrevY = 0;
    bool m_bPressed = false;
    bool m_bPrevPressed = false;
    int m_iPressFrame = 0;
    int m_iPressFrameCopy = 0;
};

} // namespace vantor
