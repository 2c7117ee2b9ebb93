/*
 * Represents a segment in space by its two end points and answers questions about it by handing
 * the work to vector3d. Everything is computed from the current end points, so they can be
 * assigned freely between calls. triangle3d builds its edges as such segments to find the nearest
 * edge point, and takes one as the limited line in its hit test.
 */
#pragma once

#include "engine/core/vector3d.h"

namespace viz::core
{

//! A 3-D line segment from start to end.
template <class T> class line3d
{
public:
    constexpr line3d() : start(0, 0, 0), end(1, 1, 1) {}
    constexpr line3d(T xa, T ya, T za, T xb, T yb, T zb) : start(xa, ya, za), end(xb, yb, zb) {}
    constexpr line3d(const vector3d<T>& s, const vector3d<T>& e) : start(s), end(e) {}

    line3d<T> operator+(const vector3d<T>& point) const
    {
        return line3d<T>(start + point, end + point);
    }
    line3d<T>& operator+=(const vector3d<T>& point)
    {
        start += point;
        end += point;
        return *this;
    }
    line3d<T> operator-(const vector3d<T>& point) const
    {
        return line3d<T>(start - point, end - point);
    }
    line3d<T>& operator-=(const vector3d<T>& point)
    {
        start -= point;
        end -= point;
        return *this;
    }

    // Compares end with end in order, so a segment and its reverse are not equal.
    bool operator==(const line3d<T>& other) const
    {
        return start == other.start && end == other.end;
    }
    bool operator!=(const line3d<T>& other) const { return !(*this == other); }

    void setLine(T xa, T ya, T za, T xb, T yb, T zb)
    {
        start.set(xa, ya, za);
        end.set(xb, yb, zb);
    }
    void setLine(const vector3d<T>& s, const vector3d<T>& e)
    {
        start = s;
        end = e;
    }

    T getLength() const { return start.getDistanceFrom(end); }
    T getLengthSQ() const { return start.getDistanceFromSQ(end); }
    vector3d<T> getMiddle() const { return (start + end) / static_cast<T>(2); }
    // Not normalised, so start plus this vector reaches end; triangle3d passes it as the line
    // direction for its segment test.
    vector3d<T> getVector() const { return end - start; }

    vector3d<T> getUnitVector() const
    {
        vector3d<T> v = getVector();
        return v.normalize();
    }

    //! Whether point, known to lie on the line, lies between start and end.
    bool isPointBetweenStartAndEnd(const vector3d<T>& point) const
    {
        return point.isBetweenPoints(start, end);
    }

    //! The point of the segment nearest to point; start for a segment of length 0.
    vector3d<T> getClosestPoint(const vector3d<T>& point) const
    {
        const vector3d<T> c = point - start;
        vector3d<T> v = end - start;
        // The length serves twice: as the divisor that makes v a unit direction, and as the upper
        // limit for t.
        const T d = v.getLength();
        if (d == T(0))
            return start;
        v /= d;
        const T t = v.dotProduct(c);
        // A projection outside 0 to d falls beyond an end, where that end is the nearest point.
        // From (0, 0, 0) to (10, 0, 0), point (12, 5, 0) gives t = 12, which exceeds d = 10, so
        // end is returned.
        if (t < T(0))
            return start;
        if (t > d)
            return end;
        return start + v * t;
    }

    vector3d<T> start;
    vector3d<T> end;
};

typedef line3d<f32> line3df;
typedef line3d<s32> line3di;

} // namespace viz::core
