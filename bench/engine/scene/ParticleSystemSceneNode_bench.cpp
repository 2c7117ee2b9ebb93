// 10,000 live particles from a box emitter under gravity and a fade-out, aged, moved and
// written as camera-facing quads once a 16 ms step, beside a plain loop doing the same
// emission, blending, ageing, moving and quad writing over flat arrays. Times are
// microseconds a step; "allocs" counts the heap allocations of a step once warm.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/CountingAllocations.h"
#include "engine/os.h"
#include "engine/scene/CParticleSystemSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/S3DVertex.h"
#include "tests/support/RecordingVideoDriver.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;

namespace
{

// Step and Life are in milliseconds, and velocities in units per millisecond.
const u32 Step = 16;
const u32 Life = 10000;
const u32 Rate = 1000; // a thousand a second for ten seconds: 10,000 alive
const vector3df Gravity(0, -0.001f, 0);
const core::aabbox3df Box(-10, 0, -10, 10, 5, 10);

struct SNodeRig
{
    SNodeRig() : Driver(new test::RecordingVideoDriver)
    {
        Driver->Recording = false;
        Manager = new CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
        ISceneManager* scene = Manager;
        scene->addCameraSceneNode(nullptr, vector3df(0, 5, -60), vector3df(0, 5, 0));
        // The new node starts with one reference. addChild takes another, so after the drop the
        // manager keeps the node alive and Node is a plain pointer, valid until the manager goes.
        Node = new CParticleSystemSceneNode(false, -1);
        Manager->addChild(Node);
        Node->drop();
        IParticleSystemSceneNode* ps = Node;
        // Minimum and maximum are equal for rate, colour and lifetime, and the angle is 0, so the
        // particles differ at birth only in position.
        IParticleEmitter* emitter = ps->createBoxEmitter(
            Box, vector3df(0, 0.01f, 0), Rate, Rate, video::SColor(255, 255, 255, 255),
            video::SColor(255, 255, 255, 255), Life, Life, 0);
        ps->setEmitter(emitter);
        emitter->drop();
        IParticleAffector* parts[] = {ps->createGravityAffector(Gravity, 2000),
                                      ps->createFadeOutParticleAffector()};
        for (IParticleAffector* part : parts) {
            ps->addAffector(part);
            part->drop();
        }
        Manager->update(0.0f);
        // Runs 12,000 ms, or 750 steps, before any timing. That is longer than a lifetime, so
        // births and deaths already balance when measuring starts.
        while (Now < 1000 + Life + 2000)
            step();
    }
    ~SNodeRig()
    {
        // The manager goes first because it was built on the driver; the second drop gives up the
        // rig's own reference.
        Manager->drop();
        Driver->drop();
    }

    void step()
    {
        Now += Step;
        Node->doParticleSystem(Now);
        Node->render(nullptr);
    }

    test::RecordingVideoDriver* Driver;
    CSceneManager* Manager;
    CParticleSystemSceneNode* Node;
    u32 Now = 1000;
};

//! The same work over flat arrays: no emitter, affector or node objects.
struct SPlainParticles
{
    SPlainParticles()
    {
        // The count peaks at 10,032 before the dead are removed, so 12,000 places mean that no
        // push_back reallocates. Quads has a fixed size and is written without a bounds check, so
        // it relies on the same limit.
        for (std::vector<vector3df>* v : {&Pos, &Vel, &StartVel})
            v->reserve(12000);
        Start.reserve(12000);
        End.reserve(12000);
        Color.reserve(12000);
        Quads.resize(4 * 12000);
        while (Now < 1000 + Life + 2000)
            step();
    }

