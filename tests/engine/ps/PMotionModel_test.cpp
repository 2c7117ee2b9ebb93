/*
 * Checks four models of the particle system one by one: motion, emitter, life and forces. The
 * motion, life and force tests call the model directly on hand-made input, setting TimeStep
 * themselves where time matters, while the emitter test lets restart and update produce the
 * births. The generator's state is part of what is checked, since the models of a system draw from
 * it in turn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ps/PSTestUtil.h"

using namespace viz;
using core::vector3df;
using test::parameter;

TEST(PMotionModel, DirectionsAreGivenTurnedOrRandomInWorldAxes)
{
    std::unique_ptr<test::ParticleSystem> s = test::makeParticleSystem();
    ps::PMotionModel<ps::SParticle>* model =
        dynamic_cast<ps::PMotionModel<ps::SParticle>*>(s.get());
    model->Speed = 4.f;

    // A given direction, unturned, is normalised and scaled by the speed;
    // the speed's draw is taken all the same.
    model->Direction = vector3df(0.f, 3.f, 0.f);
    ps::SParticle p;
    model->initPMotion(&p);
    EXPECT_EQ(p.Velocity, vector3df(0.f, 4.f, 0.f));
    // This is the state after exactly one draw from the seed, so the speed took one and the
    // unturned direction none.
    EXPECT_EQ(s->getPRand().State, 115541394);

    // Turned by up to ±90° in three planes, still of the full speed.
    model->DirectionVariation = 0.5f;
    s->getPRand().reset();
    model->initPMotion(&p);
    EXPECT_NEAR(p.Velocity.getLength(), 4.f, 1e-4f);
    EXPECT_NE(p.Velocity, vector3df(0.f, 4.f, 0.f));

    // Components within ±1e-6 count as zero: a random direction.
    model->Direction = vector3df(0.f, 0.f, 1e-7f);
    for (int i = 0; i < 20; ++i) {
        model->initPMotion(&p);
        ASSERT_NEAR(p.Velocity.getLength(), 4.f, 1e-4f);
        // Normalising the given direction would leave X and Y at 0, so a sideways part proves that
        // a random one was used.
        ASSERT_GT(std::fabs(p.Velocity.X) + std::fabs(p.Velocity.Y), 1e-3f);
    }

    // The node's rotation does not turn the direction.
    core::matrix4 turned;
    turned.setRotationDegrees(vector3df(0.f, 0.f, 90.f));
    s->setWorldMatrixPtr(&turned);
    model->Direction = vector3df(1.f, 0.f, 0.f);
    model->DirectionVariation = 0.f;
    model->initPMotion(&p);
    // A quarter turn about Z would have made this (0, 4, 0).
    EXPECT_EQ(p.Velocity, vector3df(4.f, 0.f, 0.f));

    s->TimeStep = 0.5f;
    p.Position = vector3df(1.f, 1.f, 1.f);
    model->applyPMotion(&p, &p + 1);
    // X moves by 4 * 0.5 from 1 to 3.
    EXPECT_EQ(p.Position, vector3df(3.f, 1.f, 1.f));
}

TEST(PEmitterModel, BirthsArePlacedInWorldSpaceOrAtTheOriginWithoutAShape)
{
    struct SCase
    {
        s32 Type;
        bool Domain;
    };
    // Declared outside the loop so that it outlives the systems that are given its address.
    core::matrix4 world;
    world.setTranslation(vector3df(10.f, 20.f, 30.f));
    for (const SCase& c :
         {SCase{0, true}, SCase{1, true}, SCase{2, true}, SCase{7, false}, SCase{-1, false}}) {
        std::unique_ptr<test::ParticleSystem> s = test::makeParticleSystem();
        s->setParameter<f32>("BirthRate", 20.f);
        parameter<s32>(*s, "MaxParticles") = 0;
        parameter<s32>(*s, "EmitterType") = c.Type;
        s->setParameter<f32>("RadiusLength", 1.f);
        s->setParameter<f32>("Life", 10.f);
        s->setWorldMatrixPtr(&world);
        s->restart();
        ps::PEmitterModel<ps::SParticle>* model =
            dynamic_cast<ps::PEmitterModel<ps::SParticle>*>(s.get());
        EXPECT_EQ(model->Domain != nullptr, c.Domain) << c.Type;
        s->update(1.f);
        ASSERT_EQ(s->getParticleCount(), 20);
        for (const ps::SParticle& p : s->Particles) {
            const vector3df local = p.Position - world.getTranslation();
            // 2 is a loose bound that holds for all three shapes; without a shape the birth lies
            // exactly on the node's origin.
            if (c.Domain)
                ASSERT_LE(local.getLength(), 2.f) << c.Type;
            else
                ASSERT_EQ(local, vector3df(0.f, 0.f, 0.f)) << c.Type;
        }
    }
}

TEST(PLifeModel, AgeingRemovesTheDeadAndKeepsTheOrder)
{
    std::unique_ptr<test::ParticleSystem> s = test::makeParticleSystem();
    ps::PLifeModel<ps::SParticle>* model = dynamic_cast<ps::PLifeModel<ps::SParticle>*>(s.get());
    const f32 lives[] = {5.f, 0.5f, 3.f, 0.f, 2.f, 4.f};
    for (f32 life : lives) {
        ps::SParticle p;
        p.Life = life;
        // Size serves as a tag here, to recognise the particles after the list has been compacted.
        p.Size = life;
        s->Particles.push_back(p);
    }
    s->TimeStep = 1.f;
    // A range short of the end: the particles after it slide down too.
    model->applyPLife(s->begin(), s->begin() + 5);
    ASSERT_EQ(s->getParticleCount(), 4);
    // One second ends the lives of 0.5 and 0. The 4 lay outside the range but still moves up from
    // index 5 to 3.
    const f32 kept[] = {5.f, 3.f, 2.f, 4.f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s->Particles[i].Size, kept[i]);
    EXPECT_EQ(s->Particles[3].Age, 0.f) << "outside the range: not aged";

    // A single particle only ages.
    s->TimeStep = 10.f;
    model->applyPLife(s->begin());
    EXPECT_EQ(s->getParticleCount(), 4);
    // 1 + 10 is well past its life of 5, yet this overload leaves removal to the range version.
    EXPECT_EQ(s->Particles[0].Age, 11.f);
}

TEST(PForcesModel, ForcesActByPriorityAndAreRemovedByIndexOrBlock)
{
    // A force that only writes its id to the log, so the log shows which forces ran and in what
    // order.
    struct SLog : ps::PForce<ps::SParticle>
    {
        SLog(std::vector<int>& log, int id, s32 priority, const void* block)
            : PForce(block, priority, nullptr), Log(log), Id(id)
        {}
        void apply(iterator, iterator, ps::IParticleContext<ps::SParticle>*) override
        {
            Log.push_back(Id);
        }
        std::vector<int>& Log;
        int Id;
    };
    std::unique_ptr<test::ParticleSystem> s = test::makeParticleSystem();
    std::vector<int> log;
    int blocks[3];
    EXPECT_EQ(s->addPForce(new SLog(log, 1, 1, &blocks[0])), 1);
    EXPECT_EQ(s->addPForce(new SLog(log, 2, 0, &blocks[1])), 2);
    EXPECT_EQ(s->addPForce(new SLog(log, 3, 0, &blocks[2])), 3);
    s->applyPForces(s->begin(), s->end());
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back(), 1) << "priority 1 after the 0s";

    // Valid indices are 0 to 2, so -1 and 3 must remove nothing.
    s->removePForce(-1);
    s->removePForce(3);
    // A different object with the same block: the match goes by the block's address, which removes
    // force 2.
    SLog probe(log, 9, 0, &blocks[1]);
    s->removePForce(&probe);
    // Indices follow the priority order, not the order of adding. Force 3 now stands first, and
    // force 1, added earliest, is the one left.
    s->removePForce(0);
    log.clear();
    s->applyPForces(s->begin(), s->end());
    EXPECT_EQ(log, std::vector<int>{1});
}
