#pragma once

#include "game/physics/b2Defs.h"

class b2Body;
struct b2FixtureDef;

namespace phys2d
{

class b2Shape;
class b2World;

//! A rigid body with the 2.0 behaviour over a Box2D 2.4 body: static while
//! its mass is 0, dynamic with a mass; shapes do not change the mass until
//! SetMassFromShapes; a body whose shapes leave the world's bounds freezes
//! (stops and takes no further part). Owned by its world.
class b2Body
{
public:
    //! A polygon shape; null, adding nothing, for a polygon Box2D cannot take.
    b2Shape* CreateShape(const b2PolygonDef* def);
    //! A circle shape; null, adding nothing, for a circle Box2D cannot take.
    b2Shape* CreateShape(const b2CircleDef* def);
    //! Destroys one of the body's shapes; the mass stays until SetMassFromShapes.
    void DestroyShape(b2Shape* shape);
    //! The mass of the shapes' densities: dynamic when there is any, else static.
    void SetMassFromShapes();
    //! A mass of 0 or less makes the body static.
    void SetMass(const b2MassData* massData);

    //! The velocities are kept whatever the body is, as 2.0 keeps them.
    void SetLinearVelocity(const b2Vec2& v);
    void SetAngularVelocity(float omega);
    b2Vec2 GetLinearVelocity() const;
    float GetAngularVelocity() const;

    //! Moves the origin and turns the body; false, nothing moved, for a
    //! frozen body or a place that is not finite. A body moved wholly out of
    //! the world's bounds freezes.
    bool SetXForm(const b2Vec2& position, float angle);
    //! Stops the body and lets it rest until something wakes it.
    void PutToSleep();
    void WakeUp();
    //! A force at a world point for the next step; wakes the body. Nothing
    //! for a static or frozen body.
    void ApplyForce(const b2Vec2& force, const b2Vec2& point);

    //! The origin and the angle of the body.
    const b2Vec2& GetPosition() const;
    float GetAngle() const;
    const b2Vec2& GetWorldCenter() const;
    b2Vec2 GetLocalPoint(const b2Vec2& worldPoint) const;
    //! The first of the body's shapes (the last one made), or null.
    b2Shape* GetShapeList() const;
    int GetShapeCount() const;
    float GetMass() const;
    bool IsStatic() const;
    bool IsFrozen() const { return Frozen; }
    bool IsSleeping() const;
    void* GetUserData() const { return UserData; }

    ::b2Body* GetBody() const { return Body; }
    b2World* GetWorld() const { return World; }

private:
    friend class b2World;
    b2Body(b2World* world, ::b2Body* body, void* userData)
        : World(world), Body(body), UserData(userData)
    {}

    //! Adds the fixture keeping a dynamic body's mass, as 2.0 does.
    b2Shape* addFixture(const ::b2FixtureDef& fd, void* userData);
    //! Static to dynamic, with the velocities kept meanwhile.
    void makeDynamic();
    void makeStatic();
    //! Stops and freezes the body when its shapes lie wholly outside the bounds.
    void freezeOutside(const b2AABB& bounds);

    b2World* World;
    ::b2Body* Body;
    void* UserData;
    bool Frozen = false;
    //! Velocities given while static, which Box2D would drop.
    b2Vec2 KeptLinear{0.f, 0.f};
    float KeptAngular = 0.f;
};

} // namespace phys2d
