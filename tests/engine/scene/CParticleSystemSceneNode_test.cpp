/*
 * Drives a particle system node through passes at chosen times and looks at its particles, its box
 * and the quads it draws. The first pass with an emitter only fixes the starting time, so the
 * tests make a second one before they expect particles; frame() then records the drawing. Emitters
 * and affectors come from the node's factories, and the creator drops its own reference once the
 * node holds them. The random source and the clock are shared by the process, so the fixture
 * resets both before and after a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/CAttributes.h"
#include "engine/os.h"
#include "engine/scene/CAnimatedMeshSceneNode.h"
#include "engine/scene/CParticleAnimatedMeshSceneNodeEmitter.h"
#include "engine/scene/CParticleBoxEmitter.h"
#include "engine/scene/CParticlePointEmitter.h"
#include "engine/scene/CParticleSystemSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/SAnimatedMesh.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/PrimitiveDrawRecorder.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using core::aabbox3df;
using core::vector3df;
using test::Ref;

namespace
{

const video::SColor ParticleWhite(255, 255, 255, 255);

//! The node through its interface, where the factories' defaults are.
IParticleSystemSceneNode* face(IParticleSystemSceneNode* node)
{
    return node;
}

//! Particle system nodes under a recording scene with a camera at (0, 0, -50) looking at
//! the origin; the random source and the engine clock start afresh.
struct ParticleNodeTest : test::NodeSceneTest
{
    ParticleNodeTest()
    {
        os::Randomizer::reset();
        os::Timer::reset();
        Camera = Scene->addCameraSceneNode(nullptr, vector3df(0, 0, -50), vector3df(0, 0, 0));
    }
    ~ParticleNodeTest() override
    {
        os::Randomizer::reset();
        os::Timer::reset();
    }

    CParticleSystemSceneNode* addNode(bool defaultEmitter = false,
                                      const vector3df& position = vector3df(0, 0, 0),
                                      const vector3df& rotation = vector3df(0, 0, 0),
                                      const vector3df& scale = vector3df(1, 1, 1))
    {
        // Returns a borrowed pointer: the root node holds the reference after the drop. The
        // absolute transformation is brought up to date here because pass() animates the node
        // directly, without the rest of the scene.
        auto* node = new CParticleSystemSceneNode(defaultEmitter, -1, position, rotation, scale);
        Scene->getRootSceneNode()->addChild(node);
        node->drop();
        node->updateAbsolutePosition();
        return node;
    }

    //! One animation pass at engine time now.
    static void pass(ISceneNode* node, u32 now)
    {
        // The clock is set as well as the argument passed, because the node takes its step from
        // the engine clock; the stopped-clock check below shows that the argument alone moves
        // nothing.
        os::Timer::setTime(now);
        node->OnAnimate(now);
    }

    //! A point emitter giving one white particle per pass due, living life ms.
    static void onePerPass(CParticleSystemSceneNode* node, u32 life,
                           const vector3df& direction = vector3df(0, 0, 0))
    {
        // Minimum and maximum are equal for rate, colour and life, and the angle is 0, which
        // leaves nothing to chance. At 1000 a second a particle falls due within the steps of 2 ms
        // and more used here.
        IParticleEmitter* emitter = face(node)->createPointEmitter(
            direction, 1000, 1000, ParticleWhite, ParticleWhite, life, life, 0);
        node->setEmitter(emitter);
        emitter->drop();
    }

    ICameraSceneNode* Camera;
};

} // namespace

TEST_F(ParticleNodeTest, TheDefaultEmitterStartsOnTheSecondPassInsideItsBox)
{
    CParticleSystemSceneNode* node = addNode(true);
    EXPECT_EQ(node->getType(), MAKE_VIZ_ID('p', 't', 'c', 'l'));
    ASSERT_NE(node->getEmitter(), nullptr);
    EXPECT_EQ(node->getEmitter()->getType(), EPET_BOX);
    EXPECT_EQ(node->getMaterialCount(), 1u);
    // The index is ignored: there is one material, and it is returned for 5 as well.
    EXPECT_EQ(node->getMaterial(5), node->getMaterial(0));

    // This pass sets the time from which the next step is counted, so nothing is emitted yet.
    pass(node, 1000);
    EXPECT_EQ(node->getNumberOfParticles(), 0u);
    pass(node, 2000);
    const u32 count = node->getNumberOfParticles();
    EXPECT_GE(count, 5u);
    EXPECT_LE(count, 10u);
    const core::array<SParticle>& particles = node->getParticles();
    for (u32 i = 0; i < particles.size(); ++i) {
        const SParticle& p = particles[i];
        // Born in the box and moved one second up at 0.03 a millisecond.
        EXPECT_GE(p.pos.X, -10.0f);
        EXPECT_LT(p.pos.X, 5.0f);
        // The default box reaches from (-10, 0, -10) to (5, 30, 10). The rise of 0.03 × 1000 = 30
        // shifts Y from 0..30 to 30..60 and leaves X and Z alone.
        EXPECT_GE(p.pos.Y, 30.0f);
        EXPECT_LT(p.pos.Y, 60.0f);
        EXPECT_GE(p.pos.Z, -10.0f);
        EXPECT_LT(p.pos.Z, 10.0f);
        EXPECT_EQ(p.vector, vector3df(0, 0.03f, 0));
        EXPECT_GE(p.endTime - p.startTime, 2000u);
        EXPECT_LT(p.endTime - p.startTime, 4000u);
    }
    // The box holds them all, grown by half a particle (5 by 5).
    const aabbox3df& box = node->getBoundingBox();
    for (u32 i = 0; i < particles.size(); ++i) {
        const SParticle& p = particles[i];
        EXPECT_TRUE(box.isPointInside(p.pos - vector3df(2.5f)));
        EXPECT_TRUE(box.isPointInside(p.pos + vector3df(2.5f)));
    }
}

TEST_F(ParticleNodeTest, ParticlesLiveUntilAPassPastTheirEndAndThenNothingRegisters)
{
    CParticleSystemSceneNode* node = addNode();
    ISceneNode* child = Scene->addEmptySceneNode(node);
    (void)child;
    onePerPass(node, 100, vector3df(0.01f, 0, 0));
    pass(node, 1000);
    pass(node, 1010);
    ASSERT_EQ(node->getNumberOfParticles(), 1u);
    node->setEmitter(nullptr);
    // The end time itself still moves the particle and draws it.
    pass(node, 1110);
    ASSERT_EQ(node->getNumberOfParticles(), 1u);
    // Born at 1010, the particle moves for that pass's 10 ms as well as for the 100 ms that
    // follow: 110 × 0.01 = 1.1.
    EXPECT_TRUE(node->getParticles()[0].pos.equals(vector3df(1.1f, 0, 0), 1e-5f));
    frame();
    EXPECT_EQ(Driver->Primitives.size(), 1u);

    // The end time is 1110, so this is the first millisecond at which the particle is removed.
    pass(node, 1111);
    EXPECT_EQ(node->getNumberOfParticles(), 0u);
    // With no particles there is nothing to measure, and the last box is kept instead of being
    // emptied.
    const aabbox3df kept = node->getBoundingBox();
    pass(node, 1500);
    EXPECT_EQ(node->getBoundingBox(), kept);
    frame();
    EXPECT_TRUE(Driver->Primitives.empty());
    for (const auto& r : Smgr->Registrations)
        EXPECT_EQ(r.Pass, ESNRP_CAMERA);
}

TEST_F(ParticleNodeTest, ABackwardClockIsAStepOfZeroAndAHiddenNodeStillAges)
{
    CParticleSystemSceneNode* node = addNode();
    onePerPass(node, 1000, vector3df(1, 0, 0));
    pass(node, 5000);
    pass(node, 5010);
    ASSERT_EQ(node->getNumberOfParticles(), 1u);
    const vector3df at = node->getParticles()[0].pos;
    // The clock goes back by 1010 ms. Taken as an unsigned difference this would be a huge step;
    // it counts as zero, and 4000 becomes the new starting point.
    pass(node, 4000);
    EXPECT_EQ(node->getParticles()[0].pos, at);

    node->setVisible(false);
    pass(node, 4010);
    EXPECT_EQ(node->getNumberOfParticles(), 1u);
    // From 4000 to 4010 at 1 a millisecond gives 10. The count of 1 shows that a hidden node moves
    // its particles but emits none.
    EXPECT_TRUE(node->getParticles()[0].pos.equals(at + vector3df(10, 0, 0), 1e-4f));
    // The particle was born at 5010 with 1000 ms to live, so 6100 is past its end at 6010.
    pass(node, 6100);
    EXPECT_EQ(node->getNumberOfParticles(), 0u);

    // A stopped engine clock neither emits nor moves.
    node->setVisible(true);
    os::Timer::stopTimer();
    // The argument says 7000, but the stopped clock still says 6100, so the step is zero.
    node->OnAnimate(7000);
    EXPECT_EQ(node->getNumberOfParticles(), 0u);
    os::Timer::startTimer();
}

TEST_F(ParticleNodeTest, NoMoreThan16250LiveAtOnce)
{
    CParticleSystemSceneNode* node = addNode();
    IParticleBoxEmitter* emitter =
        face(node)->createBoxEmitter(aabbox3df(0, 0, 0, 1, 1, 1), vector3df(0, 0, 0), 12000, 12000,
                                     ParticleWhite, ParticleWhite, 100000, 100000, 0);
    node->setEmitter(emitter);
    emitter->drop();
    pass(node, 1000);
    // At 12000 a second the first one-second step stays under the limit and the second would pass
    // it. With a life of 100000 ms none dies in between.
    for (u32 t = 2000; t <= 4000; t += 1000)
        pass(node, t);
    EXPECT_EQ(node->getNumberOfParticles(), CParticleSystemSceneNode::MAX_PARTICLES);
    frame();
    ASSERT_EQ(Driver->Primitives.size(), 1u);
    EXPECT_EQ(Driver->Primitives[0].PrimitiveCount, 2u * 16250u);
    // Four vertices a particle: 4 × 16250 = 65000, which still fits 16-bit indices.
    EXPECT_EQ(node->getBuffer()->getVertexCount(), 65000u);
}

TEST_F(ParticleNodeTest, LocalParticlesFollowThePositionButNotTheTurnWhenDrawn)
{
    // Turned a quarter about Y: new start velocities turn too.
    CParticleSystemSceneNode* node =
        addNode(false, vector3df(100, 0, 0), vector3df(0, core::HALF_PI, 0), vector3df(2, 2, 2));
    node->setParticlesAreGlobal(false);
    onePerPass(node, 10000, vector3df(0, 0, 1));
    pass(node, 1000);
    pass(node, 1002);
    ASSERT_EQ(node->getNumberOfParticles(), 1u);
    const SParticle& p = node->getParticles()[0];
    // The node's quarter turn about Y carries +Z to -X, and its scale doubles it.
    EXPECT_TRUE(p.startVector.equals(vector3df(-2, 0, 0), 1e-4f));
    // On its birth pass the particle moves along the direction as given, unturned and unscaled: 1
    // × 2 ms along Z. startVector is what carries the turn.
    EXPECT_EQ(p.pos, vector3df(0, 0, 2));

    frame();
    ASSERT_EQ(Driver->Primitives.size(), 1u);
    core::matrix4 translation;
    // Rotation and scale are left out of the expected matrix: local particles are drawn with the
    // node's position and nothing else.
    translation.setTranslation(vector3df(100, 0, 0));
    EXPECT_EQ(Driver->Primitives[0].World, translation);

    // Global particles are placed in the world and drawn with the identity.
    node->setParticlesAreGlobal(true);
    pass(node, 1004);
    frame();
    EXPECT_TRUE(Driver->Primitives[0].World.isIdentity());
    // The new particle starts at the node's world position (100, 0, 0) and moves for 2 ms along Z.
    EXPECT_TRUE(node->getParticles()[1].pos.equals(vector3df(100, 0, 2), 1e-4f));
    // The box is kept in node space: the global particle at the node's origin.
    EXPECT_TRUE(node->getBoundingBox().isPointInside(vector3df(0, 0, 0)));
}

TEST_F(ParticleNodeTest, ASingularTransformCollapsesTheGlobalBox)
{
    CParticleSystemSceneNode* node =
        addNode(false, vector3df(5, 5, 5), vector3df(0, 0, 0), vector3df(0, 0, 0));
    onePerPass(node, 1000);
    pass(node, 1000);
    pass(node, 1010);
    // A scale of zero has no inverse, so the box of global particles cannot be brought into node
    // space and becomes a zero box at the origin.
    EXPECT_EQ(node->getBoundingBox(), aabbox3df(0, 0, 0, 0, 0, 0));
}

TEST_F(ParticleNodeTest, TransparencyPullsColoursToTheFadeOutTargetOnlyWithOne)
{
    const struct
    {
        f32 Transparency;
        bool Fade;
        std::vector<u32> Channels; // after one and after two drawing passes
    } cases[] = {
        {0.0f, true, {0, 0}},
        {0.5f, true, {127, 63}},
        {0.5f, false, {255, 255}},
        {1.0f, true, {255, 255}},
    };
    for (const auto& c : cases) {
        CParticleSystemSceneNode* node = addNode();
        onePerPass(node, 100000);
        if (c.Fade) {
            // The particle lives 100000 ms, so the affector's own last 1000 ms are not reached and
            // the colour changes below come from the transparency alone.
            IParticleFadeOutAffector* fade =
                face(node)->createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 1000);
            node->addAffector(fade);
            fade->drop();
        }
        pass(node, 1000);
        pass(node, 1002);
        node->setTransparency(c.Transparency);
        for (u32 channel : c.Channels) {
            // The pull works on the particle's stored colour in each drawing pass, so it adds up:
            // 255 × 0.5 gives 127, then 127 × 0.5 gives 63. At 0 the target is reached at once, at
            // 1 nothing moves.
            frame();
            ASSERT_FALSE(Driver->Primitives.empty());
            EXPECT_EQ(Driver->Primitives[0].Vertices[0].Color,
                      video::SColor(channel, channel, channel, channel))
                << c.Transparency << c.Fade;
        }
        // Takes the node out so that Primitives[0] belongs to the next case's node.
        node->remove();
    }
}

TEST_F(ParticleNodeTest, QuadsFaceTheScreenOrLieFlatAcrossTheUpVector)
{
    CParticleSystemSceneNode* node = addNode();
    node->setParticleSize(core::dimension2d<f32>(2, 4));
    // No direction, so the particle stays at the origin and the quad's corners can be read as
    // offsets from it.
    onePerPass(node, 100000);
    pass(node, 1000);
    pass(node, 1002);

    // Screen: a 2 × 4 rectangle in the view plane (the camera looks along +Z).
    frame();
    ASSERT_EQ(Driver->Primitives.size(), 1u);
    const auto& screen = Driver->Primitives[0].Vertices;
    ASSERT_EQ(screen.size(), 4u);
    aabbox3df quad(screen[0].Pos);
    for (const auto& v : screen)
        quad.addInternalPoint(v.Pos);
    EXPECT_TRUE(quad.getExtent().equals(vector3df(2, 4, 0), 1e-4f));
    EXPECT_EQ(Driver->Primitives[0].Indices, (std::vector<u16>{0, 2, 1, 0, 3, 2}));
    EXPECT_EQ(screen[0].TCoords, core::vector2df(0, 0));
    EXPECT_EQ(screen[2].TCoords, core::vector2df(1, 1));

    // Horizontal with a level camera: flat at the particle's height, facing up.
    node->setBillboardType(EPBT_HORIZONTAL);
    frame();
    for (const auto& v : Driver->Primitives[0].Vertices) {
        EXPECT_NEAR(v.Pos.Y, 0.0f, 1e-5f);
        EXPECT_EQ(v.Normal, vector3df(0, 1, 0));
    }
    quad.reset(Driver->Primitives[0].Vertices[0].Pos);
    for (const auto& v : Driver->Primitives[0].Vertices)
        quad.addInternalPoint(v.Pos);
    EXPECT_TRUE(quad.getExtent().equals(vector3df(2, 0, 4), 1e-4f));

    // Looking straight along the up vector every quad collapses to a point.
    Camera->setPosition(vector3df(0, -50, 0));
    // The camera now looks along +Y from below. View and up vector are parallel, so together they
    // give no sideways direction for the quad.
    Camera->updateAbsolutePosition();
    frame();
    for (const auto& v : Driver->Primitives[0].Vertices)
        EXPECT_EQ(v.Pos, vector3df(0, 0, 0));
}

TEST_F(ParticleNodeTest, SettingsAndPartsRoundTripThroughAttributes)
{
    CParticleSystemSceneNode* node = addNode();
    node->setParticlesAreGlobal(false);
    node->setParticleSize(core::dimension2d<f32>(3, 7));
    IParticleEmitter* point = face(node)->createPointEmitter(
        vector3df(0, 1, 0), 4, 8, ParticleWhite, ParticleWhite, 10, 20, 5);
    node->setEmitter(point);
    point->drop();
    IParticleAffector* parts[] = {
        face(node)->createFadeOutParticleAffector(video::SColor(1, 2, 3, 4), 300),
        face(node)->createGravityAffector(vector3df(0, -2, 0), 40),
        face(node)->createSizeAffector(3, 0.5f, 10, 20),
        face(node)->createSpinAffector(700, 2),
        face(node)->createAttractionAffector(vector3df(1, 1, 1)),
    };
    for (IParticleAffector* a : parts) {
        node->addAffector(a);
        a->drop();
    }

    io::SAttributeReadWriteOptions editor;
    editor.Flags = 2;
    Ref<io::CAttributes> out(new io::CAttributes(Driver));
    node->serializeAttributes(out.get(), &editor);
    // The affectors share one attribute name, so a lookup by name would not reach them all; the
    // loop goes by index.
    std::vector<std::string> affectorValues;
    for (u32 i = 0; i < out->getAttributeCount(); ++i)
        if (std::string(out->getAttributeName(static_cast<s32>(i))) == "Affector")
            affectorValues.push_back(out->getAttributeAsString(static_cast<s32>(i)).c_str());
    EXPECT_EQ(affectorValues,
              (std::vector<std::string>{"FadeOut", "Gravity", "Size", "Spin", "Attract", "None"}));
    EXPECT_EQ(out->getAttributeAsString("Emitter"), "Point");

    CParticleSystemSceneNode* read = addNode(true);
    read->deserializeAttributes(out.get());
    EXPECT_FALSE(read->getParticles().size());
    ASSERT_NE(read->getEmitter(), nullptr);
    EXPECT_EQ(read->getEmitter()->getType(), EPET_POINT);
    EXPECT_EQ(read->getEmitter()->getMaxParticlesPerSecond(), 8u);
    EXPECT_EQ(static_cast<CParticlePointEmitter*>(read->getEmitter())->getMaxAngleDegrees(), 5);
    const auto& affectors = read->getAffectors();
    // Five were written and four come back: neither the attraction affector nor the trailing None
    // gives an affector on reading.
    ASSERT_EQ(affectors.size(), 4u);
    EXPECT_EQ(affectors[0]->getType(), EPAT_FADE_OUT);
    EXPECT_EQ(static_cast<IParticleFadeOutAffector*>(affectors[0])->getFadeOutTime(), 300.0f);
    EXPECT_EQ(static_cast<IParticleGravityAffector*>(affectors[1])->getGravity(),
              vector3df(0, -2, 0));
    EXPECT_EQ(static_cast<IParticleSizeAffector*>(affectors[2])->getVariation(), 0.5f);
    EXPECT_EQ(static_cast<IParticleSpinAffector*>(affectors[3])->getSpinTime(), 700.0f);

    // Without the flag no trailing "None"; a box emitter reads back centred.
    IParticleBoxEmitter* box = face(node)->createBoxEmitter(aabbox3df(0, 0, 0, 4, 6, 8));
    node->setEmitter(box);
    box->drop();
    // Old entries would otherwise be read along with the new ones.
    out->clear();
    node->serializeAttributes(out.get());
    read->deserializeAttributes(out.get());
    ASSERT_EQ(read->getEmitter()->getType(), EPET_BOX);
    // The extent 4 × 6 × 8 survives and the position does not: half on either side of the origin
    // gives ±2, ±3 and ±4.
    EXPECT_EQ(static_cast<IParticleBoxEmitter*>(read->getEmitter())->getBox(),
              aabbox3df(-2, -3, -4, 2, 3, 4));
    // Still four: reading replaces the affectors and does not append to them.
    EXPECT_EQ(read->getAffectors().size(), 4u);
}

TEST_F(ParticleNodeTest, ASphereEmitterReadsBackAsNoneAndTakesTheAffectorsWithIt)
{
    CParticleSystemSceneNode* node = addNode();
    IParticleSphereEmitter* sphere = face(node)->createSphereEmitter(vector3df(), 3);
    node->setEmitter(sphere);
    sphere->drop();
    IParticleGravityAffector* gravity = face(node)->createGravityAffector();
    node->addAffector(gravity);
    gravity->drop();

    Ref<io::CAttributes> out(new io::CAttributes(Driver));
    node->serializeAttributes(out.get());
    const s32 emitter = out->findAttribute("Emitter");
    EXPECT_EQ(out->getAttributeAsString("Emitter"), "Sphere");
    // The sphere emitter writes nothing of its own between its name and the first affector.
    EXPECT_STREQ(out->getAttributeName(emitter + 1), "Affector");

    CParticleSystemSceneNode* read = addNode(true);
    read->deserializeAttributes(out.get());
    EXPECT_EQ(read->getEmitter(), nullptr);
    // The gravity affector was written, but when no emitter can be made the affectors after it are
    // not read.
    EXPECT_EQ(read->getAffectors().size(), 0u);

    // No emitter at all writes index 7, which reads as no name.
    node->setEmitter(nullptr);
    out->clear();
    node->serializeAttributes(out.get());
    EXPECT_EQ(out->getAttributeAsString("Emitter"), "");
}

TEST_F(ParticleNodeTest, ClonesShareAffectorsAndRebuildTheEmitter)
{
    CParticleSystemSceneNode* node = addNode(true, vector3df(1, 2, 3), vector3df(0, 1, 0));
    node->setParticleSize(core::dimension2d<f32>(9, 9));
    node->setTransparency(0.25f);
    node->setBillboardType(EPBT_HORIZONTAL);
    // The reference is kept until after the clone, so that a change through this pointer can be
    // looked for in the clone's list.
    IParticleGravityAffector* gravity = face(node)->createGravityAffector();
    node->addAffector(gravity);
    pass(node, 1000);
    pass(node, 2000);

    Ref<ISceneNode> copy(node->clone());
    auto* clone = static_cast<CParticleSystemSceneNode*>(copy.get());
    EXPECT_EQ(clone->getNumberOfParticles(), 0u);
    ASSERT_EQ(clone->getAffectors().size(), 1u);
    // The same object, held by both nodes, so a change made for one affects the other.
    EXPECT_EQ(clone->getAffectors()[0], gravity);
    gravity->setGravity(vector3df(0, 5, 0));
    EXPECT_EQ(static_cast<IParticleGravityAffector*>(clone->getAffectors()[0])->getGravity(),
              vector3df(0, 5, 0));
    gravity->drop();
    ASSERT_NE(clone->getEmitter(), nullptr);
    EXPECT_NE(clone->getEmitter(), node->getEmitter());
    EXPECT_EQ(static_cast<IParticleBoxEmitter*>(clone->getEmitter())->getBox(),
              aabbox3df(-10, 0, -10, 5, 30, 10));
    EXPECT_TRUE(clone->getPosition().equals(vector3df(1, 2, 3)));
    EXPECT_NEAR(clone->getRotation().Y, node->getRotation().Y, 1e-5f);

    // An animated-mesh emitter's copy emits from a copy of the node, which it holds.
    Ref<SMesh> floor(test::floorMesh(2, 2, 1, 0));
    Ref<SAnimatedMesh> animated(new SAnimatedMesh(floor.get()));
    Ref<CAnimatedMeshSceneNode> source(new CAnimatedMeshSceneNode(animated.get(), -1));
    IParticleAnimatedMeshSceneNodeEmitter* fromMesh =
        face(node)->createAnimatedMeshSceneNodeEmitter(source.get(), false, vector3df(0, 1, 0), 1,
                                                       -1, false, 10, 10);
    node->setEmitter(fromMesh);
    fromMesh->drop();
    Ref<ISceneNode> second(node->clone());
    auto* secondEmitter = static_cast<IParticleAnimatedMeshSceneNodeEmitter*>(
        static_cast<CParticleSystemSceneNode*>(second.get())->getEmitter());
    ASSERT_NE(secondEmitter, nullptr);
    IAnimatedMeshSceneNode* twin = secondEmitter->getAnimatedMeshSceneNode();
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin, source.get());
    // The one reference is the emitter's, so the copied node goes when the emitter does.
    EXPECT_EQ(twin->getReferenceCount(), 1);
    // Called directly with a time of 5000 and a step of 1000 ms: at 10 a second that gives exactly
    // 10.
    SParticle* out = nullptr;
    EXPECT_EQ(secondEmitter->emitt(5000, 1000, out), 10);
}
