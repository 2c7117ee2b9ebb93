// Runs a particle system of 10,000 live particles (a box emitter, planar
// gravity and a deflector) one frame at a time and writes them as quads,
// beside a raw loop doing the same births, integration, bounce test, ageing
// and quad writing over flat arrays, so the ratio shows what the models,
// their hooks and the render data add. Allocations are counted at the C
// heap.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/CountingAllocations.h"
#include "engine/ps/CPSQuadMeshBuffer.h"
#include "engine/ps/PDeflector.h"
#include "engine/ps/PForceProxy.h"
#include "engine/ps/PGravity.h"
#include "engine/ps/PSManager.h"

using namespace viz;

namespace
{

const int Live = 10000;
const f32 Life = 2.f;
const f32 BirthRate = 6000.f;
const f32 Step = 1.f / 60.f;
const f32 Gravity = -9.8f;
const f32 FloorY = -3.f;

typedef ps::IParticleSystem<ps::SParticle> System;

// The stock system: a 2×2×2 box, upward speed 4 with a spread, gravity
// along -y and a 20×20 deflector at y = -3 facing up.
struct SParticleScene
{
    SParticleScene()
    {
        using namespace ps;
        Sys.reset(PSManager::getInstance().createBillboardParticleSystem());
        Sys->setParameter<f32>("BirthRate", BirthRate);
        *static_cast<s32*>(Sys->getParameter("MaxParticles")) = Live;
        Sys->setParameter<f32>("Life", Life);
        Sys->setParameter<f32>("Speed", 4.f);
        Sys->setParameter<f32>("SpeedVariation", 0.5f);
        *static_cast<core::vector3df*>(Sys->getParameter("Direction")) =
            core::vector3df(0.f, 1.f, 0.f);
        *static_cast<scene::IMeshBuffer**>(Sys->getParameter("RenderMesh")) = Quad;
        // Gravity's z axis along -y; the deflector's along +y at the floor.
        GravityNode.setRotationDegrees(core::vector3df(90.f, 0.f, 0.f));
        DeflectorNode.setRotationDegrees(core::vector3df(-90.f, 0.f, 0.f));
        DeflectorNode.setTranslation(core::vector3df(0.f, FloorY, 0.f));
        GravityBlock = SGravityBlock{&GravityNode, 9.8f, 0.f, 0};
        DeflectorBlock = SDeflectorBlock{&DeflectorNode, 0.5f, 0.f, 0.f, 0.2f, 0.f, 20.f, 20.f};
        Sys->addPForce(new PForceProxy<SParticle, PGravity>(&GravityBlock, nullptr));
        Sys->addPForce(new PForceProxy<SParticle, PDeflector>(&DeflectorBlock, nullptr));
        Sys->restart();
    }
    ~SParticleScene()
    {
        Sys.reset();
        Quad->drop();
    }

