/*
 * Applies the 2.0 rules for mass, velocity and freezing on top of a Box2D 2.4 body, which itself
 * holds the transform, fixtures and mass. A shape definition is checked, turned into a fixture and
 * tied to its wrapper through the fixture's user data. The body's Box2D type decides where
 * velocities live: in the Kept fields while static, in Box2D otherwise. Adding a shape or moving
 * the body ends in a bounds check that can set Frozen, which nothing here clears.
 */
#include "game/physics/b2Body.h"

#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "game/physics/b2Shape.h"
#include "game/physics/b2World.h"

namespace phys2d
{

namespace
{

void copyShapeDef(const b2ShapeDef& def, ::b2FixtureDef& fd)
{
    fd.friction = def.friction;
    fd.restitution = def.restitution;
    fd.density = def.density;
    fd.isSensor = def.isSensor;
    fd.filter.categoryBits = def.filter.categoryBits;
    fd.filter.maskBits = def.filter.maskBits;
    fd.filter.groupIndex = def.filter.groupIndex;
}

} // namespace

b2Shape* b2Body::CreateShape(const b2PolygonDef* def)
{
    // Box2D asserts on a polygon with too few distinct points, so a bad definition is turned away
    // before Set sees it.
    if (!def || !def->IsValid())
        return nullptr;
    b2PolygonShape polygon;
    polygon.Set(def->vertices, def->vertexCount);
    b2FixtureDef fd;
    // The definition only borrows this local shape; CreateFixture clones it, so the pointer need
    // not outlive the call.
    fd.shape = &polygon;
    copyShapeDef(*def, fd);
    return addFixture(fd, def->userData);
}

b2Shape* b2Body::CreateShape(const b2CircleDef* def)
{
    if (!def || !def->IsValid())
        return nullptr;
    b2CircleShape circle;
    circle.m_p = def->localPosition;
    circle.m_radius = def->radius;
    b2FixtureDef fd;
    fd.shape = &circle;
    copyShapeDef(*def, fd);
    return addFixture(fd, def->userData);
}

b2Shape* b2Body::addFixture(const ::b2FixtureDef& fd, void* userData)
{
    // A new fixture makes Box2D weigh the body anew; 2.0 keeps the mass.
    b2MassData kept;
    Body->GetMassData(&kept);
    ::b2Fixture* fixture = Body->CreateFixture(&fd);
    b2Shape* shape = new b2Shape(this, fixture, userData);
    // Contact callbacks and GetShapeList get from a fixture back to its wrapper through this
    // pointer.
    fixture->GetUserData().pointer = reinterpret_cast<uintptr_t>(shape);
    if (Body->GetType() == b2_dynamicBody)
        Body->SetMassData(&kept);
    freezeOutside(World->GetWorldAABB());
    return shape;
}

void b2Body::DestroyShape(b2Shape* shape)
{
    if (!shape || shape->GetBody() != this)
        return;
    b2MassData kept;
    Body->GetMassData(&kept);
    // Destroying a touching fixture ends its contacts, and the listener's Remove then names this
    // shape, so the wrapper is deleted only afterwards. Box2D also recomputes the mass here, which
    // is why it was read first.
    Body->DestroyFixture(shape->GetFixture());
    delete shape;
    if (Body->GetType() == b2_dynamicBody)
        Body->SetMassData(&kept);
}

b2Shape* b2Body::GetShapeList() const
{
    ::b2Fixture* f = Body->GetFixtureList();
    return f ? reinterpret_cast<b2Shape*>(f->GetUserData().pointer) : nullptr;
}

int b2Body::GetShapeCount() const
{
    int n = 0;
    for (const ::b2Fixture* f = Body->GetFixtureList(); f; f = f->GetNext())
        ++n;
    return n;
}

bool b2Body::SetXForm(const b2Vec2& position, float angle)
{
    if (Frozen || !position.IsValid() || !std::isfinite(angle))
        return false;
    Body->SetTransform(position, angle);
    freezeOutside(World->GetWorldAABB());
    // False also when the move itself froze the body, although the new transform was set.
    return !Frozen;
}

void b2Body::PutToSleep()
{
    if (!Frozen)
        Body->SetAwake(false);
}

void b2Body::WakeUp()
{
    if (!Frozen)
        Body->SetAwake(true);
}

void b2Body::ApplyForce(const b2Vec2& force, const b2Vec2& point)
{
    if (Frozen || Body->GetType() != b2_dynamicBody || !force.IsValid() || !point.IsValid())
        return;
    Body->ApplyForce(force, point, true);
}

void b2Body::SetMassFromShapes()
{
    // Each fixture gives density times area: a 2 by 1 box of density 3 adds 6 and makes the body
    // dynamic, while shapes of density 0 alone leave it static.
    float mass = 0.f;
    for (::b2Fixture* f = Body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        f->GetMassData(&md);
        mass += md.mass;
    }
    if (mass > 0.f) {
        makeDynamic();
        // Needed for a body that was dynamic already, where makeDynamic returns at once and an
        // earlier mass would stay.
        Body->ResetMassData();
    } else {
        makeStatic();
    }
}

void b2Body::SetMass(const b2MassData* massData)
{
    if (massData && massData->mass > 0.f) {
        // The type comes first because Box2D ignores SetMassData on a body that is not dynamic.
        makeDynamic();
        Body->SetMassData(massData);
    } else {
        makeStatic();
    }
}

void b2Body::makeDynamic()
{
    if (Body->GetType() == b2_dynamicBody)
        return;
    Body->SetType(b2_dynamicBody);
    Body->SetLinearVelocity(KeptLinear);
    Body->SetAngularVelocity(KeptAngular);
}

void b2Body::makeStatic()
{
    if (Body->GetType() == b2_staticBody)
        return;
    // Read before the type changes, since Box2D zeroes the velocities of a body turned static.
    KeptLinear = Body->GetLinearVelocity();
    KeptAngular = Body->GetAngularVelocity();
    Body->SetType(b2_staticBody);
}

void b2Body::SetLinearVelocity(const b2Vec2& v)
{
    if (Body->GetType() == b2_staticBody)
        KeptLinear = v;
    else
        Body->SetLinearVelocity(v);
}

void b2Body::SetAngularVelocity(float omega)
{
    if (Body->GetType() == b2_staticBody)
        KeptAngular = omega;
    else
        Body->SetAngularVelocity(omega);
}

b2Vec2 b2Body::GetLinearVelocity() const
{
    return Body->GetType() == b2_staticBody ? KeptLinear : Body->GetLinearVelocity();
}

float b2Body::GetAngularVelocity() const
{
    return Body->GetType() == b2_staticBody ? KeptAngular : Body->GetAngularVelocity();
}

const b2Vec2& b2Body::GetPosition() const
{
    return Body->GetPosition();
}

float b2Body::GetAngle() const
{
    return Body->GetAngle();
}

const b2Vec2& b2Body::GetWorldCenter() const
{
    return Body->GetWorldCenter();
}

b2Vec2 b2Body::GetLocalPoint(const b2Vec2& worldPoint) const
{
    return Body->GetLocalPoint(worldPoint);
}

float b2Body::GetMass() const
{
    return Body->GetMass();
}

bool b2Body::IsStatic() const
{
    return Body->GetType() == b2_staticBody;
}

bool b2Body::IsSleeping() const
{
    return !Body->IsAwake();
}

void b2Body::freezeOutside(const b2AABB& bounds)
{
    if (Frozen || Body->GetType() == b2_staticBody || !Body->GetFixtureList())
        return;
    const b2Transform& xf = Body->GetTransform();
    for (::b2Fixture* f = Body->GetFixtureList(); f; f = f->GetNext()) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, xf, 0);
        // One shape still touching the bounds keeps the whole body going. With bounds from -10 to
        // 10 in x, a circle of radius 1 at x 10.5 reaches back to 9.5 and counts as inside; at
        // 11.5 it starts at 10.5 and is out.
        if (b2TestOverlap(box, bounds))
            return;
    }
    Frozen = true;
    Body->SetLinearVelocity(b2Vec2(0.f, 0.f));
    Body->SetAngularVelocity(0.f);
    // Disabling takes the fixtures out of collision and ends their contacts, so a listener may get
    // Remove from within this call, with Frozen already true.
    Body->SetEnabled(false);
}

} // namespace phys2d
