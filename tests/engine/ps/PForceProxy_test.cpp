/*
 * Runs single forces over a short particle list and compares velocities and positions after one
 * step of 0.1 s. A test adds particles, fills a force's block with a node's address and some
 * numbers, and hands it to apply, which wraps it in a PForceProxy for one pass. Effects pile up
 * from pass to pass, so the tests clear the list or reset a particle wherever they need a fresh
 * start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ps/PDeflector.h"
#include "engine/ps/PForceProxy.h"
#include "engine/ps/PGravity.h"
#include "engine/ps/PWind.h"
#include "tests/engine/ps/PSTestUtil.h"

using namespace viz;
using core::vector3df;

namespace
{

class ParticleForces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        System = test::makeParticleSystem();
        System->TimeStep = 0.1f;
    }
    // Use the returned reference before the next add, because growing the list may move its
    // elements.
    ps::SParticle& add(const vector3df& at, const vector3df& velocity)
    {
        ps::SParticle p;
        p.Position = at;
        p.Velocity = velocity;
        System->Particles.push_back(p);
        return System->Particles.back();
    }
    // F cannot be deduced from F::Block, so callers name the force. The proxy gets the block's
    // address and is gone before the caller's temporary block ends.
    template <class F> void apply(const typename F::Block& block)
    {
        ps::PForceProxy<ps::SParticle, F> force(&block, nullptr);
        force.apply(System->begin(), System->end(), System.get());
    }

    // Blocks hold its address, so turning or moving it affects the next block applied.
    core::matrix4 Node;
    std::unique_ptr<test::ParticleSystem> System;
};

void expectNear(const vector3df& a, const vector3df& b, const char* what)
{
    EXPECT_NEAR(a.X, b.X, 1e-5f) << what;
    EXPECT_NEAR(a.Y, b.Y, 1e-5f) << what;
    EXPECT_NEAR(a.Z, b.Z, 1e-5f) << what;
}

} // namespace

TEST_F(ParticleForces, GravityPullsAlongTheNodesAxisOrTowardTheNode)
{
    add(vector3df(3.f, 0.f, 0.f), vector3df(0.f, 0.f, 0.f));
    add(vector3df(0.f, 0.f, 0.f), vector3df(0.f, 0.f, 0.f));
    apply<ps::PGravity>(ps::SGravityBlock{&Node, 9.8f, 0.f, 0});
    // 9.8 over a step of 0.1 s adds 0.98 along Z.
    expectNear(System->Particles[0].Velocity, vector3df(0.f, 0.f, 0.98f), "planar");

    // Turned, the node pulls along its turned axis.
    Node.setRotationDegrees(vector3df(90.f, 0.f, 0.f));
    const vector3df z(Node[8], Node[9], Node[10]);
    apply<ps::PGravity>(ps::SGravityBlock{&Node, 9.8f, 0.f, 0});
    // The velocity was not cleared in between, so the second pull adds to the first.
    expectNear(System->Particles[0].Velocity, vector3df(0.f, 0.f, 0.98f) + z * 0.98f, "turned");

    // Spherical with decay: 2·e^-2·dt toward the node at distance 2; nothing
    // for a particle on the node.
    Node.makeIdentity();
    // The rotation had to be cleared first, since setting a translation leaves it in place.
    Node.setTranslation(vector3df(1.f, 0.f, 0.f));
    System->Particles[0].Velocity = vector3df(0.f, 0.f, 0.f);
    System->Particles[1].Position = vector3df(1.f, 0.f, 0.f);
    System->Particles[1].Velocity = vector3df(0.f, 0.f, 0.f);
    apply<ps::PGravity>(ps::SGravityBlock{&Node, 2.f, 1.f, 1});
    expectNear(System->Particles[0].Velocity, vector3df(-2.f * std::exp(-2.f) * 0.1f, 0.f, 0.f),
               "spherical");
    expectNear(System->Particles[1].Velocity, vector3df(0.f, 0.f, 0.f), "at the node");
}

TEST_F(ParticleForces, WindMovesPositionsAndLeavesVelocities)
{
    add(vector3df(0.f, 0.f, 0.f), vector3df(1.f, 0.f, 0.f));
    apply<ps::PWind>(ps::SWindBlock{&Node, 3.f, 0.f, 0.f, 0.f, 0.f, 0});
    // The push lands on the position itself as 3 * 0.1 * 0.1 = 0.03. X stays 0 despite a velocity
    // of 1, because the force does not carry particles along their velocity.
    expectNear(System->Particles[0].Position, vector3df(0.f, 0.f, 3.f * 0.01f), "planar");
    expectNear(System->Particles[0].Velocity, vector3df(1.f, 0.f, 0.f), "velocity kept");

    // Turbulence only ever adds.
    System->Particles[0].Position = vector3df(0.f, 0.f, 0.f);
    // The strength is 0 now, so any movement comes from the turbulence.
    apply<ps::PWind>(ps::SWindBlock{&Node, 0.f, 0.f, 5.f, 2.f, 1.f, 0});
    const vector3df p = System->Particles[0].Position;
    EXPECT_GE(p.X, 0.f);
    EXPECT_GE(p.Y, 0.f);
    EXPECT_LE(p.Z, 5.f * 0.2f * 0.1f);
}

TEST_F(ParticleForces, DeflectorsBounceCrossingsInsideTheirRectangle)
{
    struct SCase
    {
        const char* What;
        vector3df At, Velocity;
        f32 Friction;
        vector3df EndAt, EndVelocity;
    };
    // The plane is z = 0 and reaches 1 to each side of the node. From z 0.5 at -10 the crossing
    // comes after 0.05 s, within the step, and a bounce of 0.5 turns -10 into 5. X advances 4 *
    // 0.05 = 0.2 to the contact whatever the friction, which only scales the sliding velocity.
    // From z 2 a step covers just 1 unit, and a parallel path never crosses.
    const std::vector<SCase> cases = {
        {"bounced", {0.f, 0.f, 0.5f}, {0.f, 0.f, -10.f}, 0.f, {0.f, 0.f, 0.3f}, {0.f, 0.f, 5.f}},
        {"outside: passes",
         {1.5f, 0.f, 0.5f},
         {0.f, 0.f, -10.f},
         0.f,
         {1.5f, 0.f, 0.5f},
         {0.f, 0.f, -10.f}},
        {"not reached in the step",
         {0.f, 0.f, 2.f},
         {0.f, 0.f, -10.f},
         0.f,
         {0.f, 0.f, 2.f},
         {0.f, 0.f, -10.f}},
        {"parallel", {0.f, 0.f, 0.5f}, {3.f, 0.f, 0.f}, 0.f, {0.f, 0.f, 0.5f}, {3.f, 0.f, 0.f}},
        {"friction 0 keeps the slide",
         {0.f, 0.f, 0.5f},
         {4.f, 0.f, -10.f},
         0.f,
         {0.2f, 0.f, 0.3f},
         {4.f, 0.f, 5.f}},
        {"friction 1 stops it",
         {0.f, 0.f, 0.5f},
         {4.f, 0.f, -10.f},
         1.f,
         {0.2f, 0.f, 0.3f},
         {0.f, 0.f, 5.f}},
    };
    for (const SCase& c : cases) {
        System->Particles.clear();
        add(c.At, c.Velocity);
        apply<ps::PDeflector>(
            ps::SDeflectorBlock{&Node, 0.5f, 0.f, 0.f, c.Friction, 0.f, 2.f, 2.f});
        expectNear(System->Particles[0].Position, c.EndAt, c.What);
        expectNear(System->Particles[0].Velocity, c.EndVelocity, c.What);
    }

    // Without width, length or axis nothing is deflected (and nothing divides by 0).
    for (ps::SDeflectorBlock block :
         {ps::SDeflectorBlock{&Node, 0.5f, 0.f, 0.f, 0.f, 0.f, 0.f, 2.f},
          ps::SDeflectorBlock{&Node, 0.5f, 0.f, 0.f, 0.f, 0.f, 2.f, 0.f}}) {
        System->Particles.clear();
        add(vector3df(0.f, 0.f, 0.5f), vector3df(0.f, 0.f, -10.f));
        apply<ps::PDeflector>(block);
        expectNear(System->Particles[0].Velocity, vector3df(0.f, 0.f, -10.f), "no area");
    }
    // A Z scale of 0 collapses the node axis that serves as the plane's normal.
    core::matrix4 flat;
    flat.setScale(vector3df(1.f, 1.f, 0.f));
    System->Particles.clear();
    add(vector3df(0.f, 0.f, 0.5f), vector3df(0.f, 0.f, -10.f));
    apply<ps::PDeflector>(ps::SDeflectorBlock{&flat, 0.5f, 0.f, 0.f, 0.f, 0.f, 2.f, 2.f});
    expectNear(System->Particles[0].Velocity, vector3df(0.f, 0.f, -10.f), "no axis");
}

TEST_F(ParticleForces, ChaosTurnsBouncesBackToTheNormalsSide)
{
    // Chaos makes the result random, so only its side is checked, over passes that share one
    // system and its running generator.
    for (int i = 0; i < 20; ++i) {
        System->Particles.clear();
        add(vector3df(0.f, 0.f, 0.5f), vector3df(1.f, 2.f, -10.f));
        apply<ps::PDeflector>(ps::SDeflectorBlock{&Node, 1.f, 0.5f, 1.f, 0.f, 0.f, 2.f, 2.f});
        ASSERT_GE(System->Particles[0].Velocity.Z, 0.f);
    }
}
