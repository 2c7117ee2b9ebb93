#pragma once

#include "game/physics/b2Defs.h"

class b2World;

namespace phys2d
{

class b2Body;
class b2Joint;

//! A Box2D world with the 2.0 interface: bounds and gravity, bodies made
//! from definitions, revolute joints, stepping with one iteration count.
//! Owns its bodies, their shapes and the joints.
class b2World
{
public:
    b2World(const b2AABB& worldAABB, const b2Vec2& gravity, bool doSleep);
    ~b2World();
    b2World(const b2World&) = delete;
    b2World& operator=(const b2World&) = delete;

    b2Body* CreateBody(const b2BodyDef* def);
    //! Destroys the body with its shapes and every joint on it.
    void DestroyBody(b2Body* body);
    //! Null when either body is missing or both are the same.
    b2Joint* CreateJoint(const b2RevoluteJointDef* def);
    void DestroyJoint(b2Joint* joint);

    //! Advances by timeStep seconds with the iteration count for velocities
    //! and positions alike, then freezes the bodies that left the bounds.
    void Step(float timeStep, int iterations);

    //! Told of the contacts of every later step; null for none. Not owned.
    void SetContactListener(b2ContactListener* listener);

    int GetBodyCount() const;
    int GetJointCount() const;
    const b2AABB& GetWorldAABB() const { return Bounds; }
    ::b2World* GetWorld() const { return World; }

private:
    class ContactBridge;

    ::b2World* World;
    b2AABB Bounds;
    ContactBridge* Bridge = nullptr;
};

} // namespace phys2d
