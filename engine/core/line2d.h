/*
 * Holds a segment as two public end points and derives length, middle and direction from them on
 * each call, so nothing is cached and either point may be changed directly. The arithmetic is left
 * to vector2d, whose tolerant comparison also decides when two segments are equal. Adding or
 * subtracting a vector shifts both ends alike.
 */
#pragma once

#include "engine/core/vector2d.h"

namespace viz::core
{

//! A 2-D line segment from start to end.
template <class T> class line2d
{
public:
    constexpr line2d() : start(0, 0), end(1, 1) {}
    constexpr line2d(T xa, T ya, T xb, T yb) : start(xa, ya), end(xb, yb) {}
    constexpr line2d(const vector2d<T>& s, const vector2d<T>& e) : start(s), end(e) {}

    line2d<T> operator+(const vector2d<T>& point) const
    {
        return line2d<T>(start + point, end + point);
    }
    line2d<T>& operator+=(const vector2d<T>& point)
    {
        start += point;
        end += point;
        return *this;
    }
    line2d<T> operator-(const vector2d<T>& point) const
    {
        return line2d<T>(start - point, end - point);
    }
    line2d<T>& operator-=(const vector2d<T>& point)
    {
        start -= point;
        end -= point;
        return *this;
    }

    // Direction counts: (0, 0) to (1, 1) differs from (1, 1) to (0, 0).
    bool operator==(const line2d<T>& other) const
    {
        return start == other.start && end == other.end;
    }
    bool operator!=(const line2d<T>& other) const { return !(*this == other); }

    void setLine(T xa, T ya, T xb, T yb)
    {
        start.set(xa, ya);
        end.set(xb, yb);
    }
    void setLine(const vector2d<T>& s, const vector2d<T>& e)
    {
        start = s;
        end = e;
    }

    T getLength() const { return start.getDistanceFrom(end); }
    T getLengthSQ() const { return start.getDistanceFromSQ(end); }
    // With s32 the halves truncate: (0, 0) to (3, 3) gives (1, 1).
    vector2d<T> getMiddle() const { return (start + end) / static_cast<T>(2); }
    vector2d<T> getVector() const { return end - start; }

    vector2d<T> getUnitVector() const
    {
        // normalize works in place, so it gets a copy; a segment of length 0 yields the zero
        // vector.
        vector2d<T> v = getVector();
        return v.normalize();
    }

    //! Whether point, known to lie on the line, lies between start and end.
    bool isPointBetweenStartAndEnd(const vector2d<T>& point) const
    {
        return point.isBetweenPoints(start, end);
    }

    //! The point of the segment nearest to point; start for a segment of length 0.
    vector2d<T> getClosestPoint(const vector2d<T>& point) const
    {
        const vector2d<T> c = point - start;
        vector2d<T> v = end - start;
        const T d = v.getLength();
        if (d == T(0))
            return start;
        v /= d;
        // With v of length 1, t is the distance along the segment to the foot of the
        // perpendicular. From (0, 0) to (10, 0), point (3, 4) gives t = 3 and so (3, 0).
        const T t = v.dotProduct(c);
        if (t < T(0))
            return start;
        if (t > d)
            return end;
        return start + v * t;
    }

    vector2d<T> start;
    vector2d<T> end;
};

typedef line2d<f32> line2df;
typedef line2d<s32> line2di;

} // namespace viz::core
