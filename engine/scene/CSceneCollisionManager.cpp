/*
 * Answers geometric questions about the scene: which point or ray a pixel stands for, which node's
 * box a ray meets, where a segment hits a triangle, and how far an ellipsoid can move before it
 * slides. The picking calls turn their input into a segment and walk the node tree recursively,
 * sharing one best distance. The triangle queries copy triangles from a selector into the member
 * Triangles, which the next query overwrites, so its contents must be used up before another query
 * or recursion starts. Ellipsoid movement runs in a space divided by the radius, where the
 * ellipsoid is a unit sphere, and its state travels through the recursion in one SCollisionData.
 */
#include "engine/scene/CSceneCollisionManager.h"

#include <cfloat>
#include <cmath>

#include "engine/scene/CTriangleSelector.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/ITriangleSelector.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

namespace
{

// Whether p lies inside the triangle a, b, c, p taken to lie in its plane; the signs are
// read from the sign bits, so -0.0 counts as negative.
bool isInsideTriangle(const core::vector3df& p, const core::vector3df& a, const core::vector3df& b,
                      const core::vector3df& c)
{
    // Barycentric test without a division: x and y are the weights of the two sides leaving a,
    // both scaled by fa * fc - fb * fb. For a (0,0,0), b (1,0,0), c (0,1,0) and p (0.25,0.25,0), x
    // and y are 0.25 and z is -0.5, so p is inside.
    const core::vector3df f = b - a;
    const core::vector3df g = c - a;
    const f32 fa = f.dotProduct(f);
    const f32 fb = f.dotProduct(g);
    const f32 fc = g.dotProduct(g);
    const core::vector3df q = p - a;
    const f32 d = q.dotProduct(f);
    const f32 e = q.dotProduct(g);
    const f32 x = d * fc - e * fb;
    const f32 y = e * fa - d * fb;
    const f32 z = x + y - (fa * fc - fb * fb);
    // z must be strictly negative, so a point exactly on the side between b and c gives z = 0 and
    // counts as outside, while x or y at +0.0 still counts as inside.
    return std::signbit(z) && !std::signbit(x) && !std::signbit(y);
}

// The lowest root of a·r² + b·r + c = 0 in (0, maxR); without a square term there is none.
bool getLowestRoot(f32 a, f32 b, f32 c, f32 maxR, f32* root)
{
    if (a == 0.0f)
        return false;
    const f32 determinant = b * b - 4.0f * a * c;
    if (determinant < 0.0f)
        return false;
    // The determinant is known not to be negative here, so the square root is real.
    const f32 sqrtD = std::sqrt(determinant);
    f32 r1 = (-b - sqrtD) / (2 * a);
    f32 r2 = (-b + sqrtD) / (2 * a);
    // A negative a, which the edge equation in testTriangleIntersection produces, makes the first
    // root the larger one; the swap restores r1 <= r2.
    if (r1 > r2) {
        const f32 swap = r2;
        r2 = r1;
        r1 = swap;
    }
    // Both limits are exclusive. A root of zero or below is passed over and the larger root gets
    // its chance.
    if (r1 > 0 && r1 < maxR) {
        *root = r1;
        return true;
    }
    if (r2 > 0 && r2 < maxR) {
        *root = r2;
        return true;
    }
    return false;
}

// Works on a copy, so const vectors and temporaries can be passed without being changed.
core::vector3df normalized(core::vector3df v)
{
    return v.normalize();
}

// A pixel offset rounded to the nearest whole number; points near the camera plane would
// lie beyond any integer, so offsets are held within a billion pixels.
s32 pixelOffset(f32 offset)
{
    // Halves go upwards: 2.5 becomes 3 and -2.5 becomes -2.
    const f32 rounded = std::floor(0.5f + offset);
    // The comparisons are negated so that NaN fails the first one and returns the lower limit;
    // converting NaN or an out-of-range float to an integer would be undefined.
    if (!(rounded > -1e9f))
        return -1000000000;
    if (!(rounded < 1e9f))
        return 1000000000;
    return static_cast<s32>(rounded);
}

} // namespace

