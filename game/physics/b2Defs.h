#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>
#include <box2d/b2_settings.h>
#include <box2d/b2_shape.h>

// The 2.0-style definitions through which the game makes bodies, shapes and
// joints; b2World turns them into Box2D 2.4's fixtures, mass data and body
// types. Vectors, boxes and mass data are Box2D's own.
namespace phys2d
{

using ::b2AABB;
using ::b2MassData;
using ::b2Vec2;

class b2Body;

struct b2BodyDef
{
    //! A mass above 0 makes the body dynamic; otherwise it is static.
    b2MassData massData{0.f, b2Vec2(0.f, 0.f), 0.f};
    void* userData = nullptr;
    b2Vec2 position{0.f, 0.f};
    float angle = 0.f;
    float linearDamping = 0.f;
    float angularDamping = 0.f;
    bool allowSleep = true;
    bool isSleeping = false;
    bool fixedRotation = false;
    bool isBullet = false;
};

struct b2FilterData
{
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;
    int16_t groupIndex = 0;
};

struct b2ShapeDef
{
    void* userData = nullptr;
    float friction = 0.2f;
    float restitution = 0.f;
    float density = 0.f;
    b2FilterData filter;
    bool isSensor = false;
};

//! A convex polygon of 3 to 8 vertices in the body's space.
struct b2PolygonDef : b2ShapeDef
{
    //! A box of the half-extents round the body's origin.
    void SetAsBox(float hx, float hy);
    //! A box of the half-extents round center, turned by angle.
    void SetAsBox(float hx, float hy, const b2Vec2& center, float angle);
    //! Whether Box2D can take the polygon: 3 to 8 finite vertices spanning an area.
    bool IsValid() const;

    b2Vec2 vertices[b2_maxPolygonVertices];
    int32_t vertexCount = 0;
};

//! A circle of the radius round a point in the body's space.
struct b2CircleDef : b2ShapeDef
{
    //! Whether Box2D can take the circle: a finite centre and a radius above its slop.
    bool IsValid() const;

    b2Vec2 localPosition{0.f, 0.f};
    float radius = 1.f;
};

class b2Shape;

//! A point of contact as the solver found it before solving.
struct b2ContactPoint
{
    b2Shape* shape1 = nullptr;
    b2Shape* shape2 = nullptr;
    b2Vec2 position{0.f, 0.f};
    b2Vec2 normal{0.f, 0.f};
    float separation = 0.f;
};

//! A point of contact as the solver left it: the impulses it applied.
struct b2ContactResult
{
    b2Shape* shape1 = nullptr;
    b2Shape* shape2 = nullptr;
    b2Vec2 position{0.f, 0.f};
    b2Vec2 normal{0.f, 0.f};
    float normalImpulse = 0.f;
    float tangentImpulse = 0.f;
};

//! Told of contacts during a world's step: Add when a point begins, Persist
//! while it lasts, Remove when its shapes part, Result once per solved point.
class b2ContactListener
{
public:
    virtual ~b2ContactListener() = default;
    virtual void Add(const b2ContactPoint* /*point*/) {}
    virtual void Persist(const b2ContactPoint* /*point*/) {}
    virtual void Remove(const b2ContactPoint* /*point*/) {}
    virtual void Result(const b2ContactResult* /*result*/) {}
};

//! Two bodies joined at one point, optionally within angle limits.
struct b2RevoluteJointDef
{
    //! Both bodies and the anchor in world space; the reference angle is
    //! the bodies' present difference.
    void Initialize(b2Body* b1, b2Body* b2, const b2Vec2& anchor);

    void* userData = nullptr;
    b2Body* body1 = nullptr;
    b2Body* body2 = nullptr;
    bool collideConnected = false;
    b2Vec2 localAnchor1{0.f, 0.f};
    b2Vec2 localAnchor2{0.f, 0.f};
    float referenceAngle = 0.f;
    bool enableLimit = false;
    float lowerAngle = 0.f;
    float upperAngle = 0.f;
    bool enableMotor = false;
    float motorSpeed = 0.f;
    float maxMotorTorque = 0.f;
};

} // namespace phys2d
