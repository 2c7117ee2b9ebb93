/*
 * Keeps the touch samples of two successive frames, so Update has to run once per frame before
 * SetTouchEvent compares them.
 */
#include "online/game/CVantorTouchpad.h"

#include "online/platform/VantorPlatform.h"

namespace vantor
{

void CVantorTouchpad::Update(int x, int y, bool pressed)
{
    ++m_iFrame;
    m_iPrevX = m_iX;
    m_iPrevY = m_iY;
    m_bPrevPressed = m_bPressed;
    m_iX = x;
    m_iY = y;
    m_bPressed = pressed;
    // A fresh press has no earlier point, so it becomes its own; the event would otherwise report
    // where the last touch ended.
    if (pressed && !m_bPrevPressed) {
        m_iPrevX = x;
        m_iPrevY = y;
        m_iPressFrame = m_iFrame;
        m_iPressFrameCopy = m_iFrame;
    }
}

void CVantorTouchpad::SetTouchEvent(_event& event) const
{
    event.newPress = m_bPressed && !m_bPrevPressed;
    // 0 is idle, 1 press, 2 release, 3 held.
    event.kind = m_bPressed ? (m_bPrevPressed ? 3 : 1) : (m_bPrevPressed ? 2 : 0);
    if (vtr_isLandscapeRight) {
        event.x = 480 - m_iPrevY;
        event.y = m_iPrevX;
    } else {
        event.x = m_iPrevY;
        event.y = 320 - m_iPrevX;
    }
}

} // namespace vantor
