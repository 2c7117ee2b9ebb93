#pragma once

#include <cstdint>
#include <deque>

#include "engine/core/line2d.h"
#include "engine/core/vector2d.h"
#include "game/core/IUpdatable.h"
#include "game/input/Producer.h"

//! Recognises one-finger swipes and keeps two-finger (zoom) positions from
//! the raw touch events the dispatcher passes on.
class TouchGesture : public Consumer, public IUpdatable, public IDrawable
{
public:
    struct TrackPoint
    {
        int32_t touchId;
        int32_t phase;
        int32_t x;
        int32_t y;
        long tick;
    };

    TouchGesture();

    void consume(void* event, long tick) override;
    void update(long frameTime) override;
    void draw() const override {}
    int getDrawingLayer() const override { return 5; }

    void postUpdate();
    void reset();

    bool isSwipe(int& dx, int& dy, viz::core::line2d<int>& line) const;
    bool isSwipeHorizontal(int& dx, viz::core::vector2d<int>& start) const;
    bool isSwipeVertical(int& dy, viz::core::vector2d<int>& start) const;
    bool didSwipeHorizontal(int& dx, viz::core::vector2d<int>& start) const;
    bool didSwipeVertical(int& dy, viz::core::vector2d<int>& start) const;

    bool isZooming() const { return m_zooming; }

private:
    struct Track
    {
        int32_t touchId = -1;
        std::deque<TrackPoint> points;
        bool ended = false;
    };

    void testSwipe();
    bool testZoom();

    Track m_first;
    Track m_second;
    int32_t m_zoomStart[4] = {};
    int32_t m_zoomCurrent[4] = {};
    float m_zoomScale = 1.0f;
    bool m_zooming = false;
    // The queries store the deltas they read, as the finished swipe reports them.
    mutable int32_t m_dx = 0;
    mutable int32_t m_dy = 0;
    int32_t m_startX = 0;
    int32_t m_startY = 0;
    int32_t m_currentX = 1;
    int32_t m_currentY = 1;
    bool m_swiping = false;
    bool m_swipeDone = false;
};

//! The program's one gesture recogniser.
extern TouchGesture DefaultTouchGesture;
