/*
 * Checks a layer of bodies, shapes, joints and contact reports built over Box2D, above all the
 * rules it adds to Box2D's own. Mass decides whether a body is static: the definition gives it, or
 * SetMassFromShapes works it out from the shapes added before. Bodies beyond the world's bounds
 * freeze, and invalid shapes or joints are refused with null. The fixture makes a world of 200 by
 * 200 units with gravity downwards, box() puts 1 by 1 boxes in it and steps() runs it 25 ms at a
 * time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "game/physics/b2Body.h"
#include "game/physics/b2Joint.h"
#include "game/physics/b2Shape.h"
#include "game/physics/b2World.h"

// Inside the namespace, the adapter's names hide Box2D's own.
namespace phys2d
{
namespace
{

class Box2DAdapter : public ::testing::Test
{
protected:
    Box2DAdapter()
        : World(b2AABB{b2Vec2(-100.f, -100.f), b2Vec2(100.f, 100.f)}, b2Vec2(0.f, -10.f), true)
    {}

    // The mass argument goes into both mass and inertia, so a body given one can move and turn.
    // With the default of 0 the box is static, whatever its density, until a test weighs it with
    // SetMassFromShapes.
    b2Body* box(float x, float y, float density = 1.f, float mass = 0.f)
    {
        b2BodyDef bd;
        bd.position.Set(x, y);
        bd.massData.mass = mass;
        bd.massData.I = mass;
        b2Body* body = World.CreateBody(&bd);
        b2PolygonDef pd;
        pd.SetAsBox(0.5f, 0.5f);
        pd.density = density;
        body->CreateShape(&pd);
        return body;
    }

    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            World.Step(0.025f, 10);
    }

    b2World World;
};

} // namespace

TEST_F(Box2DAdapter, MassComesFromTheDefinitionOrTheShapesNotFromAddingShapes)
{
    b2Body* fixed = box(0.f, 0.f);
    EXPECT_TRUE(fixed->IsStatic());
    EXPECT_EQ(fixed->GetMass(), 0.f);

    // A body given a mass keeps it when shapes are added.
    b2Body* weighed = box(5.f, 0.f, 1.f, 3.f);
    EXPECT_FALSE(weighed->IsStatic());
    EXPECT_FLOAT_EQ(weighed->GetMass(), 3.f);

    // From the shapes: 1 × 1 at density 2.
    b2Body* heavy = box(10.f, 0.f, 2.f);
    heavy->SetMassFromShapes();
    EXPECT_FALSE(heavy->IsStatic());
    EXPECT_FLOAT_EQ(heavy->GetMass(), 2.f);

    // Shapes without density weigh nothing: the body stays static.
    b2Body* light = box(15.f, 0.f, 0.f);
    light->SetMassFromShapes();
    EXPECT_TRUE(light->IsStatic());

    // Zero mass turns a moving body back into a static one, so heavy stays put over the ten steps
    // while weighed, which kept its mass of 3, falls.
    const b2MassData none{0.f, b2Vec2(0.f, 0.f), 0.f};
    heavy->SetMass(&none);
    EXPECT_TRUE(heavy->IsStatic());
    const float y = heavy->GetPosition().y;
    steps(10);
    EXPECT_EQ(heavy->GetPosition().y, y);
    EXPECT_LT(weighed->GetPosition().y, 0.f);
}

TEST_F(Box2DAdapter, VelocitiesGivenWhileStaticAreKeptUntilTheBodyMoves)
{
    b2Body* body = box(0.f, 0.f);
    // Box2D ignores a velocity set on a static body, so the adapter has to hold it and hand it
    // over once the body gains mass. Four steps of 0.025 s at 4 units a second then give 0.4.
    body->SetLinearVelocity(b2Vec2(4.f, 0.f));
    body->SetAngularVelocity(1.f);
    EXPECT_EQ(body->GetLinearVelocity().x, 4.f);
    steps(4);
    EXPECT_EQ(body->GetPosition().x, 0.f);
    body->SetMassFromShapes();
    EXPECT_EQ(body->GetLinearVelocity().x, 4.f);
    EXPECT_EQ(body->GetAngularVelocity(), 1.f);
    steps(4);
    EXPECT_NEAR(body->GetPosition().x, 0.4f, 1e-4f);
}

TEST_F(Box2DAdapter, PolygonsWithoutAreaAreRefused)
{
    b2BodyDef bd;
    b2Body* body = World.CreateBody(&bd);
    const struct
    {
        // A half width of 1e-4 is not zero but still too thin to be accepted, so the check has a
        // lower limit above zero.
        float Hx, Hy;
    } boxes[] = {{0.f, 1.f}, {1.f, 0.f}, {-0.f, -0.f}, {1e-4f, 1.f}};
    for (const auto& b : boxes) {
        b2PolygonDef pd;
        pd.SetAsBox(b.Hx, b.Hy);
        EXPECT_FALSE(pd.IsValid()) << b.Hx << " " << b.Hy;
        EXPECT_EQ(body->CreateShape(&pd), nullptr);
    }
    b2PolygonDef none;
    EXPECT_EQ(body->CreateShape(&none), nullptr);
    b2PolygonDef line;
    line.vertexCount = 3;
    line.vertices[0].Set(0.f, 0.f);
    line.vertices[1].Set(1.f, 1.f);
    line.vertices[2].Set(2.f, 2.f);
    EXPECT_EQ(body->CreateShape(&line), nullptr);
    EXPECT_EQ(body->GetBody()->GetFixtureList(), nullptr);

    b2PolygonDef turned;
    // A quarter turn swaps the sides: the 2 by 1 box becomes 1 wide and 2 high. The tolerance of
    // 0.05 leaves room for the thin skin Box2D adds around polygons.
    turned.SetAsBox(1.f, 0.5f, b2Vec2(2.f, 3.f), 1.5707964f);
    b2Shape* shape = body->CreateShape(&turned);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetBody(), body);
    b2AABB aabb;
    shape->GetFixture()->GetShape()->ComputeAABB(&aabb, body->GetBody()->GetTransform(), 0);
    EXPECT_NEAR(aabb.upperBound.y - aabb.lowerBound.y, 2.f, 0.05f);
    EXPECT_NEAR(aabb.upperBound.x - aabb.lowerBound.x, 1.f, 0.05f);
}

TEST_F(Box2DAdapter, BodiesLeavingTheBoundsFreeze)
{
    b2Body* flying = box(95.f, 0.f, 1.f);
    flying->SetMassFromShapes();
    // From 95 the edge is 5 units away, and at about 2 units a step ten steps are more than
    // enough. The body stops where it was found outside, beyond 100, and is not pulled back to the
    // edge.
    flying->SetLinearVelocity(b2Vec2(100.f, 0.f));
    steps(10);
    EXPECT_TRUE(flying->IsFrozen());
    const b2Vec2 frozenAt = flying->GetPosition();
    EXPECT_GT(frozenAt.x, 100.f);
    steps(10);
    EXPECT_EQ(flying->GetPosition().x, frozenAt.x);
    EXPECT_EQ(flying->GetLinearVelocity().x, 0.f);

    // Made outside, a body is frozen at once.
    b2Body* outside = box(500.f, 0.f, 1.f, 1.f);
    EXPECT_TRUE(outside->IsFrozen());
    b2Body* inside = box(0.f, 50.f, 1.f, 1.f);
    steps(2);
    EXPECT_FALSE(inside->IsFrozen());
}

TEST_F(Box2DAdapter, JointsGoWithTheirBodies)
{
    b2Body* a = box(0.f, 0.f, 1.f, 1.f);
    b2Body* b = box(1.f, 0.f, 1.f, 1.f);
    b2Body* c = box(2.f, 0.f, 1.f, 1.f);
    b2RevoluteJointDef def;
    def.Initialize(a, b, a->GetWorldCenter());
    b2Joint* ab = World.CreateJoint(&def);
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->GetBody1(), a);
    // b now belongs to both joints, so destroying it later must take both along and leave just the
    // bodies a and c.
    def.Initialize(b, c, b->GetWorldCenter());
    ASSERT_NE(World.CreateJoint(&def), nullptr);
    EXPECT_EQ(World.GetJointCount(), 2);

    def.Initialize(a, nullptr, b2Vec2(0.f, 0.f));
    EXPECT_EQ(World.CreateJoint(&def), nullptr);
    def.Initialize(a, a, b2Vec2(0.f, 0.f));
    EXPECT_EQ(World.CreateJoint(&def), nullptr);

    World.DestroyBody(b);
    EXPECT_EQ(World.GetJointCount(), 0);
    EXPECT_EQ(World.GetBodyCount(), 2);
    World.DestroyJoint(nullptr);
    World.DestroyBody(nullptr);
}

TEST_F(Box2DAdapter, CirclesTakeAFiniteRadiusAndWeighByTheirArea)
{
    b2BodyDef bd;
    b2Body* body = World.CreateBody(&bd);
    const struct
    {
        float Radius;
        b2Vec2 Centre;
        bool Valid;
    } circles[] = {{1.f, b2Vec2(0.f, 0.f), true},
                   {0.f, b2Vec2(0.f, 0.f), false},
                   {-1.f, b2Vec2(0.f, 0.f), false},
                   {1e-4f, b2Vec2(0.f, 0.f), false},
                   {std::nanf(""), b2Vec2(0.f, 0.f), false},
                   {1.f, b2Vec2(std::nanf(""), 0.f), false}};
    for (const auto& c : circles) {
        b2CircleDef cd;
        cd.radius = c.Radius;
        cd.localPosition = c.Centre;
        cd.density = 1.f;
        EXPECT_EQ(cd.IsValid(), c.Valid) << c.Radius;
        EXPECT_EQ(body->CreateShape(&cd) != nullptr, c.Valid) << c.Radius;
    }
    // One of the six circles is valid, and adding it does not give the body mass by itself.
    // Weighing then gives pi * 1 * 1 at density 1, about 3.14159.
    EXPECT_EQ(body->GetShapeCount(), 1);
    EXPECT_TRUE(body->IsStatic());
    body->SetMassFromShapes();
    EXPECT_NEAR(body->GetMass(), 3.14159f, 1e-4f);
}

TEST_F(Box2DAdapter, RemovingAShapeKeepsTheMassUntilWeighedAgain)
{
    b2Body* body = box(0.f, 0.f, 1.f);
    b2CircleDef cd;
    cd.radius = 1.f;
    cd.density = 1.f;
    b2Shape* circle = body->CreateShape(&cd);
    body->SetMassFromShapes();
    const float both = body->GetMass();
    EXPECT_EQ(body->GetShapeList(), circle);

    body->DestroyShape(circle);
    EXPECT_EQ(body->GetShapeCount(), 1);
    // Box2D itself reweighs a body when a fixture goes, so the adapter has to keep the old mass of
    // 1 + pi until it is asked again. The box left over then weighs 1.
    EXPECT_FLOAT_EQ(body->GetMass(), both);
    body->SetMassFromShapes();
    EXPECT_FLOAT_EQ(body->GetMass(), 1.f);

    // Another body's shape, or none, is left alone.
    b2Body* other = box(5.f, 0.f);
    body->DestroyShape(other->GetShapeList());
    body->DestroyShape(nullptr);
    EXPECT_EQ(other->GetShapeCount(), 1);
    EXPECT_EQ(body->GetShapeCount(), 1);
}

TEST_F(Box2DAdapter, MovedSleepingAndPushedBodies)
{
    b2Body* body = box(0.f, 0.f, 1.f);
    body->SetMassFromShapes();
    EXPECT_TRUE(body->SetXForm(b2Vec2(3.f, 4.f), 0.5f));
    EXPECT_EQ(body->GetPosition().x, 3.f);
    EXPECT_EQ(body->GetAngle(), 0.5f);
    EXPECT_FALSE(body->SetXForm(b2Vec2(std::nanf(""), 0.f), 0.f));
    EXPECT_EQ(body->GetPosition().x, 3.f);

    // Asleep, gravity does not move it; woken, it falls.
    body->SetLinearVelocity(b2Vec2(1.f, 0.f));
    body->PutToSleep();
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_EQ(body->GetLinearVelocity().x, 0.f);
    steps(4);
    EXPECT_EQ(body->GetPosition().y, 4.f);
    body->WakeUp();
    steps(4);
    EXPECT_LT(body->GetPosition().y, 4.f);

    // A force wakes a sleeping body; off the centre it also turns it.
    b2Body* pushed = box(20.f, 0.f, 1.f);
    pushed->SetMassFromShapes();
    pushed->PutToSleep();
    // The body weighs 1, so a force of 100 over 0.025 s adds about 2.5 to its speed. Acting 0.5
    // above the centre towards +x, the force turns it clockwise, hence the negative angular
    // velocity.
    pushed->ApplyForce(b2Vec2(100.f, 0.f), b2Vec2(20.f, 0.5f));
    EXPECT_FALSE(pushed->IsSleeping());
    World.Step(0.025f, 10);
    EXPECT_GT(pushed->GetLinearVelocity().x, 2.f);
    EXPECT_LT(pushed->GetAngularVelocity(), 0.f);

    // Moved out of the bounds, a body freezes and moves no more.
    EXPECT_FALSE(body->SetXForm(b2Vec2(500.f, 0.f), 0.f));
    // The false returned above does not mean that nothing happened: the body now counts as out of
    // bounds. From here on even a place inside the bounds is turned down.
    EXPECT_TRUE(body->IsFrozen());
    EXPECT_FALSE(body->SetXForm(b2Vec2(0.f, 0.f), 0.f));
    body->ApplyForce(b2Vec2(100.f, 0.f), b2Vec2(0.f, 0.f));
    EXPECT_EQ(body->GetLinearVelocity().x, 0.f);

    // Static bodies take no force.
    b2Body* fixed = box(40.f, 0.f);
    fixed->ApplyForce(b2Vec2(100.f, 0.f), b2Vec2(40.f, 0.f));
    World.Step(0.025f, 10);
    EXPECT_EQ(fixed->GetPosition().x, 40.f);
}

namespace
{

struct Recorder : b2ContactListener
{
    void Add(const b2ContactPoint* p) override { Added.push_back(*p); }
    void Persist(const b2ContactPoint*) override { ++Persisted; }
    void Remove(const b2ContactPoint* p) override { Removed.push_back(*p); }
    void Result(const b2ContactResult* r) override { Results.push_back(*r); }

    std::vector<b2ContactPoint> Added, Removed;
    std::vector<b2ContactResult> Results;
    int Persisted = 0;
};

} // namespace

TEST_F(Box2DAdapter, TheListenerHearsTheSolvedContactsWithTheirShapes)
{
    b2Body* ground = box(0.f, 0.f);
    b2BodyDef bd;
    // The ground box's top is at 0.5 and the ball's lowest point at 0.7. Falling 0.2 units takes
    // about 0.2 s, or 8 steps, so the 20 steps leave time to touch, settle and report.
    bd.position.Set(0.f, 1.2f);
    b2Body* ball = World.CreateBody(&bd);
    b2CircleDef cd;
    cd.radius = 0.5f;
    cd.density = 1.f;
    b2Shape* round = ball->CreateShape(&cd);
    ball->SetMassFromShapes();
    Recorder heard;
    World.SetContactListener(&heard);
    steps(20);

    ASSERT_FALSE(heard.Added.empty());
    ASSERT_FALSE(heard.Results.empty());
    EXPECT_GT(heard.Persisted, 0);
    const b2ContactResult& r = heard.Results.back();
    // Which of the two shapes comes first is left open, so both orders count.
    EXPECT_TRUE((r.shape1 == round && r.shape2 == ground->GetShapeList()) ||
                (r.shape2 == round && r.shape1 == ground->GetShapeList()));
    EXPECT_GT(r.normalImpulse, 0.f);
    EXPECT_NEAR(r.position.y, 0.5f, 0.05f);

    // Destroying a body parts its contacts, naming its shapes still.
    World.DestroyBody(ball);
    ASSERT_EQ(heard.Removed.size(), 1u);
    EXPECT_TRUE(heard.Removed[0].shape1 == round || heard.Removed[0].shape2 == round);

    // Without a listener nothing is told.
    World.SetContactListener(nullptr);
    // This box reaches down to 0.4 and overlaps the ground's top at 0.5, so the shapes touch from
    // the start and an unchanged result count cannot be put down to a missed contact.
    b2Body* second = box(0.f, 0.9f, 1.f);
    second->SetMassFromShapes();
    const size_t before = heard.Results.size();
    steps(5);
    EXPECT_EQ(heard.Results.size(), before);
}

} // namespace phys2d
