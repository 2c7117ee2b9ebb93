/*
 * Drives the adapter between game objects and a 2D physics world, with a small test class in place
 * of the game object. A body is made from an object's position and box, update() steps the world,
 * and the resulting place and angle are written back into the object. A world must be defined
 * before bodies are added, and defining it again starts from nothing. The mapping picks which two
 * of the three axes form the plane, and the third coordinate stays as the object has it.
 */
#include <gtest/gtest.h>

#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "game/physics/Phys2DWorld.h"
#include "tests/support/LogCapture.h"

using namespace viz;

namespace
{

//! What the adapter reads and writes of a game object.
struct TestObject
{
    TestObject(core::vector3df position, core::aabbox3df box) : Position(position), Box(box) {}

    core::vector3df getPosition() const { return Position; }
    void setPosition(const core::vector3df& p) { Position = p; }
    core::vector3df getRotationEular() const { return Rotation; }
    void setRotationEular(f32 x, f32 y, f32 z) { Rotation.set(x, y, z); }
    core::aabbox3df getBoundingBox(bool) const { return Box; }

    core::vector3df Position;
    core::vector3df Rotation;
    core::aabbox3df Box;
};

using World = Phys2DWorldOf<TestObject>;
using Handle = World::Handle;
using phys2d::b2AABB;
using phys2d::b2Vec2;

const b2AABB Bounds{b2Vec2(-100.f, -100.f), b2Vec2(100.f, 100.f)};

Handle object(f32 x, f32 y, f32 z, f32 size = 1.f)
{
    const f32 h = size / 2;
    return Handle(new TestObject(core::vector3df(x, y, z), core::aabbox3df(-h, -h, -h, h, h, h)));
}

class Physics : public ::testing::Test
{
protected:
    void add(const Handle& o, bool dynamic = true, const Handle& reference = Handle())
    {
        phys2d::b2BodyDef bd;
        phys2d::b2PolygonDef pd;
        W.addBody(o, bd, pd, dynamic, reference);
    }

    phys2d::b2Body* body(const Handle& o)
    {
        const World::Sync* s = W.find(o);
        return s ? s->body : nullptr;
    }

    World W;
};

} // namespace

TEST_F(Physics, EveryUpdateStepsAtLeastOnceAndCarriesTheRest)
{
    W.update(16); // no world yet
    EXPECT_EQ(W.getAccumulatedTime(), 0);

    const struct
    {
        // An update adds its time, then takes steps of 25 ms until the sum is zero or less, with
        // at least one step. For 60 the sum goes 35, 10, -15 in three steps. Three calls of 16 end
        // at -9, -18 and -27, since a call steps even when the time owed outweighs what it adds.
        std::vector<long> Calls;
        int Accumulated;
        int Steps;
    } cases[] = {{{0}, -25, 1},          {{16}, -9, 1},
                 {{16, 16, 16}, -27, 3}, {{16, 16, 16, 16, 16, 16, 16, 16}, -72, 8},
                 {{60}, -15, 3},         {{25}, 0, 1},
                 {{26}, -24, 2}};
    for (const auto& c : cases) {
        W.defineWorld(Bounds, World::XY, b2Vec2(0.f, -10.f));
        Handle falling = object(0.f, 50.f, 0.f);
        add(falling);
        for (long ms : c.Calls)
            W.update(ms);
        EXPECT_EQ(W.getAccumulatedTime(), c.Accumulated) << c.Calls.size();
        // Each 25 ms step adds a quarter of the gravity to the velocity.
        EXPECT_NEAR(body(falling)->GetLinearVelocity().y, -0.25f * c.Steps, 1e-4f)
            << c.Calls.size();
    }
}

TEST_F(Physics, ReferenceObjectOffsetsTheBodyAndNothingMovesWithoutForces)
{
    W.defineWorld(Bounds, World::XZ, b2Vec2(0.f, 0.f));
    Handle reference = object(10.f, 0.f, 5.f);
    Handle o = object(1.f, 2.f, 3.f);
    o->Rotation.set(0.f, 0.5f, 0.f);
    add(o, true, reference);
    // In XZ the object's x and z become the body's x and y. Adding the reference gives 10 + 1 = 11
    // and 3 + 5 = 8, and the write-back after the update takes the reference off again.
    EXPECT_EQ(body(o)->GetPosition().x, 11.f);
    EXPECT_EQ(body(o)->GetPosition().y, 8.f);
    EXPECT_FLOAT_EQ(body(o)->GetAngle(), 0.5f);
    o->setPosition(core::vector3df(0.f, 0.f, 0.f));
    W.update(25);
    EXPECT_EQ(o->Position, core::vector3df(1.f, 0.f, 3.f)); // the object's own y stays
    EXPECT_EQ(o->Rotation, core::vector3df(0.f, 0.5f, 0.f));

    // A second addBody for the same object makes nothing.
    add(o, true, reference);
    EXPECT_EQ(W.getWorld()->GetBodyCount(), 1);
    EXPECT_EQ(W.getBodies().size(), 1u);
}