CSceneCollisionManager::CSceneCollisionManager(ISceneManager* manager, video::IVideoDriver* driver)
    : SceneManager(manager), Driver(driver)
{
    // The driver is reference counted here and dropped in the destructor; the scene manager is
    // stored without taking a reference.
    if (Driver)
        Driver->grab();
    Triangles.setGranularity(1);
}

CSceneCollisionManager::~CSceneCollisionManager()
{
    if (Driver)
        Driver->drop();
}

// Sizes the shared buffer for everything the selector may deliver and returns that room. Call it
// before taking Triangles.pointer(), since resizing can move the storage. For an empty selector
// the buffer keeps its old size and contents, so callers must go by the returned room and never by
// the array size.
s32 CSceneCollisionManager::prepareTriangles(const ITriangleSelector* selector)
{
    const s32 count = selector->getTriangleCount();
    if (count <= 0)
        return 0;
    Triangles.set_used(static_cast<u32>(count));
    return count;
}

// Screen and world -------------------------------------------------------------

core::line3df CSceneCollisionManager::getRayFromScreenCoordinates(core::position2d<s32> pos,
                                                                  ICameraSceneNode* camera)
{
    // A line whose start equals its end is the failure result; getSceneNodeFromScreenCoordinatesBB
    // checks for exactly that.
    core::line3df ln(0, 0, 0, 0, 0, 0);
    if (!Driver)
        return ln;
    Driver->Orientation3D_ScreenPos2Internal(pos.X, pos.Y);
    if (!SceneManager)
        return ln;
    if (!camera)
        camera = SceneManager->getActiveCamera();
    if (!camera)
        return ln;

    const core::rect<s32>& viewPort = Driver->getViewPort();
    const s32 width = viewPort.LowerRightCorner.X - viewPort.UpperLeftCorner.X;
    const s32 height = viewPort.LowerRightCorner.Y - viewPort.UpperLeftCorner.Y;
    // A view port without area has no point to go through.
    if (width == 0 || height == 0)
        return ln;

    // Three corners of the far plane are enough: the two difference vectors span it, and each
    // pixel is a mix of them.
    const SViewFrustum* frustum = camera->getViewFrustum();
    const core::vector3df farLeftUp = frustum->getFarLeftUp();
    const core::vector3df across = frustum->getFarRightUp() - farLeftUp;
    const core::vector3df down = frustum->getFarLeftDown() - farLeftUp;

    // The pixel as a fraction of the view port: X = 200 at a width of 800 gives dx = 0.25, a
    // quarter of the way from the left to the right far corner.
    const f32 dx = static_cast<f32>(pos.X) / static_cast<f32>(width);
    const f32 dy = static_cast<f32>(pos.Y) / static_cast<f32>(height);

    // Orthogonal rays are parallel, so the start shifts sideways together with the end. The
    // fractions are taken from the centre: dx = 0.25 moves the start a quarter of the width to the
    // left of the camera, dx = 0.5 leaves it in place. In perspective, all rays start at the
    // camera.
    if (camera->isOrthogonal())
        ln.start = frustum->cameraPosition + across * (dx - 0.5f) + down * (dy - 0.5f);
    else
        ln.start = frustum->cameraPosition;
    ln.end = farLeftUp + across * dx + down * dy;
    return ln;
}

