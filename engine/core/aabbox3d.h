#pragma once

#include "engine/core/line3d.h"

namespace viz::core
{

//! An axis-aligned box from MinEdge to MaxEdge, both corners included.
template <class T> class aabbox3d
{
public:
    constexpr aabbox3d() : MinEdge(-1, -1, -1), MaxEdge(1, 1, 1) {}
    constexpr aabbox3d(const vector3d<T>& min, const vector3d<T>& max) : MinEdge(min), MaxEdge(max)
    {}
    explicit constexpr aabbox3d(const vector3d<T>& init) : MinEdge(init), MaxEdge(init) {}
    constexpr aabbox3d(T minx, T miny, T minz, T maxx, T maxy, T maxz)
        : MinEdge(minx, miny, minz), MaxEdge(maxx, maxy, maxz)
    {}

    bool operator==(const aabbox3d<T>& other) const
    {
        return MinEdge == other.MinEdge && MaxEdge == other.MaxEdge;
    }
    bool operator!=(const aabbox3d<T>& other) const { return !(*this == other); }

    //! Makes the box the single point.
    void reset(T x, T y, T z)
    {
        MaxEdge.set(x, y, z);
        MinEdge = MaxEdge;
    }
    void reset(const vector3d<T>& initValue)
    {
        MaxEdge = initValue;
        MinEdge = initValue;
    }
    void reset(const aabbox3d<T>& initValue) { *this = initValue; }

    //! Grows the box to contain the point.
    void addInternalPoint(const vector3d<T>& p) { addInternalPoint(p.X, p.Y, p.Z); }
    void addInternalPoint(T x, T y, T z)
    {
        if (x > MaxEdge.X)
            MaxEdge.X = x;
        if (y > MaxEdge.Y)
            MaxEdge.Y = y;
        if (z > MaxEdge.Z)
            MaxEdge.Z = z;
        if (x < MinEdge.X)
            MinEdge.X = x;
        if (y < MinEdge.Y)
            MinEdge.Y = y;
        if (z < MinEdge.Z)
            MinEdge.Z = z;
    }

    //! Grows the box to contain both corners of b.
    void addInternalBox(const aabbox3d<T>& b)
    {
        addInternalPoint(b.MaxEdge);
        addInternalPoint(b.MinEdge);
    }

    //! Whether p lies in the box, its faces included.
    bool isPointInside(const vector3d<T>& p) const
    {
        return p.X >= MinEdge.X && p.X <= MaxEdge.X && p.Y >= MinEdge.Y && p.Y <= MaxEdge.Y &&
               p.Z >= MinEdge.Z && p.Z <= MaxEdge.Z;
    }

    //! Whether p lies in the box and not on a face.
    bool isPointTotalInside(const vector3d<T>& p) const
    {
        return p.X > MinEdge.X && p.X < MaxEdge.X && p.Y > MinEdge.Y && p.Y < MaxEdge.Y &&
               p.Z > MinEdge.Z && p.Z < MaxEdge.Z;
    }

    //! The boxes meet unless on some axis one's minimum exceeds the other's maximum.
    bool intersectsWithBox(const aabbox3d<T>& other) const
    {
        return MinEdge.X <= other.MaxEdge.X && MinEdge.Y <= other.MaxEdge.Y &&
               MinEdge.Z <= other.MaxEdge.Z && MaxEdge.X >= other.MinEdge.X &&
               MaxEdge.Y >= other.MinEdge.Y && MaxEdge.Z >= other.MinEdge.Z;
    }

    //! Whether this box lies wholly inside other.
    bool isFullInside(const aabbox3d<T>& other) const
    {
        return MinEdge.X >= other.MinEdge.X && MinEdge.Y >= other.MinEdge.Y &&
               MinEdge.Z >= other.MinEdge.Z && MaxEdge.X <= other.MaxEdge.X &&
               MaxEdge.Y <= other.MaxEdge.Y && MaxEdge.Z <= other.MaxEdge.Z;
    }

    //! Whether the segment meets the box.
    bool intersectsWithLine(const line3d<T>& line) const
    {
        vector3d<T> direction = line.getVector();
        direction.normalize();
        return intersectsWithLine(line.getMiddle(), direction, line.getLength() / 2);
    }

    /*! Whether the segment of the given middle, unit direction and half length meets the box,
        by the separating-axis test: the three box axes, then the three axes direction × box
        axis. */
    bool intersectsWithLine(const vector3d<T>& lineMiddle, const vector3d<T>& lineVect,
                            T halfLength) const
    {
        const vector3d<T> e = getExtent() / 2;
        const vector3d<T> t = getCenter() - lineMiddle;
        const vector3d<T> a(abs_(lineVect.X), abs_(lineVect.Y), abs_(lineVect.Z));

        if (abs_(t.X) > e.X + halfLength * a.X || abs_(t.Y) > e.Y + halfLength * a.Y ||
            abs_(t.Z) > e.Z + halfLength * a.Z)
            return false;

        if (abs_(t.Y * lineVect.Z - t.Z * lineVect.Y) > e.Y * a.Z + e.Z * a.Y)
            return false;
        if (abs_(t.Z * lineVect.X - t.X * lineVect.Z) > e.X * a.Z + e.Z * a.X)
            return false;
        if (abs_(t.X * lineVect.Y - t.Y * lineVect.X) > e.X * a.Y + e.Y * a.X)
            return false;
        return true;
    }

    //! (MinEdge + MaxEdge) × 0.5.
    vector3d<T> getCenter() const { return (MinEdge + MaxEdge) / 2; }

    //! The size along each axis.
    vector3d<T> getExtent() const { return MaxEdge - MinEdge; }

    bool isEmpty() const { return MinEdge == MaxEdge; }

    /*! The eight corners, computed from the centre and the half extent, numbered by
        (X, Y, Z): 0 (min, min, min), 1 (min, max, min), 2 (min, min, max), 3 (min, max, max),
        4 (max, min, min), 5 (max, max, min), 6 (max, min, max), 7 (max, max, max). */
    void getEdges(vector3d<T>* edges) const
    {
        const vector3d<T> middle = getCenter();
        const vector3d<T> diag = middle - MaxEdge;
        edges[0].set(middle.X + diag.X, middle.Y + diag.Y, middle.Z + diag.Z);
        edges[1].set(middle.X + diag.X, middle.Y - diag.Y, middle.Z + diag.Z);
        edges[2].set(middle.X + diag.X, middle.Y + diag.Y, middle.Z - diag.Z);
        edges[3].set(middle.X + diag.X, middle.Y - diag.Y, middle.Z - diag.Z);
        edges[4].set(middle.X - diag.X, middle.Y + diag.Y, middle.Z + diag.Z);
        edges[5].set(middle.X - diag.X, middle.Y - diag.Y, middle.Z + diag.Z);
        edges[6].set(middle.X - diag.X, middle.Y + diag.Y, middle.Z - diag.Z);
        edges[7].set(middle.X - diag.X, middle.Y - diag.Y, middle.Z - diag.Z);
    }

    //! Swaps inverted coordinates so that MinEdge is the minimum on every axis.
    void repair()
    {
        if (MinEdge.X > MaxEdge.X)
            swapValues(MinEdge.X, MaxEdge.X);
        if (MinEdge.Y > MaxEdge.Y)
            swapValues(MinEdge.Y, MaxEdge.Y);
        if (MinEdge.Z > MaxEdge.Z)
            swapValues(MinEdge.Z, MaxEdge.Z);
    }

    //! d = 1 gives this box, d = 0 the other.
    aabbox3d<T> getInterpolated(const aabbox3d<T>& other, f32 d) const
    {
        return aabbox3d<T>(MinEdge.getInterpolated(other.MinEdge, d),
                           MaxEdge.getInterpolated(other.MaxEdge, d));
    }

    vector3d<T> MinEdge;
    vector3d<T> MaxEdge;

private:
    static void swapValues(T& a, T& b)
    {
        const T t = a;
        a = b;
        b = t;
    }
};

typedef aabbox3d<f32> aabbox3df;
typedef aabbox3d<s32> aabbox3di;

} // namespace viz::core
