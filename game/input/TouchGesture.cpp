/*
 * Turns touch records (phase 0 begins, 2 moves, 1 ends) into swipe and zoom states. consume
 * gathers moves in two tracks, update evaluates them, and postUpdate frees the tracks whose touch
 * has ended, so update belongs between the two. A freed track makes the next update end the swipe,
 * which didSwipeHorizontal or didSwipeVertical can then report until the following postUpdate. Two
 * fingers that have both moved count as a zoom, during which the swipe test is skipped.
 */
#include "game/input/TouchGesture.h"

#include <cstdlib>

#include "game/input/TouchScreenBase.h"

TouchGesture DefaultTouchGesture;

namespace
{

const size_t kMaxTrackPoints = 50;

int32_t difference(int32_t to, int32_t from)
{
    // Subtracting in 64 bits avoids signed 32-bit overflow, which is undefined.
    return static_cast<int32_t>(static_cast<int64_t>(to) - static_cast<int64_t>(from));
}

} // namespace

TouchGesture::TouchGesture() = default;

void TouchGesture::consume(void* event, long tick)
{
    const STTouch* touch = static_cast<const STTouch*>(event);
    Track* tracked = nullptr;
    // -1 marks a free track, so a touch with that id must not match one.
    if (touch->touchId != -1) {
        if (m_first.touchId == touch->touchId)
            tracked = &m_first;
        else if (m_second.touchId == touch->touchId)
            tracked = &m_second;
    }
    switch (touch->phase) {
    case 0: {
        Track* track = m_first.touchId == -1    ? &m_first
                       : m_second.touchId == -1 ? &m_second
                                                : nullptr;
        if (!track)
            return; // a third finger
        track->touchId = touch->touchId;
        // The begin itself adds no point, so a touch that ends without a move starts no swipe.
        track->points.clear();
        track->ended = false;
        break;
    }
    case 2:
        if (tracked)
            tracked->points.push_back(
                TrackPoint{touch->touchId, touch->phase, touch->x, touch->y, tick});
        break;
    case 1:
        if (tracked)
            tracked->ended = true;
        break;
    default:
        break;
    }
}

void TouchGesture::update(long)
{
    // At most one point, the oldest, leaves each track per update. A swipe copies its start from
    // the front when it begins, so later trimming does not shift it.
    for (Track* track : {&m_first, &m_second})
        if (track->points.size() > kMaxTrackPoints)
            track->points.pop_front();
    if (!testZoom())
        testSwipe();
}

void TouchGesture::postUpdate()
{
    if (!m_swiping)
        m_swipeDone = false;
    // Freed here and not in consume, so that update still sees the last points of a touch that
    // ended this frame.
    for (Track* track : {&m_first, &m_second})
        if (track->ended) {
            track->touchId = -1;
            track->ended = false;
        }
}

void TouchGesture::reset()
{
    for (Track* track : {&m_first, &m_second}) {
        track->touchId = -1;
        track->points.clear();
        track->ended = false;
    }
    m_swiping = false;
    m_zooming = false;
}

bool TouchGesture::isSwipe(int& dx, int& dy, viz::core::line2d<int>& line) const
{
    if (!m_swiping)
        return false;
    storeDeltas();
    dx = m_dx;
    dy = m_dy;
    line = viz::core::line2d<int>(m_startX, m_startY, m_currentX, m_currentY);
    return true;
}

bool TouchGesture::isSwipeHorizontal(int& dx, viz::core::vector2d<int>& start) const
{
    if (!m_swiping)
        return false;
    storeDeltas();
    dx = m_dx;
    start = viz::core::vector2d<int>(m_startX, m_startY);
    return true;
}

bool TouchGesture::isSwipeVertical(int& dy, viz::core::vector2d<int>& start) const
{
    if (!m_swiping)
        return false;
    storeDeltas();
    dy = m_dy;
    start = viz::core::vector2d<int>(m_startX, m_startY);
    return true;
}

bool TouchGesture::didSwipeHorizontal(int& dx, viz::core::vector2d<int>& start) const
{
    if (m_swiping) {
        // These stored deltas are what the query returns once the swipe is finished; with no query
        // during the swipe they stay 0.
        storeDeltas();
        return false;
    }
    if (!m_swipeDone)
        return false;
    dx = m_dx;
    start = viz::core::vector2d<int>(m_startX, m_startY);
    // Integer division drops the fraction: 10 across and 19 down gives 1, horizontal, while 20
    // down gives 2, which didSwipeVertical takes. The 64-bit operand keeps the lowest int divided
    // by -1 from overflowing. dx and start have been written even when the answer is false.
    return m_dx != 0 && std::llabs(static_cast<int64_t>(m_dy) / m_dx) <= 1;
}

bool TouchGesture::didSwipeVertical(int& dy, viz::core::vector2d<int>& start) const
{
    if (m_swiping) {
        storeDeltas();
        return false;
    }
    if (!m_swipeDone)
        return false;
    dy = m_dy;
    start = viz::core::vector2d<int>(m_startX, m_startY);
    // A finished swipe with no net movement, 0 by 0, counts as vertical.
    return m_dx == 0 || std::llabs(static_cast<int64_t>(m_dy) / m_dx) >= 2;
}

void TouchGesture::storeDeltas() const
{
    m_dx = difference(m_currentX, m_startX);
    m_dy = difference(m_currentY, m_startY);
}

void TouchGesture::testSwipe()
{
    const Track* track = m_first.touchId != -1    ? &m_first
                         : m_second.touchId != -1 ? &m_second
                                                  : nullptr;
    if (!track || track->points.empty()) {
        m_swiping = false;
        return;
    }
    if (!m_swiping) {
        m_swiping = true;
        m_swipeDone = true;
        m_startX = m_currentX = track->points.front().x;
        m_startY = m_currentY = track->points.front().y;
        m_dx = 0;
        m_dy = 0;
        return;
    }
    m_currentX = track->points.back().x;
    m_currentY = track->points.back().y;
}

bool TouchGesture::testZoom()
{
    if (m_first.touchId == -1 || m_second.touchId == -1 || m_first.points.empty() ||
        m_second.points.empty()) {
        m_zooming = false;
        return false;
    }
    const TrackPoint& a = m_first.points.back();
    const TrackPoint& b = m_second.points.back();
    const int32_t newest[4] = {a.x, a.y, b.x, b.y};
    int32_t* target = m_zooming ? m_zoomCurrent : m_zoomStart;
    for (int i = 0; i < 4; ++i)
        target[i] = newest[i];
    if (!m_zooming) {
        m_zooming = true;
        m_zoomScale = 1.0f;
    }
    return true;
}
