// 200 boxes falling onto a ground and piling up, stepped 600 times at 25 ms
// with 10 iterations: through the Box2D 2.0-style adapter, through the 2-D
// physics adapter over game objects (which also writes every pose back),
// and straight through Box2D 2.4. Each run builds its world afresh.
#include <benchmark/benchmark.h>

#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "game/physics/Phys2DWorld.h"

using namespace viz;

namespace
{

const int Bodies = 200;
const int Steps = 600;
const b2Vec2 Gravity(0.f, -10.f);

// Body i's place: ten columns, stacked.
b2Vec2 place(int i)
{
    // Body 0 is at (-9, 1), body 10 at (-9, 2.1) and body 199 at (9, 21.9). The boxes are 1 wide
    // and high, so they start with gaps of 0.1 above and 1 beside each other, and none overlaps at
    // the start.
    return b2Vec2(-9.f + 2.f * static_cast<float>(i % 10), 1.f + 1.1f * static_cast<float>(i / 10));
}

void BM_Box2D_Raw(benchmark::State& state)
{
    // Kept outside the loop and passed to DoNotOptimize at the end, so the simulation has a result
    // the compiler can't discard.
    float y = 0.f;
    for (auto _ : state) {
        ::b2World world(Gravity);
        ::b2BodyDef groundDef;
        // Centre -1 and half height 1 put the ground's top at y 0, half a unit below the lowest
        // boxes.
        groundDef.position.Set(0.f, -1.f);
        ::b2PolygonShape ground;
        ground.SetAsBox(50.f, 1.f);
        world.CreateBody(&groundDef)->CreateFixture(&ground, 0.f);
        ::b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        std::vector<::b2Body*> bodies;
        for (int i = 0; i < Bodies; ++i) {
            ::b2BodyDef bd;
            // Box2D 2.4 bodies are static unless told otherwise; without this the boxes would hang
            // in the air. The ground relies on that default.
            bd.type = b2_dynamicBody;
            bd.position = place(i);
            ::b2Body* body = world.CreateBody(&bd);
            body->CreateFixture(&box, 1.f);
            bodies.push_back(body);
        }
        for (int s = 0; s < Steps; ++s)
            world.Step(0.025f, 10, 10);
        // Read while the world still exists, since it owns the bodies and destroys them at the end
        // of each round.
        y = bodies.back()->GetPosition().y;
    }
    benchmark::DoNotOptimize(y);
}
BENCHMARK(BM_Box2D_Raw)->Unit(benchmark::kMillisecond);

void BM_Box2D_Adapter(benchmark::State& state)
{
    float y = 0.f;
    for (auto _ : state) {
        // The bounds hold every starting place, up to y 21.9, with ample room around the pile.
        phys2d::b2World world(phys2d::b2AABB{b2Vec2(-100.f, -100.f), b2Vec2(100.f, 300.f)}, Gravity,
                              true);
        phys2d::b2BodyDef groundDef;
        groundDef.position.Set(0.f, -1.f);
        phys2d::b2PolygonDef ground;
        ground.SetAsBox(50.f, 1.f);
        world.CreateBody(&groundDef)->CreateShape(&ground);
        std::vector<phys2d::b2Body*> bodies;
        for (int i = 0; i < Bodies; ++i) {
            phys2d::b2BodyDef bd;
            bd.position = place(i);
            phys2d::b2PolygonDef box;
            box.SetAsBox(0.5f, 0.5f);
            box.density = 1.f;
            phys2d::b2Body* body = world.CreateBody(&bd);
            body->CreateShape(&box);
            // In the 2.0 interface a body has no type and moves only once it has mass. The mass
            // comes from the shapes, so this must follow CreateShape. The ground never gets the
            // call and stays static.
            body->SetMassFromShapes();
            bodies.push_back(body);
        }
        // One iteration count, as in the 2.0 interface, where the raw world takes separate counts
        // for velocity and position.
        for (int s = 0; s < Steps; ++s)
            world.Step(0.025f, 10);
        y = bodies.back()->GetPosition().y;
    }
    benchmark::DoNotOptimize(y);
}
BENCHMARK(BM_Box2D_Adapter)->Unit(benchmark::kMillisecond);

//! What the physics adapter reads and writes of a game object.
struct SObject
{
    core::vector3df getPosition() const { return Position; }
    void setPosition(const core::vector3df& p) { Position = p; }
    core::vector3df getRotationEular() const { return Rotation; }
    void setRotationEular(f32 x, f32 y, f32 z) { Rotation.set(x, y, z); }
    // The flag is ignored and the box is the same for every object: 1 by 1 about the origin,
    // matching the half sizes of 0.5 in the other two benchmarks.
    core::aabbox3df getBoundingBox(bool) const
    {
        return core::aabbox3df(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
    }

    core::vector3df Position;
    core::vector3df Rotation;
};

void BM_Phys2DWorld_Objects(benchmark::State& state)
{
    float y = 0.f;
    for (auto _ : state) {
        Phys2DWorldOf<SObject> physics;
        physics.defineWorld(phys2d::b2AABB{b2Vec2(-100.f, -100.f), b2Vec2(100.f, 300.f)},
                            Phys2DWorldOf<SObject>::XY, Gravity);
        phys2d::b2BodyDef groundDef;
        phys2d::b2PolygonDef groundShape;
        // From y -2 to 0 and x -50 to 50, the same ground as the others make from a centre and
        // half sizes.
        physics.addBox(core::aabbox3df(-50.f, -2.f, -1.f, 50.f, 0.f, 1.f), groundDef, groundShape);
        std::vector<ObjectHandle<SObject>> objects;
        for (int i = 0; i < Bodies; ++i) {
            ObjectHandle<SObject> o(new SObject);
            // Set before addBody, as the adapter reads the object's position when it makes the
            // body.
            o->Position.set(place(i).x, place(i).y, 0.f);
            phys2d::b2BodyDef bd;
            phys2d::b2PolygonDef pd;
            physics.addBody(o, bd, pd, true);
            objects.push_back(o);
        }
        // 25 ms a call: one step each.
        for (int s = 0; s < Steps; ++s)
            physics.update(25);
        // Taken from the object and not from a body, so the result depends on the poses being
        // written back.
        y = objects.back()->Position.Y;
    }
    benchmark::DoNotOptimize(y);
}
BENCHMARK(BM_Phys2DWorld_Objects)->Unit(benchmark::kMillisecond);

} // namespace
