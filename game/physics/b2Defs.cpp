/*
 * Fills in shape and joint definitions and tests whether shapes are fit for Box2D. The box helpers
 * write vertices in the body's space, the IsValid checks are what b2Body asks before making a
 * fixture, and the joint helper turns a world anchor into one local anchor per body.
 */
#include "game/physics/b2Defs.h"

#include <cmath>

#include "game/physics/b2Body.h"

namespace phys2d
{

void b2PolygonDef::SetAsBox(float hx, float hy)
{
    vertexCount = 4;
    // Counter-clockwise from the lower left corner: half-extents 2 and 1 give (-2,-1), (2,-1),
    // (2,1), (-2,1).
    vertices[0].Set(-hx, -hy);
    vertices[1].Set(hx, -hy);
    vertices[2].Set(hx, hy);
    vertices[3].Set(-hx, hy);
}

void b2PolygonDef::SetAsBox(float hx, float hy, const b2Vec2& center, float angle)
{
    SetAsBox(hx, hy);
    const b2Transform xf(center, b2Rot(angle));
    // Turns first, then shifts: with centre (5,0) and a quarter turn, (2,1) becomes (-1,2) and
    // then (4,2).
    for (int32_t i = 0; i < vertexCount; ++i)
        vertices[i] = b2Mul(xf, vertices[i]);
}

bool b2PolygonDef::IsValid() const
{
    // Checked first, so that the reads below stay within the array.
    if (vertexCount < 3 || vertexCount > b2_maxPolygonVertices)
        return false;
    float area2 = 0.f;
    float minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
    for (int32_t i = 0; i < vertexCount; ++i) {
        const b2Vec2& a = vertices[i];
        const b2Vec2& b = vertices[(i + 1) % vertexCount];
        if (!a.IsValid())
            return false;
        // Sums twice the signed area; the sign follows the winding, so fabs below accepts either
        // direction. A box of half-extents 1 adds 2 per edge, 8 in all, for an area of 4.
        area2 += a.x * b.y - a.y * b.x;
        minX = std::fmin(minX, a.x);
        maxX = std::fmax(maxX, a.x);
        minY = std::fmin(minY, a.y);
        maxY = std::fmax(maxY, a.y);
    }
    // Box2D welds points closer than its slop and needs an area to weigh.
    return std::isfinite(area2) && std::fabs(area2) * 0.5f > b2_linearSlop * b2_linearSlop &&
           maxX - minX > b2_linearSlop && maxY - minY > b2_linearSlop;
}

bool b2CircleDef::IsValid() const
{
    return localPosition.IsValid() && std::isfinite(radius) && radius > b2_linearSlop;
}

void b2RevoluteJointDef::Initialize(b2Body* b1, b2Body* b2, const b2Vec2& anchor)
{
    body1 = b1;
    body2 = b2;
    if (!b1 || !b2)
        return;
    localAnchor1 = b1->GetLocalPoint(anchor);
    localAnchor2 = b2->GetLocalPoint(anchor);
    // Makes the present pose the joint's zero angle, from which the limits are measured: bodies at
    // 0.5 and 0.75 give 0.25.
    referenceAngle = b2->GetAngle() - b1->GetAngle();
}

} // namespace phys2d
