// One frame of the sautéing game with 32 ingredients in the pan and the
// turner dragged through them by the finger (the game's update with its two
// physics steps, then the scene animated and drawn), beside the same bodies
// stepped in a bare Box2D 2.4 world with the turner pushed the same way and
// the scene manager drawing the same scene: the ratio shows what the game
// and its physics adapter add. Both draw through the OpenGL ES driver in the
// shared headless context, the GL work finished each frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "bench/support/CountingAllocations.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "game/minigame/Saute/Saute.h"
#include "game/physics/b2Body.h"
#include "tests/support/BenchContext.h"
#include "tests/support/PanStage.h"

namespace
{

const long FrameMs = 16;
const int PerBowl = 16;

viz::core::position2d<viz::s32> screenOf(test::PanStage& stage, const viz::core::vector3df& p)
{
    return stage.Smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
        p, stage.Smgr->getActiveCamera());
}

//! The finger's place in frame i: to and fro across the pan.
viz::core::vector3df sweep(long i)
{
    const long k = i % 60;
    const float x = -9.f + 0.3f * static_cast<float>(k < 30 ? k : 60 - k);
    return viz::core::vector3df(x, -6.f, 6.f);
}

//! Both bowls poured and the turner in the hand, for both measurements.
Saute* playing()
{
    test::PanStage& stage = test::PanStage::shared(true);
    if (auto* game = dynamic_cast<Saute*>(stage.Current.get()))
        return game;
    auto* game = dynamic_cast<Saute*>(
        stage.start(test::PanStage::Saute, "Game.Config.timelimit = 0\n", PerBowl));
    if (!game)
        std::abort();
    stage.frame(FrameMs);
    game->AddFood(0, PerBowl);
    game->AddFood(1, PerBowl);
    game->stage = 6;
    const auto grip =
        screenOf(stage, game->turnerGrip->getTransformedBoundingBox(false).getCenter());
    stage.press(grip.X, grip.Y);
    stage.frame(FrameMs);
    if (!game->turnerGrabbed || game->foods.size() != 2 * PerBowl)
        std::abort();
    return game;
}

//! Allocations a frame, from the count before the loop.
void countAllocations(benchmark::State& state, long before)
{
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations.load() - before) /
                                         static_cast<double>(state.iterations());
}

void BM_SauteFrame(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    test::keepLargeBlocksOnTheHeap();
    playing();
    test::PanStage& stage = test::PanStage::shared();
    long i = 0;
    const long before = bench::Allocations.load();
    for (auto _ : state) {
        const auto p = screenOf(stage, sweep(i++));
        stage.drag(p.X, p.Y);
        if (stage.frame(FrameMs))
            std::abort();
        platform::gl.glFinish();
    }
    countAllocations(state, before);
}
BENCHMARK(BM_SauteFrame)->Unit(benchmark::kMicrosecond);

void BM_BareBox2DAndSceneFrame(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    test::keepLargeBlocksOnTheHeap();
    const Saute* game = playing();
    test::PanStage& stage = test::PanStage::shared();
    b2World world(b2Vec2(0.f, 0.f));
    std::vector<b2Body*> foods;
    for (const SauteFood* food : game->foods) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position = food->body->GetPosition();
        bd.linearDamping = 20.f;
        bd.angularDamping = 1.f;
        b2PolygonShape box;
        box.SetAsBox(food->width / 2, food->high / 2);
        b2Body* body = world.CreateBody(&bd);
        body->CreateFixture(&box, 1.f)->SetFriction(0.2f);
        foods.push_back(body);
    }
    b2BodyDef td;
    td.type = b2_dynamicBody;
    td.position.Set(-9.f, 0.8f);
    td.fixedRotation = true;
    td.bullet = true;
    td.allowSleep = false;
    b2PolygonShape blade;
    blade.SetAsBox(1.8f, 2.045f);
    b2Body* turner = world.CreateBody(&td);
    b2FixtureDef fd;
    fd.shape = &blade;
    fd.density = 100.f;
    fd.filter.groupIndex = -1;
    turner->CreateFixture(&fd);
    long i = 0;
    const long before = bench::Allocations.load();
    for (auto _ : state) {
        const viz::core::vector3df target = sweep(i++);
        const b2Vec2 at = turner->GetPosition();
        b2Vec2 v((target.X - at.x) * 1000.f / FrameMs, (target.Y + 6.8f - at.y) * 1000.f / FrameMs);
        if (v.Length() > 100.f)
            v *= 100.f / v.Length();
        turner->SetLinearVelocity(v);
        world.Step(0.008f, 10, 10);
        world.Step(0.008f, 10, 10);
        // Kept in the pan's circle as the game keeps them.
        for (b2Body* body : foods) {
            body->SetAngularVelocity(0.f);
            const b2Vec2 p = body->GetPosition();
            if (p.LengthSquared() >= 11.5f * 11.5f)
                body->SetTransform(11.5f / p.Length() * p, body->GetAngle());
        }
        turner->SetLinearVelocity(b2Vec2(0.f, 0.f));
        stage.animateAndDraw(FrameMs);
        platform::gl.glFinish();
    }
    countAllocations(state, before);
}
BENCHMARK(BM_BareBox2DAndSceneFrame)->Unit(benchmark::kMicrosecond);

} // namespace
