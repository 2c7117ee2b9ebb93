/*
 * Stateless helpers for motion and touch: timed curves from b to c, a limited easing step, a
 * triangle hit test and the resting place of a cover.
 */
#include "promo/KivMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

float lineal(float t, float d, float b, float c)
{
    if (d <= 0)
        return c;
    t = std::min(std::max(t, 0.0f), d);
    return b + (c - b) * t / d;
}

float parabolic(float t, float d, float b, float c)
{
    if (t < 0)
        t = 0;
    if (t >= d)
        return c;
    // Starts fast and slows to a stop at d: halfway through the time, 0 to 100 has reached 75.
    return b + (c - b) * t * (2 * d - t) / (d * d);
}

float blendDif(float a, float b)
{
    return std::min(std::max((a - b) / 3.0f, -100.0f), 100.0f);
}

namespace
{

float area(float ax, float ay, float bx, float by, float cx, float cy)
{
    return std::fabs((bx - ax) * (cy - ay) - (cx - ax) * (by - ay)) * 0.5f;
}

} // namespace

bool pointInTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy)
{
    const float whole = area(ax, ay, bx, by, cx, cy);
    const float sum =
        area(px, py, ax, ay, bx, by) + area(px, py, bx, by, cx, cy) + area(px, py, cx, cy, ax, ay);
    // Inside, the three partial areas add up to the whole; outside they exceed it. The slack of
    // 0.1 absorbs rounding.
    return 10 * sum - 10 * whole < 1;
}

float coverTargetX(int index, int selected, float drag)
{
    const int d = index - selected;
    const int distance = std::abs(d);
    float x = 0;
    if (distance == 1)
        x = float(d * 120);
    else if (distance > 1)
        x = float((d > 0 ? 1 : -1) * (120 + 50 * (distance - 1)));
    // Undragged, a cover three places right stands at 220; a drag of 250 brings it to 170.
    const float k = d == 0 ? 120.0f : 50.0f;
    return x - k * drag / 250.0f;
}