core::position2d<s32>
CSceneCollisionManager::getScreenCoordinatesFrom3DPosition(core::vector3df pos,
                                                           ICameraSceneNode* camera)
{
    // Without a manager, driver or camera the result is (-1000, -1000); a point behind the camera
    // gives (-10000, -10000) instead, so the two cases can be told apart.
    if (!SceneManager || !Driver)
        return core::position2d<s32>(-1000, -1000);
    if (!camera)
        camera = SceneManager->getActiveCamera();
    if (!camera)
        return core::position2d<s32>(-1000, -1000);

    const core::rect<s32>& viewPort = Driver->getViewPort();
    const s32 halfWidth = (viewPort.LowerRightCorner.X - viewPort.UpperLeftCorner.X) / 2;
    const s32 halfHeight = (viewPort.LowerRightCorner.Y - viewPort.UpperLeftCorner.Y) / 2;

    // The view matrix applies first and the projection second. The fourth component of the result
    // is the perspective divisor, negative for points behind the camera.
    const core::matrix4 trans = camera->getProjectionMatrix() * camera->getViewMatrix();
    f32 transformed[4];
    trans.transformVect(transformed, pos);
    if (transformed[3] < 0)
        return core::position2d<s32>(-10000, -10000);

    // A divisor of exactly zero is replaced by 1 to avoid dividing by zero; pixelOffset then
    // bounds whatever large values remain.
    const f32 zDiv = transformed[3] == 0.0f ? 1.0f : 1.0f / transformed[3];
    const f32 fw = static_cast<f32>(halfWidth);
    const f32 fh = static_cast<f32>(halfHeight);
    // After the divide, the coordinates run from -1 to 1 across the view. With an 800 by 600 view
    // port, 0.5 in both gives x = 400 + 200 = 600 and y = 300 - 150 = 150; y is subtracted because
    // screen rows count downwards.
    s32 x = halfWidth + pixelOffset(zDiv * (transformed[0] * fw));
    s32 y = halfHeight - pixelOffset(fh * (zDiv * transformed[1]));
    Driver->Orientation3D_Internal2ScreenPos(x, y);
    return core::position2d<s32>(x, y);
}

// Picking ------------------------------------------------------------------------

