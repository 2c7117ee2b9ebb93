#pragma once

class b2Joint;

namespace phys2d
{

class b2Body;

//! A joint between two bodies: one Box2D joint. Owned by its world.
class b2Joint
{
public:
    b2Joint(::b2Joint* joint, b2Body* body1, b2Body* body2, void* userData)
        : Joint(joint), Body1(body1), Body2(body2), UserData(userData)
    {}

    b2Body* GetBody1() const { return Body1; }
    b2Body* GetBody2() const { return Body2; }
    void* GetUserData() const { return UserData; }
    ::b2Joint* GetJoint() const { return Joint; }

private:
    ::b2Joint* Joint;
    b2Body* Body1;
    b2Body* Body2;
    void* UserData;
};

} // namespace phys2d