TEST_F(Physics, BoxesAreCentredOnTheBoxInThePlane)
{
    const struct
    {
        // The box spans 0 to 4, 2 to 6 and 0 to 1, so its centre is (2, 4, 0.5) and its half sizes
        // are 2, 2 and 0.5. A mapping picks two of the three, for example y and z for YZ.
        World::MAP Mapping;
        b2Vec2 Centre;
        f32 Hx, Hy;
    } cases[] = {{World::XY, b2Vec2(2.f, 4.f), 2.f, 2.f},
                 {World::XZ, b2Vec2(2.f, 0.5f), 2.f, 0.5f},
                 {World::YZ, b2Vec2(4.f, 0.5f), 2.f, 0.5f}};
    for (const auto& c : cases) {
        W.defineWorld(Bounds, c.Mapping, b2Vec2(0.f, -10.f));
        phys2d::b2BodyDef bd;
        phys2d::b2PolygonDef pd;
        phys2d::b2Shape* shape = W.addBox(core::aabbox3df(0, 2, 0, 4, 6, 1), bd, pd);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetBody()->GetPosition().x, c.Centre.x);
        EXPECT_EQ(shape->GetBody()->GetPosition().y, c.Centre.y);
        EXPECT_TRUE(shape->GetBody()->IsStatic());
        // Corner 2 of a box polygon lies at plus half width and plus half height, so it shows both
        // half sizes directly.
        EXPECT_EQ(pd.vertices[2].x, c.Hx);
        EXPECT_EQ(pd.vertices[2].y, c.Hy);
        EXPECT_EQ(pd.density, 1.f);
        EXPECT_TRUE(W.getBodies().empty()); // a box maps to no object
    }
    // Without area, no body.
    phys2d::b2BodyDef bd;
    phys2d::b2PolygonDef pd;
    test::LogCapture log;
    // The world is still the YZ one of the last case, and this box has no extent in y or z. The
    // one body counted below is that case's box.
    EXPECT_EQ(W.addBox(core::aabbox3df(0, 2, 0, 4, 2, 0), bd, pd), nullptr);
    EXPECT_EQ(W.getWorld()->GetBodyCount(), 1);
}

TEST_F(Physics, DroppedBoxFallsHalfGTSquared)
{
    W.defineWorld(Bounds, World::XY, b2Vec2(0.f, -10.f));
    Handle o = object(3.f, 50.f, 7.f);
    add(o);
    for (int i = 0; i < 40; ++i)
        W.update(25);
    // One second: ½ g t² is 5; stepping in 25 ms adds at most g t dt / 2.
    const f32 fallen = 50.f - o->Position.Y;
    // Velocity is updated before position, so the 40 steps fall 10 * 0.025 * 0.025 * (1 + ... +
    // 40) = 5.125 units, inside the tolerance of 0.135 around 5.
    EXPECT_NEAR(fallen, 5.f, 10.f * 1.f * 0.025f / 2 + 0.01f) << fallen;
    EXPECT_EQ(o->Position.X, 3.f);
    EXPECT_EQ(o->Position.Z, 7.f);

    // Made static it stays; made dynamic again it falls on.
    W.setDynamic(o, false);
    const f32 y = o->Position.Y;
    W.update(250);
    EXPECT_EQ(o->Position.Y, y);
    W.setDynamic(o, true);
    W.update(250);
    EXPECT_LT(o->Position.Y, y);
}

TEST_F(Physics, JoinedBodiesKeepTheirAngle)
{
    W.defineWorld(Bounds, World::XY, b2Vec2(0.f, 0.f));
    Handle a = object(0.f, 0.f, 0.f), b = object(1.f, 0.f, 0.f);
    add(a);
    add(b);
    W.join(a, b);
    ASSERT_EQ(W.getJoints().size(), 1u);
    // The spin is given to a and the push to b, so matching angles have to come from the joint. In
    // XY the angle is written to Rotation.X.
    W.setAngleVelocity(a, 2.f);
    W.setLinearVelocity(b, b2Vec2(0.f, 3.f));
    for (int i = 0; i < 40; ++i)
        W.update(25);
    const f32 angleA = body(a)->GetAngle(), angleB = body(b)->GetAngle();
    EXPECT_GT(std::fabs(angleA), 0.5f);
    EXPECT_NEAR(angleB - angleA, 0.f, 0.02f);
    EXPECT_FLOAT_EQ(a->Rotation.X, angleA);
}

