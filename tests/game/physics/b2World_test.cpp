#include <gtest/gtest.h>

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

} // namespace phys2d