    void step()
    {
        Now += Step;
        // Emission: the due count, positions in the box, a lifetime and a colour.
        Time += Step;
        const f32 interval = 1000.0f / Rate;
        // At 1,000 a second the interval is 1 ms, so each 16 ms step emits 16 particles; the 0.5
        // rounds to the nearest count.
        if (interval < static_cast<f32>(Time)) {
            const u32 amount = static_cast<u32>(static_cast<f32>(Time) / interval + 0.5f);
            Time = 0;
            const vector3df extent = Box.getExtent();
            for (u32 i = 0; i < amount; ++i) {
                // The remainder keeps each coordinate within the box: with an X extent of 20, a
                // random 47 leaves 7 and gives x = -3.
                const vector3df p(
                    Box.MinEdge.X + std::fmod(static_cast<f32>(os::Randomizer::rand()), extent.X),
                    Box.MinEdge.Y + std::fmod(static_cast<f32>(os::Randomizer::rand()), extent.Y),
                    Box.MinEdge.Z + std::fmod(static_cast<f32>(os::Randomizer::rand()), extent.Z));
                Pos.push_back(p);
                Vel.push_back(vector3df(0, 0.01f, 0));
                StartVel.push_back(vector3df(0, 0.01f, 0));
                Start.push_back(Now);
                End.push_back(Now + Life);
                (void)os::Randomizer::rand();
                Color.push_back(video::SColor(255, 255, 255, 255));
            }
        }
        // Gravity and fade-out, then ageing and moving.
        const size_t n = Pos.size();
        for (size_t i = 0; i < n; ++i) {
            // Gravity is the velocity reached after 2,000 ms, not an acceleration. At an age of
            // 500 ms f is 0.25, and Y is 0.01 × 0.75 - 0.001 × 0.25 = 0.00725.
            const f32 f = static_cast<f32>(Now - Start[i]) / 2000.0f;
            Vel[i] = f > 1.0f ? Gravity : StartVel[i] * (1.0f - f) + Gravity * f;
            // For a particle past its end the unsigned difference wraps to a huge value, so the
            // fade is skipped; the next loop removes that particle before its colour is used.
            const f32 remaining = static_cast<f32>(End[i] - Now);
            if (remaining < 1000.0f) {
                f32 keep = remaining / 1000.0f;
                keep = keep < 0.0f ? 0.0f : (keep > 1.0f ? 1.0f : keep);
                // Each channel from white towards transparent black, clamped and truncated.
                f32 c = 255.0f + (1.0f - keep) * (0.0f - 255.0f);
                c = c < 0.0f ? 0.0f : (c > 255.0f ? 255.0f : c);
                // With 500 ms left keep is 0.5 and c is 127.5, stored as 127; at 0 ms left all
                // four channels are 0.
                const u32 v = static_cast<u32>(c);
                Color[i] = video::SColor(v, v, v, v);
            }
        }
        // Compacts the arrays in place and in order. kept never passes i, so no entry is
        // overwritten before it has been read.
        size_t kept = 0;
        // Starts the box as the single point at the origin, so the origin is part of the bounds
        // wherever the particles are.
        Bounds.reset(0, 0, 0);
        for (size_t i = 0; i < n; ++i) {
            // A particle whose end equals Now still lives, so ages run from 0 to 10,000 ms in 626
            // batches of 16: 10,016 particles after each step.
            if (Now > End[i])
                continue;
            Pos[kept] = Pos[i] + Vel[i] * static_cast<f32>(Step);
            Bounds.addInternalPoint(Pos[kept]);
            Vel[kept] = Vel[i];
            StartVel[kept] = StartVel[i];
            Start[kept] = Start[i];
            End[kept] = End[i];
            Color[kept] = Color[i];
            ++kept;
        }
        for (std::vector<vector3df>* v : {&Pos, &Vel, &StartVel})
            v->resize(kept);
        // Shrinking a vector keeps its capacity, so the next step's push_backs need no new memory.
        Start.resize(kept);
        End.resize(kept);
        Color.resize(kept);
        // Quads facing a camera looking along +Z.
        const vector3df h(2.5f, 0, 0), v(0, -2.5f, 0), normal(0, 0, 1);
        for (size_t i = 0; i < kept; ++i) {
            video::S3DVertex* q = &Quads[4 * i];
            // h points right and v down, so the corners run bottom left, top left, top right,
            // bottom right of a 5 by 5 quad.
            q[0].Pos = Pos[i] - h + v;
            q[1].Pos = Pos[i] - h - v;
            q[2].Pos = Pos[i] + h - v;
            q[3].Pos = Pos[i] + h + v;
            for (int k = 0; k < 4; ++k) {
                q[k].Normal = normal;
                q[k].Color = Color[i];
            }
        }
    }

    // Index i means the same particle in every array up to Color, so they must grow, shrink and
    // compact together.
    std::vector<vector3df> Pos, Vel, StartVel;
    std::vector<u32> Start, End;
    std::vector<video::SColor> Color;
    std::vector<video::S3DVertex> Quads;
    core::aabbox3df Bounds;
    u32 Now = 1000;
    // Milliseconds since the last emission.
    u32 Time = 0;
};

template <class Rig> void run(benchmark::State& state, Rig& rig, u32 particles)
{
    // Read after the rig has been built and warmed up, so those allocations stay out of the count.
    const long before = bench::Allocations.load();
    u64 steps = 0;
    for (auto _ : state) {
        rig.step();
        ++steps;
    }
    state.counters["particles"] = particles;
    // The fallback to 1 avoids dividing by zero if no step ran.
    state.counters["allocs"] = static_cast<double>(bench::Allocations.load() - before) /
                               static_cast<double>(steps ? steps : 1);
}

void BM_Particles_Node(benchmark::State& state)
{
    // Must come before the rig is built, because the warm-up already draws random numbers; both
    // benchmarks thus start from the same generator state.
    os::Randomizer::reset();
    SNodeRig rig;
    run(state, rig, rig.Node->getNumberOfParticles());
}

void BM_Particles_PlainLoop(benchmark::State& state)
{
    os::Randomizer::reset();
    SPlainParticles plain;
    run(state, plain, static_cast<u32>(plain.Pos.size()));
}

} // namespace

BENCHMARK(BM_Particles_Node)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Particles_PlainLoop)->Unit(benchmark::kMicrosecond);
