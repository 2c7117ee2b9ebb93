#pragma once

class b2Fixture;

namespace phys2d
{

class b2Body;

//! A body's polygon: one Box2D fixture. Owned by its world.
class b2Shape
{
public:
    b2Shape(b2Body* body, ::b2Fixture* fixture, void* userData)
        : Body(body), Fixture(fixture), UserData(userData)
    {}

    b2Body* GetBody() const { return Body; }
    void* GetUserData() const { return UserData; }
    ::b2Fixture* GetFixture() const { return Fixture; }

private:
    b2Body* Body;
    ::b2Fixture* Fixture;
    void* UserData;
};

} // namespace phys2d