TEST_F(Physics, DetachRemovesEveryJointOfTheObjectAndKeepsTheOrder)
{
    W.defineWorld(Bounds, World::XY, b2Vec2(0.f, 0.f));
    std::vector<Handle> o;
    for (int i = 0; i < 4; ++i) {
        o.push_back(object(2.f * i, 0.f, 0.f));
        add(o.back());
    }
    W.join(o[1], o[2]);
    W.join(o[0], o[1]);
    W.join(o[2], o[3]);
    W.join(o[3], o[1]);
    // Object 1 is the first end of one joint and the second end of two others, so both ends must
    // be checked. The joint from 2 to 3, which sits between them in the list, survives.
    W.detach(o[1]);
    ASSERT_EQ(W.getJoints().size(), 1u);
    EXPECT_EQ(Loki::GetImpl(W.getJoints().front().first), Loki::GetImpl(o[2]));
    EXPECT_EQ(W.getWorld()->GetJointCount(), 1);

    // Removing a body drops its joints from the list too.
    W.join(o[0], o[3]);
    W.removeBody(o[3]);
    EXPECT_TRUE(W.getJoints().empty());
    EXPECT_EQ(W.getWorld()->GetJointCount(), 0);
    EXPECT_EQ(W.find(o[3]), nullptr);
    W.detach(o[3]);
    W.update(25);

    // Objects without bodies are ignored.
    Handle stranger = object(0.f, 0.f, 0.f);
    W.join(o[0], stranger);
    W.setDynamic(stranger, true);
    W.setLinearVelocity(stranger, b2Vec2(1.f, 1.f));
    W.setAngleVelocity(stranger, 1.f);
    W.removeBody(stranger);
    EXPECT_TRUE(W.getJoints().empty());
}

TEST_F(Physics, RedefiningTheWorldForgetsItsBodiesAndJoints)
{
    W.defineWorld(Bounds, World::XY, b2Vec2(0.f, -10.f));
    Handle a = object(0.f, 0.f, 0.f), b = object(1.f, 0.f, 0.f);
    add(a);
    add(b);
    W.join(a, b);
    // 60 ms leaves -15 accumulated, which makes the reset to 0 below visible.
    W.update(60);
    W.defineWorld(Bounds, World::XZ, b2Vec2(0.f, 0.f));
    EXPECT_TRUE(W.getBodies().empty());
    EXPECT_TRUE(W.getJoints().empty());
    EXPECT_EQ(W.getAccumulatedTime(), 0);
    EXPECT_EQ(Loki::GetImpl(a) != nullptr, true);
    // Neither object is known to the new world, so these two calls must do nothing, and a can then
    // be added afresh.
    W.removeBody(a);
    W.detach(b);
    add(a);
    EXPECT_EQ(W.getWorld()->GetBodyCount(), 1);
}

TEST_F(Physics, EmptyHandlesAndFlatObjectsGetNoBody)
{
    W.defineWorld(Bounds, World::XY, b2Vec2(0.f, -10.f));
    test::LogCapture log;
    add(Handle());
    // The box measures 2 by 0 by 2, so it has no height in XY but is a 2 by 2 square in XZ.
    Handle flat(new TestObject(core::vector3df(0, 0, 0), core::aabbox3df(0, 0, 0, 2, 0, 2)));
    add(flat);
    EXPECT_EQ(W.getWorld()->GetBodyCount(), 0);
    EXPECT_TRUE(W.getBodies().empty());
    // Flat in XY but not in XZ.
    W.defineWorld(Bounds, World::XZ, b2Vec2(0.f, -10.f));
    add(flat);
    EXPECT_EQ(W.getWorld()->GetBodyCount(), 1);
}

TEST_F(Physics, ObjectsLeavingTheBoundsStop)
{
    W.defineWorld(Bounds, World::XY, b2Vec2(0.f, -10.f));
    Handle o = object(0.f, -99.f, 0.f);
    add(o);
    // These 40 steps are more than the body needs to fall from -99 past the lower bound of -100.
    // It freezes on the way, so the next 1000 ms leave it in place.
    W.update(1000);
    const f32 y = o->Position.Y;
    EXPECT_LT(y, -100.f);
    W.update(1000);
    EXPECT_EQ(o->Position.Y, y);
    EXPECT_TRUE(body(o)->IsFrozen());
}
