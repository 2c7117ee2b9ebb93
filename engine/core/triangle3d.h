#pragma once

#include "engine/core/line3d.h"
#include "engine/core/plane3d.h"

namespace viz::core
{

/*! A triangle in 3-D. Its normal is (pointC − pointA) × (pointB − pointA), the engine's face
    normal convention, and its front is the side that normal points to. */
template <class T> class triangle3d
{
public:
    constexpr triangle3d() {}
    constexpr triangle3d(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
        : pointA(a), pointB(b), pointC(c)
    {}

    bool operator==(const triangle3d<T>& other) const
    {
        return pointA == other.pointA && pointB == other.pointB && pointC == other.pointC;
    }
    bool operator!=(const triangle3d<T>& other) const { return !(*this == other); }

    void set(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
    {
        pointA = a;
        pointB = b;
        pointC = c;
    }

    //! Not normalised.
    vector3d<T> getNormal() const { return (pointC - pointA).crossProduct(pointB - pointA); }

    plane3d<T> getPlane() const { return plane3d<T>(pointA, pointB, pointC); }

    T getArea() const { return (pointB - pointA).crossProduct(pointC - pointA).getLength() / 2; }

    //! Whether the front faces a viewer looking along lookDirection.
    bool isFrontFacing(const vector3d<T>& lookDirection) const
    {
        vector3d<T> n = getNormal();
        n.normalize();
        return n.dotProduct(lookDirection) <= T(0);
    }

    //! Whether p, taken to lie in the triangle's plane, lies inside it, edges included.
    bool isPointInside(const vector3d<T>& p) const
    {
        return isOnSameSide(p, pointA, pointB, pointC) && isOnSameSide(p, pointB, pointA, pointC) &&
               isOnSameSide(p, pointC, pointA, pointB);
    }

    //! The point of the triangle (its area, edges included) nearest to p.
    vector3d<T> closestPointOnTriangle(const vector3d<T>& p) const
    {
        vector3d<T> n = getNormal();
        if (n.getLengthSQ() != T(0)) {
            n.normalize();
            const vector3d<T> projected = p - n * n.dotProduct(p - pointA);
            if (isPointInside(projected))
                return projected;
        }
        const vector3d<T> rab = line3d<T>(pointA, pointB).getClosestPoint(p);
        const vector3d<T> rbc = line3d<T>(pointB, pointC).getClosestPoint(p);
        const vector3d<T> rca = line3d<T>(pointC, pointA).getClosestPoint(p);
        const T dab = rab.getDistanceFromSQ(p);
        const T dbc = rbc.getDistanceFromSQ(p);
        const T dca = rca.getDistanceFromSQ(p);
        if (dab <= dbc && dab <= dca)
            return rab;
        return dbc <= dca ? rbc : rca;
    }

    /*! Where the line through linePoint along lineVect meets the triangle's plane; false,
        leaving outIntersection alone, when it runs parallel or the triangle has no area. */
    bool getIntersectionOfPlaneWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVect,
                                        vector3d<T>& outIntersection) const
    {
        vector3d<T> n = getNormal();
        n.normalize();
        const T t2 = n.dotProduct(lineVect);
        if (t2 == T(0))
            return false;
        const T d = pointA.dotProduct(n);
        const T t = -(n.dotProduct(linePoint) - d) / t2;
        outIntersection = linePoint + lineVect * t;
        return true;
    }

    //! Where the (unlimited) line meets the triangle; false when it misses.
    bool getIntersectionWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVect,
                                 vector3d<T>& outIntersection) const
    {
        vector3d<T> hit;
        if (!getIntersectionOfPlaneWithLine(linePoint, lineVect, hit) || !isPointInside(hit))
            return false;
        outIntersection = hit;
        return true;
    }

    //! Where the segment meets the triangle; false when it misses.
    bool getIntersectionWithLimitedLine(const line3d<T>& line, vector3d<T>& outIntersection) const
    {
        vector3d<T> hit;
        if (!getIntersectionWithLine(line.start, line.getVector(), hit) ||
            !hit.isBetweenPoints(line.start, line.end))
            return false;
        outIntersection = hit;
        return true;
    }

    vector3d<T> pointA;
    vector3d<T> pointB;
    vector3d<T> pointC;

private:
    //! Whether p1 and p2 lie on the same side of the line through a and b.
    static bool isOnSameSide(const vector3d<T>& p1, const vector3d<T>& p2, const vector3d<T>& a,
                             const vector3d<T>& b)
    {
        const vector3d<T> bminusa = b - a;
        const vector3d<T> cp1 = bminusa.crossProduct(p1 - a);
        const vector3d<T> cp2 = bminusa.crossProduct(p2 - a);
        return cp1.dotProduct(cp2) >= T(0);
    }
};

typedef triangle3d<f32> triangle3df;
typedef triangle3d<s32> triangle3di;

} // namespace viz::core
