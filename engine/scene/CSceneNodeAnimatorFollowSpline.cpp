/*
 * Moves a node along a smooth closed curve through a list of points. animateNode turns elapsed
 * time into a segment index and a fraction within it, picks the four points around that segment
 * with wrapIndex, and blends them with cubic Hermite weights. The points are saved as numbered
 * attributes and read back until a number is missing.
 */
#include "engine/scene/CSceneNodeAnimatorFollowSpline.h"

#include <cmath>
#include <cstdio>

#include "engine/VizMemory.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

namespace
{

bool isOrigin(const core::vector3df& p)
{
    return p == core::vector3df(0, 0, 0);
}

// k moved once by the point count into the list.
s32 wrapIndex(s32 k, s32 count)
{
    // Callers pass -1 to count + 1 with at least two points, so a single shift is enough.
    if (k < 0)
        return k + count;
    if (k >= count)
        return k - count;
    return k;
}

} // namespace

CSceneNodeAnimatorFollowSpline::CSceneNodeAnimatorFollowSpline(
    u32 startTime, const core::array<core::vector3df>& points, f32 speed, f32 tightness)
    : Points(points), Speed(speed), Tightness(tightness), StartTime(startTime)
{}

void CSceneNodeAnimatorFollowSpline::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node || Points.empty())
        return;
    const u32 count = Points.size();
    // A lone point has no segment, and the i + 2 lookup below would still be out of range after
    // one shift.
    if (count == 1) {
        node->setPosition(Points[0]);
        return;
    }

    // Speed is in segments per second. At speed 2, 1750 ms give 3.5: segment 3, halfway along.
    // With three points that wraps to segment 0.
    const f32 d = static_cast<f32>(timeMs - StartTime) * Speed * 0.001f;
    const f64 whole = std::floor(static_cast<f64>(d));
    const f32 u = static_cast<f32>(static_cast<f64>(d) - whole);
    // The segment index is reduced in double precision, where every whole
    // number of a float is exact, so no time or speed overflows it.
    f64 reduced = std::fmod(whole, static_cast<f64>(count));
    // fmod keeps the sign of its first operand, so a negative speed needs this. With four points,
    // -0.5 has floor -1 and becomes segment 3 at fraction 0.5.
    if (reduced < 0.0)
        reduced += static_cast<f64>(count);
    const s32 n = static_cast<s32>(count);
    // A NaN fails both comparisons and falls back to index 0, so it is never cast to an integer.
    const s32 i =
        reduced >= 0.0 && reduced < static_cast<f64>(count) ? static_cast<s32>(reduced) : 0;

    // The node travels from p1 to p2; p0 and p3 just shape the tangents. Wrapping joins the last
    // point to the first.
    const core::vector3df& p0 = Points[wrapIndex(i - 1, n)];
    const core::vector3df& p1 = Points[i];
    const core::vector3df& p2 = Points[wrapIndex(i + 1, n)];
    const core::vector3df& p3 = Points[wrapIndex(i + 2, n)];

    const f32 u2 = u * u;
    const f32 u3 = u2 * u;
    // At u = 0 h1 is 1 and the rest are 0, at u = 1 the same holds for h2, so the curve passes
    // through the points. At u = 0.5 the weights are 0.5, 0.5, 0.125 and -0.125.
    const f32 h1 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const f32 h2 = -2.0f * u3 + 3.0f * u2;
    const f32 h3 = u3 - 2.0f * u2 + u;
    const f32 h4 = u3 - u2;

    // Neighbouring segments compute the same tangent at their shared point, which avoids a kink
    // there. A tightness of 0 gives straight lines.
    const core::vector3df t1 = (p2 - p0) * Tightness;
    const core::vector3df t2 = (p3 - p1) * Tightness;
    node->setPosition(p1 * h1 + p2 * h2 + t1 * h3 + t2 * h4);
}

void CSceneNodeAnimatorFollowSpline::serializeAttributes(
    io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    out->addFloat("Speed", Speed);
    out->addFloat("Tightness", Tightness);

    // An editor gets one empty slot more to fill in.
    const u32 count = Points.size() + ((options && (options->Flags & 2)) ? 1 : 0);
    char name[24];
    for (u32 i = 0; i < count; ++i) {
        std::snprintf(name, sizeof(name), "Point%u", i + 1);
        out->addVector3d(name, i < Points.size() ? Points[i] : core::vector3df(0, 0, 0));
    }
}

void CSceneNodeAnimatorFollowSpline::deserializeAttributes(io::IAttributes* in,
                                                           io::SAttributeReadWriteOptions* options)
{
    Speed = in->getAttributeAsFloat("Speed");
    Tightness = in->getAttributeAsFloat("Tightness");
    Points.clear();

    char name[24];
    for (u32 i = 1;; ++i) {
        std::snprintf(name, sizeof(name), "Point%u", i);
        // Numbering starts at 1 and must have no gaps, since the first missing name ends the list.
        if (!in->existsAttribute(name))
            break;
        Points.push_back(in->getAttributeAsVector3d(name));
    }

    // Drop the editor's empty slots again.
    if (options && (options->Flags & 2)) {
        // At most two trailing points at the origin are removed, and two points are always left if
        // there were that many.
        for (int pass = 0; pass < 2; ++pass)
            if (Points.size() > 2 && isOrigin(Points.getLast()))
                Points.erase(Points.size() - 1);
    }
}

ISceneNodeAnimator* CSceneNodeAnimatorFollowSpline::createClone()
{
    return VIZ_NEW CSceneNodeAnimatorFollowSpline(StartTime, Points, Speed, Tightness);
}

} // namespace scene
} // namespace viz