    ps::CPSQuadMeshBuffer* Quad = new ps::CPSQuadMeshBuffer();
    core::matrix4 GravityNode, DeflectorNode;
    ps::SGravityBlock GravityBlock;
    ps::SDeflectorBlock DeflectorBlock;
    std::unique_ptr<System> Sys;
};

void BM_ParticleSystemFrame(benchmark::State& state)
{
    SParticleScene scene;
    f32 t = 0.f;
    // Warm: the system reaches its limit and the buffers their size.
    for (int i = 0; i < 180; ++i) {
        scene.Sys->update(t += Step);
        scene.Sys->getRenderData(0);
    }
    if (scene.Sys->getParticleCount() < Live * 9 / 10)
        std::abort();
    const long before = bench::Allocations.load();
    for (auto _ : state) {
        scene.Sys->update(t += Step);
        benchmark::DoNotOptimize(scene.Sys->getRenderData(0).Indices.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations.load() - before) /
                                         static_cast<double>(state.iterations());
    state.counters["live"] = scene.Sys->getParticleCount();
}
BENCHMARK(BM_ParticleSystemFrame)->Unit(benchmark::kMicrosecond);

// The same frame over flat arrays: births from the same generator into a
// box, gravity, the floor's bounce, motion, ageing with compaction, and 36
// bytes a vertex, four vertices and six indices a particle.
void BM_RawParticleLoop(benchmark::State& state)
{
    std::vector<f32> px(Live), py(Live), pz(Live), vx(Live), vy(Live), vz(Live), age(Live),
        life(Live), size(Live);
    std::vector<u8> vertices(static_cast<size_t>(Live) * 4 * 36);
    std::vector<u16> indices(static_cast<size_t>(Live) * 6);
    ps::PSRandom random;
    int live = 0;
    f32 carry = 0.f;
    const f32 corner[4][2] = {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
    const f32 uv[4][2] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
    const u32 white = 0xFFFFFFFFu;
    auto frame = [&]() {
        const f32 dt = Step;
        const f32 owed = carry + dt * BirthRate;
        int births = static_cast<int>(owed);
        carry = owed - static_cast<f32>(births);
        if (live + births > Live)
            births = Live - live;
        for (int i = live; i < live + births; ++i) {
            size[i] = 1.f + (-0.f + random.next() * 0.f);
            px[i] = -1.f + random.next() * 2.f;
            py[i] = -1.f + random.next() * 2.f;
            pz[i] = -1.f + random.next() * 2.f;
            const f32 speed = 4.f + (-1.f + random.next() * 2.f);
            vx[i] = 0.f;
            vy[i] = speed;
            vz[i] = 0.f;
            age[i] = 0.f;
            life[i] = Life + (-0.f + random.next() * 0.f);
        }
        live += births;
        int out = 0;
        for (int i = 0; i < live; ++i) {
            vy[i] += Gravity * dt;
            const f32 denom = vy[i] * dt;
            if (denom != 0.f) {
                const f32 s = (FloorY - py[i]) / denom;
                if (s > 0.f && s <= 1.f && px[i] >= -10.f && px[i] <= 10.f && pz[i] >= -10.f &&
                    pz[i] <= 10.f) {
                    px[i] += vx[i] * s * dt;
                    pz[i] += vz[i] * s * dt;
                    py[i] = FloorY + 0.3f;
                    vy[i] = -vy[i] * 0.5f;
                    vx[i] *= 0.8f;
                    vz[i] *= 0.8f;
                }
            }
            px[i] += vx[i] * dt;
            py[i] += vy[i] * dt;
            pz[i] += vz[i] * dt;
            age[i] += dt;
            if (life[i] <= age[i])
                continue;
            px[out] = px[i], py[out] = py[i], pz[out] = pz[i];
            vx[out] = vx[i], vy[out] = vy[i], vz[out] = vz[i];
            age[out] = age[i], life[out] = life[i], size[out] = size[i];
            ++out;
        }
        live = out;
        u8* v = vertices.data();
        for (int i = 0; i < live; ++i) {
            for (int k = 0; k < 4; ++k, v += 36) {
                const f32 at[8] = {px[i] + corner[k][0] * size[i],
                                   py[i] + corner[k][1] * size[i],
                                   pz[i],
                                   0.f,
                                   0.f,
                                   1.f,
                                   uv[k][0],
                                   uv[k][1]};
                std::memcpy(v, at, 32);
                std::memcpy(v + 32, &white, 4);
            }
            const u16 b = static_cast<u16>(i * 4);
            const u16 quad[6] = {b, static_cast<u16>(b + 1), static_cast<u16>(b + 2),
                                 b, static_cast<u16>(b + 2), static_cast<u16>(b + 3)};
            std::memcpy(&indices[static_cast<size_t>(i) * 6], quad, sizeof quad);
        }
    };
    for (int i = 0; i < 180; ++i)
        frame();
    if (live < Live * 9 / 10)
        std::abort();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    state.counters["live"] = live;
}
BENCHMARK(BM_RawParticleLoop)->Unit(benchmark::kMicrosecond);

} // namespace
