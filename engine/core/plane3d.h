#pragma once

#include "engine/core/vector3d.h"

namespace viz::core
{

//! Where a point or shape lies against a plane.
enum EIntersectionRelation3D
{
    ISREL3D_FRONT = 0,
    ISREL3D_BACK,
    ISREL3D_PLANAR,
    ISREL3D_SPANNING,
    ISREL3D_CLIPPED
};

/*! The plane of the points p with Normal · p + D = 0. The front is the side the normal points
    to. Built from three points p1, p2, p3 its normal is (p3 − p1) × (p2 − p1), normalised: the
    engine's face-normal convention. */
template <class T> class plane3d
{
public:
    constexpr plane3d() : Normal(0, 1, 0), D(0) {}
    plane3d(const vector3d<T>& memberPoint, const vector3d<T>& normal) : Normal(normal), D(0)
    {
        recalculateD(memberPoint);
    }
    plane3d(T px, T py, T pz, T nx, T ny, T nz) : Normal(nx, ny, nz), D(0)
    {
        recalculateD(vector3d<T>(px, py, pz));
    }
    constexpr plane3d(const vector3d<T>& normal, T d) : Normal(normal), D(d) {}
    plane3d(const vector3d<T>& p1, const vector3d<T>& p2, const vector3d<T>& p3)
        : Normal(0, 1, 0), D(0)
    {
        setPlane(p1, p2, p3);
    }

    bool operator==(const plane3d<T>& other) const
    {
        return equals(D, other.D, rounding_error<T>()) && Normal == other.Normal;
    }
    bool operator!=(const plane3d<T>& other) const { return !(*this == other); }

    void setPlane(const vector3d<T>& point, const vector3d<T>& nvector)
    {
        Normal = nvector;
        recalculateD(point);
    }

    void setPlane(const vector3d<T>& nvect, T d)
    {
        Normal = nvect;
        D = d;
    }

    void setPlane(const vector3d<T>& p1, const vector3d<T>& p2, const vector3d<T>& p3)
    {
        Normal = (p3 - p1).crossProduct(p2 - p1);
        Normal.normalize();
        recalculateD(p1);
    }

    void recalculateD(const vector3d<T>& memberPoint) { D = -memberPoint.dotProduct(Normal); }

    //! The point of the plane nearest to the origin (for a unit normal).
    vector3d<T> getMemberPoint() const { return Normal * -D; }

    //! Signed distance of point from the plane (for a unit normal); positive in front.
    T getDistanceTo(const vector3d<T>& point) const { return point.dotProduct(Normal) + D; }

    /*! Where the line through linePoint along lineVect meets the plane; false, leaving
        outIntersection alone, when the line runs parallel to it. */
    bool getIntersectionWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVect,
                                 vector3d<T>& outIntersection) const
    {
        const T t2 = Normal.dotProduct(lineVect);
        if (t2 == T(0))
            return false;
        const T t = -(Normal.dotProduct(linePoint) + D) / t2;
        outIntersection = linePoint + lineVect * t;
        return true;
    }

    //! As getIntersectionWithLine for the segment from linePoint1 to linePoint2.
    bool getIntersectionWithLimitedLine(const vector3d<T>& linePoint1,
                                        const vector3d<T>& linePoint2,
                                        vector3d<T>& outIntersection) const
    {
        vector3d<T> hit;
        if (!getIntersectionWithLine(linePoint1, linePoint2 - linePoint1, hit) ||
            !hit.isBetweenPoints(linePoint1, linePoint2))
            return false;
        outIntersection = hit;
        return true;
    }

    //! Front, back, or planar within the rounding error.
    EIntersectionRelation3D classifyPointRelation(const vector3d<T>& point) const
    {
        const T d = getDistanceTo(point);
        if (d < -rounding_error<T>())
            return ISREL3D_BACK;
        if (d > rounding_error<T>())
            return ISREL3D_FRONT;
        return ISREL3D_PLANAR;
    }

    //! Whether the front faces a viewer looking along lookDirection.
    bool isFrontFacing(const vector3d<T>& lookDirection) const
    {
        return Normal.dotProduct(lookDirection) <= T(0);
    }

    vector3d<T> Normal;
    T D;
};

typedef plane3d<f32> plane3df;
typedef plane3d<s32> plane3di;

} // namespace viz::core