ISceneNode* CSceneCollisionManager::getSceneNodeFromScreenCoordinatesBB(core::position2d<s32> pos,
                                                                        s32 idBitMask,
                                                                        bool noDebugObjects)
{
    const core::line3df ln = getRayFromScreenCoordinates(pos, nullptr);
    if (ln.start == ln.end)
        return nullptr;
    return getSceneNodeFromRayBB(ln, idBitMask, noDebugObjects);
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromCameraBB(ICameraSceneNode* camera,
                                                             s32 idBitMask, bool noDebugObjects)
{
    if (!camera)
        return nullptr;
    const core::vector3df start = camera->getAbsolutePosition();
    // The segment points from the camera to its target but is as long as the far value, so nodes
    // beyond the target can still be picked.
    const core::vector3df end =
        start + normalized(camera->getTarget() - start) * camera->getFarValue();
    return getSceneNodeFromRayBB(core::line3df(start, end), idBitMask, noDebugObjects);
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromRayBB(core::line3df ray, s32 idBitMask,
                                                          bool noDebugObjects, ISceneNode* root)
{
    ISceneNode* best = nullptr;
    // Passed by reference through the whole recursion, so a node deep in one branch competes with
    // those of every other branch.
    f32 bestDistance = FLT_MAX;
    if (!root && SceneManager)
        root = SceneManager->getRootSceneNode();
    if (root)
        getPickedNodeBB(root, ray, idBitMask, noDebugObjects, bestDistance, best);
    return best;
}

// Tests the children of root, not root itself. An invisible node hides its whole subtree, whereas
// a node rejected by the debug flag or the ID bits is merely not a candidate and its children are
// still visited. A mask of 0 accepts any ID; otherwise one shared bit is enough.
void CSceneCollisionManager::getPickedNodeBB(ISceneNode* root, const core::line3df& ray, s32 bits,
                                             bool noDebugObjects, f32& outBestDistance,
                                             ISceneNode*& outBestNode)
{
    const core::array<ISceneNode*>& children = root->getChildren();
    for (u32 i = 0; i < children.size(); ++i) {
        ISceneNode* current = children[i];
        if (!current->isVisible())
            continue;

        if ((!noDebugObjects || !current->isDebugObject()) &&
            (bits == 0 || (current->getID() & bits) != 0)) {
            core::matrix4 inverse;
            // A node flattened to nothing can be hit by no ray, nor can its subtree.
            if (!current->getAbsoluteTransformation().getInverse(inverse))
                continue;
            // The ray is brought into the node's own space, because the bounding box is given
            // there; this avoids having to transform the box.
            core::line3df local;
            inverse.transformVect(local.start, ray.start);
            inverse.transformVect(local.end, ray.end);
            const core::aabbox3df& box = current->getBoundingBox();
            if (box.intersectsWithLine(local)) {
                // These are the eight corners of the box. The farthest corner, not the entry
                // point, ranks the node, so a small box inside a large one wins: with farthest
                // corners at distances 6 and 10, 36 beats 100.
                core::vector3df edges[8];
                box.getEdges(edges);
                f32 distance = 0.0f;
                for (const core::vector3df& edge : edges) {
                    const f32 d = edge.getDistanceFromSQ(local.start);
                    if (d > distance)
                        distance = d;
                }
                if (distance < outBestDistance) {
                    outBestNode = current;
                    outBestDistance = distance;
                }
            }
        }
        getPickedNodeBB(current, ray, bits, noDebugObjects, outBestDistance, outBestNode);
    }
}

// Segment hits -------------------------------------------------------------------

bool CSceneCollisionManager::getCollisionPoint(const core::line3df& ray,
                                               ITriangleSelector* selector,
                                               core::vector3df& outIntersection,
                                               core::triangle3df& outTriangle)
{
    // When nothing is hit, outIntersection and outTriangle keep the values the caller gave them.
    if (!selector)
        return false;
    const s32 room = prepareTriangles(selector);
    s32 count = 0;
    selector->getTriangles(Triangles.pointer(), room, count, ray);
    // The reported count is capped so the loop cannot read past the room prepared in the buffer.
    if (count > room)
        count = room;

    const core::vector3df direction = normalized(ray.getVector());
    const f32 lengthSQ = ray.getLengthSQ();
    core::aabbox3df extent(ray.start);
    extent.addInternalPoint(ray.end);

    // Holds a squared distance, as do toStart and toEnd, so no square roots are needed for the
    // comparisons.
    f32 nearest = FLT_MAX;
    bool found = false;
    for (s32 i = 0; i < count; ++i) {
        const core::triangle3df& triangle = Triangles[i];
        const core::vector3df& a = triangle.pointA;
        const core::vector3df& b = triangle.pointB;
        const core::vector3df& c = triangle.pointC;

        if (isTriangleOutside(extent, triangle))
            continue;
        if (ray.start.getDistanceFromSQ(a) >= nearest &&
            ray.start.getDistanceFromSQ(b) >= nearest && ray.start.getDistanceFromSQ(c) >= nearest)
            continue;

        const core::vector3df normal = normalized(triangle.getNormal());
        const f32 along = normal.dotProduct(direction);
        // A segment nearly parallel to the plane has no usable crossing, and dividing by along
        // would blow up. The absolute value lets hits from both faces count.
        if (std::fabs(along) <= 0.000001f)
            continue;
        // direction has unit length, so t is the distance along the ray to the plane. It may be
        // negative or beyond the end; the length test further down sorts those out.
        const f32 t = -(normal.dotProduct(ray.start) - normal.dotProduct(a)) / along;
        const core::vector3df hit = ray.start + direction * t;
        if (!triangle.isPointInside(hit))
            continue;

        const f32 toStart = hit.getDistanceFromSQ(ray.start);
        const f32 toEnd = hit.getDistanceFromSQ(ray.end);
        // The hit must be nearer to both ends than they are to each other, which keeps it strictly
        // between them. On a segment of length 10, a hit 3 units behind the start has toStart = 9
        // but toEnd = 169, above 100, and is refused. Hits exactly on an end are refused too, and
        // a segment without length finds nothing.
        if (lengthSQ > toStart && lengthSQ > toEnd && toStart < nearest) {
            outTriangle = triangle;
            outIntersection = hit;
            nearest = toStart;
            found = true;
        }
    }
    return found;
}

// Ellipsoid slide ----------------------------------------------------------------

core::vector3df CSceneCollisionManager::getCollisionResultPosition(
    ITriangleSelector* selector, const core::vector3df& position, const core::vector3df& radius,
    const core::vector3df& direction, core::triangle3df& triout, bool& outFalling, f32 slidingSpeed,
    const core::vector3df& gravity)
{
    return collideEllipsoidWithWorld(selector, position, radius, direction, slidingSpeed, gravity,
                                     triout, outFalling);
}

core::vector3df CSceneCollisionManager::collideEllipsoidWithWorld(
    ITriangleSelector* selector, const core::vector3df& position, const core::vector3df& radius,
    const core::vector3df& velocity, f32 slidingSpeed, const core::vector3df& gravity,
    core::triangle3df& triout, bool& outFalling)
{
    // The radius is a divisor below, so no component may be zero. On this early return triout and
    // outFalling are left unset.
    if (!selector || radius.X == 0.0f || radius.Y == 0.0f || radius.Z == 0.0f)
        return position;

    SCollisionData colData;
    colData.eRadius = radius;
    colData.R3Velocity = velocity;
    colData.R3Position = position;
    colData.nearestDistance = FLT_MAX;
    colData.selector = selector;
    colData.slidingSpeed = slidingSpeed;
    colData.triangleHits = 0;

    // Dividing by the radius turns the ellipsoid into a unit sphere: radius (2,4,2) and position
    // (10,8,6) give (5,2,3). Results must be multiplied by the radius to become world values
    // again, while the R3 fields stay in world units.
    core::vector3df finalPos = collideWithWorld(0, colData, position / radius, velocity / radius);

    outFalling = false;
    // Gravity is a second, separate sweep starting where the first one ended. Clearing
    // triangleHits beforehand makes outFalling mean that this sweep touched nothing; without
    // gravity it stays false.
    if (gravity != core::vector3df(0, 0, 0)) {
        colData.R3Position = finalPos * radius;
        colData.R3Velocity = gravity;
        colData.triangleHits = 0;
        finalPos = collideWithWorld(0, colData, finalPos, gravity / radius);
        outFalling = colData.triangleHits == 0;
    }

    // With gravity given, the hits are those of the gravity sweep alone. The stored triangle is in
    // sphere space and is scaled back to world units; without a hit triout stays untouched.
    if (colData.triangleHits) {
        triout = colData.intersectionTriangle;
        triout.pointA *= radius;
        triout.pointB *= radius;
        triout.pointC *= radius;
    }
    return finalPos * radius;
}

core::vector3df CSceneCollisionManager::collideWithWorld(s32 recursionDepth,
                                                         SCollisionData& colData,
                                                         core::vector3df pos, core::vector3df vel)
{
    // Despite its name, slidingSpeed serves as a distance in sphere space: the gap kept in front
    // of a surface, and the length below which a remaining slide is dropped.
    const f32 veryCloseDistance = colData.slidingSpeed;
    // Depths 0 to 5 do a sweep, so one call makes at most six; in a tight corner the movement then
    // ends at the position reached so far.
    if (recursionDepth > 5)
        return pos;

    colData.velocity = vel;
    colData.normalizedVelocity = normalized(vel);
    // The per-sweep state has to be reset at every depth, otherwise a nearer hit from the previous
    // sweep would hide the new ones. triangleHits is deliberately absent here, since it counts
    // over the whole recursion.
    colData.basePoint = pos;
    colData.foundCollision = false;
    colData.nearestDistance = FLT_MAX;

    // The box is in world units and encloses the start and end of the movement, widened by the
    // radius. The triangles, however, are tested in sphere space, which is why the selector also
    // receives a matrix scaling by one over the radius.
    core::aabbox3df box(colData.R3Position);
    box.addInternalPoint(colData.R3Position + colData.R3Velocity);
    box.MinEdge -= colData.eRadius;
    box.MaxEdge += colData.eRadius;

    core::matrix4 scale(core::matrix4::EM4CONST_NOTHING);
    const f32 diagonal[16] = {1.0f / colData.eRadius.X,
                              0,
                              0,
                              0,
                              0,
                              1.0f / colData.eRadius.Y,
                              0,
                              0,
                              0,
                              0,
                              1.0f / colData.eRadius.Z,
                              0,
                              0,
                              0,
                              0,
                              1.0f};
    scale.setM(diagonal);

    const s32 room = prepareTriangles(colData.selector);
    s32 count = 0;
    colData.selector->getTriangles(Triangles.pointer(), room, count, box, &scale);
    if (count > room)
        count = room;
    for (s32 i = 0; i < count; ++i)
        testTriangleIntersection(&colData, Triangles[i]);

    if (!colData.foundCollision)
        return pos + vel;

    const core::vector3df destinationPoint = pos + vel;
    core::vector3df newBasePoint = pos;
    // The sphere stops the gap short of contact: a hit at distance 3 with a gap of 0.5 moves it
    // 2.5. The contact point is pulled back by the same gap, so sphere and slide plane keep their
    // relative position. If the hit is already closer than the gap, the sphere does not move
    // forward.
    if (colData.nearestDistance >= veryCloseDistance) {
        core::vector3df v = normalized(vel) * (colData.nearestDistance - veryCloseDistance);
        newBasePoint = colData.basePoint + v;
        v.normalize();
        colData.intersectionPoint -= v * veryCloseDistance;
    }

    // The slide plane passes through the contact point, facing the sphere's centre, and the wanted
    // destination is projected onto it. With no gap, a centre at (0,2,0) moving (3,-3,0) towards a
    // floor at y = 0 stops at (1,1,0) and touches (1,0,0); the destination (3,-1,0) becomes
    // (3,0,0), leaving a slide of (2,0,0).
    const core::vector3df slidePlaneOrigin = colData.intersectionPoint;
    const core::vector3df slidePlaneNormal = normalized(newBasePoint - colData.intersectionPoint);
    const core::vector3df newDestinationPoint =
        destinationPoint - slidePlaneNormal * (slidePlaneNormal.dotProduct(destinationPoint) -
                                               slidePlaneNormal.dotProduct(slidePlaneOrigin));
    const core::vector3df newVelocityVector = newDestinationPoint - colData.intersectionPoint;
    if (newVelocityVector.getLength() < veryCloseDistance)
        return newBasePoint;
    // The recursion refills Triangles, which is fine at this point because the loop over them has
    // finished.
    return collideWithWorld(recursionDepth + 1, colData, newBasePoint, newVelocityVector);
}

void CSceneCollisionManager::testTriangleIntersection(SCollisionData* colData,
                                                      const core::triangle3df& triangle)
{
    const core::vector3df normal = normalized(triangle.getNormal());
    // One-sided: only a face turned against the movement stops it.
    if (!(normal.dotProduct(colData->normalizedVelocity) <= 0.0f))
        return;

    const core::vector3df& base = colData->basePoint;
    const core::vector3df& velocity = colData->velocity;
    // Distance of the sphere's centre from the plane, positive on the side the normal points to;
    // with a radius of 1, the sphere touches the plane when it lies between -1 and 1.
    const f32 signedDistance = normal.dotProduct(base) - normal.dotProduct(triangle.pointA);
    const f32 normalDotVelocity = normal.dotProduct(velocity);

    bool embeddedInPlane = false;
    f32 t0 = 0.0f;
    f32 t1 = 1.0f;
    // Moving along the plane, the distance never changes: at 1 or more the sphere cannot touch it,
    // and below that it cuts the plane throughout, so corners and edges alone decide.
    if (std::fabs(normalDotVelocity) <= 0.000001f) {
        if (std::fabs(signedDistance) >= 1.0f)
            return;
        embeddedInPlane = true;
    } else {
        const f32 inverse = 1.0f / normalDotVelocity;
        // Times at which the sphere starts and stops touching the plane, as fractions of the
        // movement. With a distance of 2 and a normal speed of -3 they come out as 1 and 1/3, and
        // the swap puts 1/3 first. An interval wholly outside 0 to 1 means no contact during this
        // movement.
        t0 = (-1.0f - signedDistance) * inverse;
        t1 = (1.0f - signedDistance) * inverse;
        if (t0 > t1) {
            const f32 swap = t1;
            t1 = t0;
            t0 = swap;
        }
        if (t0 > 1.0f || t1 < 0.0f)
            return;
        t0 = core::clamp(t0, 0.0f, 1.0f);
        t1 = core::clamp(t1, 0.0f, 1.0f);
    }

    core::vector3df collisionPoint;
    bool foundCollision = false;
    f32 t = 1.0f;

    if (!embeddedInPlane) {
        // base - normal is the point of the sphere that meets the plane first. If it lands inside
        // the triangle, no corner or edge can be touched earlier, so the tests below are skipped.
        const core::vector3df planeIntersectionPoint = (base - normal) + velocity * t0;
        if (isInsideTriangle(planeIntersectionPoint, triangle.pointA, triangle.pointB,
                             triangle.pointC)) {
            foundCollision = true;
            t = t0;
            collisionPoint = planeIntersectionPoint;
        }
    }

    if (!foundCollision) {
        const f32 velocitySquaredLength = velocity.getLengthSQ();
        f32 newT = 0.0f;

        const core::vector3df* corners[3] = {&triangle.pointA, &triangle.pointB, &triangle.pointC};
        for (const core::vector3df* corner : corners) {
            if (foundCollision)
                break;
            // Solves for the time at which the centre is exactly 1 away from the corner. From the
            // origin with velocity (4,0,0) and a corner at (3,0,0), the terms are 16, -24 and 8
            // with roots 0.5 and 1; at 0.5 the centre is at x = 2, one unit short.
            const f32 b = 2.0f * velocity.dotProduct(base - *corner);
            const f32 c = corner->getDistanceFromSQ(base) - 1.0f;
            if (getLowestRoot(velocitySquaredLength, b, c, 1.0f, &newT)) {
                t = newT;
                foundCollision = true;
                collisionPoint = *corner;
            }
        }

        const core::vector3df* edges[3][2] = {{&triangle.pointA, &triangle.pointB},
                                              {&triangle.pointB, &triangle.pointC},
                                              {&triangle.pointC, &triangle.pointA}};
        for (const auto& edgeEnds : edges) {
            const core::vector3df& v1 = *edgeEnds[0];
            const core::vector3df edge = *edgeEnds[1] - v1;
            const core::vector3df baseToVertex = v1 - base;
            const f32 edgeSquaredLength = edge.getLengthSQ();
            const f32 edgeDotVelocity = edge.dotProduct(velocity);
            const f32 edgeDotBaseToVertex = edge.dotProduct(baseToVertex);

            // The same idea for the endless line through the edge, multiplied by the squared edge
            // length. Centre at the origin, velocity (3,0,0), v1 (2,-1,0) and edge (0,4,0) give
            // -144, 192 and -48, whose lower root is 1/3: the centre is then at x = 1.
            const f32 a =
                edgeSquaredLength * -velocitySquaredLength + edgeDotVelocity * edgeDotVelocity;
            const f32 b = edgeSquaredLength * (2.0f * velocity.dotProduct(baseToVertex)) -
                          2.0f * edgeDotVelocity * edgeDotBaseToVertex;
            const f32 c = edgeSquaredLength * (1.0f - baseToVertex.getLengthSQ()) +
                          edgeDotBaseToVertex * edgeDotBaseToVertex;
            // Limiting the root to t accepts an edge contact only when it comes before the best
            // one so far. An edge without length gives a = 0 and is refused here, which also
            // protects the division below.
            if (getLowestRoot(a, b, c, t, &newT)) {
                // Position of the contact along the edge, 0 at v1 and 1 at the other end; outside
                // that range the line is touched beyond the edge. In the example above f = 4 / 16
                // = 0.25, so the contact is (2,0,0).
                const f32 f = (edgeDotVelocity * newT - edgeDotBaseToVertex) / edgeSquaredLength;
                if (f >= 0.0f && f <= 1.0f) {
                    t = newT;
                    foundCollision = true;
                    collisionPoint = v1 + edge * f;
                }
            }
        }
    }

    if (!foundCollision)
        return;
    // Turned from a fraction into a length in sphere space, the unit in which collideWithWorld
    // compares it with the gap.
    const f32 distanceToCollision = t * velocity.getLength();
    // On equal distances the earlier triangle stays. triangleHits rises whenever a triangle
    // becomes the nearest, so it is not a count of all triangles touched; callers only ask whether
    // it is zero.
    if (!colData->foundCollision || distanceToCollision < colData->nearestDistance) {
        colData->nearestDistance = distanceToCollision;
        colData->intersectionPoint = collisionPoint;
        colData->foundCollision = true;
        colData->intersectionTriangle = triangle;
        ++colData->triangleHits;
    }
}

} // namespace scene
} // namespace viz
