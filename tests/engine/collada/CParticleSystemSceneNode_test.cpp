/*
 * Loads emitter scenes and checks the particle system nodes built from them: parameters, births,
 * materials, forces, animation tracks and the recorded draw calls. A test edits a scene
 * description, loads it, finds the emitter node and advances time with frame(), whose argument is
 * in milliseconds. Many tests run frame(0) first and then a full second, in which the still
 * emitter bears its particle. Parameters are reached by name through untyped pointers, and the
 * tracks write to those same pointers, so names and storage types tie the parts together. Tests
 * that load several scenes remove the old root before the next load.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "engine/collada/CMaterial.h"
#include "engine/collada/CSceneNodeAnimator.h"
#include "engine/collada/particle_system/CForceSceneNode.h"
#include "engine/io/CAttributes.h"
#include "engine/ps/CPSQuadMeshBuffer.h"
#include "engine/ps/PEmitterModel.h"
#include "engine/ps/PForcesModel.h"
#include "engine/video/EMaterialTypes.h"
#include "tests/support/EmitterSceneBuilder.h"
#include "tests/support/EmitterSceneTest.h"
#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
using namespace viz::collada;
using core::vector3df;
namespace bdae = tools::bdae;

namespace
{

class EmitterNodes : public test::EmitterSceneTest
{
protected:
    // T must be the exact type stored under the name, since the cast checks nothing. The result is
    // dereferenced, so the name must have storage; one without it yields null.
    template <class T> static T& parameter(CParticleSystemSceneNode* node, const char* name)
    {
        return *static_cast<T*>(node->getParticleSystem()->getParameter(name));
    }
    static size_t forceCount(CParticleSystemSceneNode* node)
    {
        // The forces list lives in another base class of the system, so this casts across the
        // hierarchy at run time. The particle type must match the system's for the cast to
        // succeed.
        return dynamic_cast<ps::PForcesModel<ps::SParticle>*>(node->getParticleSystem())
            ->Forces.size();
    }
};

} // namespace

TEST_F(EmitterNodes, EmitterRecordsSetTheSystemsParameters)
{
    struct SCase
    {
        const char* What;
        std::function<void(bdae::SEmitter&)> Edit;
        s32 Type;
        // A non-zero Radius marks a row about the shape. With zero, the row checks the direction
        // and its variation instead.
        f32 Radius, Width, Height, Variation;
        vector3df Direction;
    };
    // Sizes a record does not give stay at 2. The ball's block holds just a radius, so width and
    // height keep 2; the cylinder's holds radius and height, so width does. An unknown shape keeps
    // its number as the type but sets no sizes.
    const std::vector<SCase> cases = {
        {"box",
         [](bdae::SEmitter& e) {
             e.ShapeBlock = {3.f, 4.f, 5.f};
         },
         0,
         3.f,
         4.f,
         5.f,
         0.f,
         {0.f, 0.f, 1.f}},
        {"ball",
         [](bdae::SEmitter& e) { e.Shape = 1, e.ShapeBlock = {2.5f}; },
         1,
         2.5f,
         2.f,
         2.f,
         0.f,
         {0.f, 0.f, 1.f}},
        {"cylinder",
         [](bdae::SEmitter& e) {
             e.Shape = 2, e.ShapeBlock = {0.5f, 6.f};
         },
         2,
         0.5f,
         2.f,
         6.f,
         0.f,
         {0.f, 0.f, 1.f}},
        {"no shape block",
         [](bdae::SEmitter& e) { e.Shape = 1, e.ShapeBlock = {}; },
         1,
         2.f,
         2.f,
         2.f,
         0.f,
         {0.f, 0.f, 1.f}},
        {"unknown shape",
         [](bdae::SEmitter& e) { e.Shape = 7; },
         7,
         2.f,
         2.f,
         2.f,
         0.f,
         {0.f, 0.f, 1.f}},
        {"variation only",
         [](bdae::SEmitter& e) {
             // Of this kind's two numbers the second is the variation, 30; the 9 shows up in none
             // of the expected values, and the direction stays zero.
             e.DirectionKind = 2, e.DirectionBlock = {9.f, 30.f};
         },
         0,
         0.f,
         0.f,
         0.f,
         30.f,
         {0.f, 0.f, 0.f}},
        {"given direction",
         [](bdae::SEmitter& e) {
             // Here the block is x, y, z and then the variation. The two rows after this one show
             // that another kind, or an empty block, leaves both at zero.
             e.DirectionBlock = {1.f, 2.f, 3.f, 0.25f};
         },
         0,
         0.f,
         0.f,
         0.f,
         0.25f,
         {1.f, 2.f, 3.f}},
        {"random direction",
         [](bdae::SEmitter& e) { e.DirectionKind = 0; },
         0,
         0.f,
         0.f,
         0.f,
         0.f,
         {0.f, 0.f, 0.f}},
        {"no direction block",
         [](bdae::SEmitter& e) { e.DirectionBlock = {}; },
         0,
         0.f,
         0.f,
         0.f,
         0.f,
         {0.f, 0.f, 0.f}},
    };
    for (const SCase& c : cases) {
        bdae::SEmitter e = test::stillEmitter();
        // These three values are the same for each row, to show that they arrive whatever the
        // shape or direction.
        e.LifeVariation = 0.5f;
        e.AnimKeyMappingType = 1;
        e.AnimScaleMultiplier = 3.f;
        c.Edit(e);
        CRootSceneNode* root = load(test::emitterScene(e));
        ASSERT_NE(root, nullptr) << c.What;
        CParticleSystemSceneNode* node = emitter(root);
        ASSERT_NE(node, nullptr) << c.What;
        EXPECT_EQ(node->getType(), ESNT_COLLADA_PARTICLE_SYSTEM);
        EXPECT_STREQ(node->getUID(), "sparks");
        EXPECT_EQ(node->clone(), nullptr);
        EXPECT_EQ(parameter<s32>(node, "EmitterType"), c.Type) << c.What;
        if (c.Radius != 0.f) {
            EXPECT_EQ(parameter<f32>(node, "RadiusLength"), c.Radius) << c.What;
            EXPECT_EQ(parameter<f32>(node, "Width"), c.Width) << c.What;
            EXPECT_EQ(parameter<f32>(node, "Height"), c.Height) << c.What;
        } else {
            EXPECT_EQ(parameter<f32>(node, "DirectionVariation"), c.Variation) << c.What;
            EXPECT_EQ(parameter<vector3df>(node, "Direction"), c.Direction) << c.What;
        }
        EXPECT_EQ(parameter<s32>(node, "MaxParticles"), 1);
        EXPECT_EQ(parameter<f32>(node, "LifeVariation"), 0.5f);
        EXPECT_EQ(parameter<s32>(node, "AnimKeyMappingType"), 1);
        EXPECT_EQ(parameter<f32>(node, "AnimScaleMultiplier"), 3.f);
        // The system renders through the quad buffer that the node itself holds, so both must give
        // the same pointer.
        EXPECT_EQ(parameter<scene::IMeshBuffer*>(node, "RenderMesh"), node->getQuad());
        // Takes this scene out before the next row loads its own, which has the same node names.
        root->remove();
    }
}

TEST_F(EmitterNodes, BirthsFollowTheNodeAndStartAtItsOriginWithoutAShape)
{
    for (s32 shape : {0, 7}) {
        bdae::SScene s = test::emitterScene(test::stillEmitter());
        s.Emitters[0].Shape = shape;
        // For the box, unit sides put births within half a unit of the centre. Shape 7 ignores the
        // block, so its particle is born exactly at the node.
        s.Emitters[0].ShapeBlock = {1.f, 1.f, 1.f};
        s.VisualScenes[0].Nodes[0].Position[0] = 5.f;
        CRootSceneNode* root = load(s);
        CParticleSystemSceneNode* node = emitter(root);
        frame(0.f);
        frame(1000.f);
        ASSERT_EQ(node->getParticleCount(), 1) << shape;
        const vector3df p = node->getParticleSystem()->Particles[0].Position;
        // With the node at x = 5 the box allows 4.5 to 5.5; the zero tolerance for shape 7 asks
        // for 5 itself.
        EXPECT_NEAR(p.X, 5.f, shape == 0 ? 0.5f : 0.f) << shape;
        if (shape != 0) {
            EXPECT_EQ(p, vector3df(5.f, 0.f, 0.f));
        }
        root->remove();
    }
}

TEST_F(EmitterNodes, NegativeLimitsAllowNoParticlesAndNothingIsDrawn)
{
    bdae::SScene s = test::emitterScene(test::stillEmitter());
    s.Emitters[0].MaxParticles = -5;
    // At 100 births a second, three half-second frames would bear about 150 particles, so a count
    // of zero comes from the limit. A limit of 0, by contrast, means unlimited: other tests here
    // use it and bear many.
    s.Emitters[0].BirthRate = 100.f;
    CRootSceneNode* root = load(s);
    CParticleSystemSceneNode* node = emitter(root);
    for (int i = 0; i < 3; ++i)
        frame(500.f);
    EXPECT_EQ(node->getParticleCount(), 0);
    EXPECT_TRUE(Driver->Draws.empty()) << "a system without particles is not registered";
}

TEST_F(EmitterNodes, ParticlesDrawInOneCallAlsoWhileHidden)
{
    bdae::SScene s = test::emitterScene(test::stillEmitter());
    s.Emitters[0].MaxParticles = 3;
    s.Emitters[0].BirthRate = 2.f;
    CRootSceneNode* root = load(s);
    CParticleSystemSceneNode* node = emitter(root);
    ASSERT_NE(node, nullptr);
    frame(0.f);
    EXPECT_TRUE(Driver->Draws.empty());
    frame(1000.f);
    ASSERT_EQ(Driver->Draws.size(), 1u);
    const test::DrawListDriver::SDraw& d = Driver->Draws[0];
    // Two births in one second give two quads: 2 * 4 = 8 vertices and 2 * 2 = 4 triangles.
    EXPECT_EQ(d.Vertices, 8u);
    EXPECT_EQ(d.Primitives, 4u);
    EXPECT_EQ(d.VertexType, video::EVT_COMPONENT_ARRAYS);
    EXPECT_EQ(d.PrimitiveType, scene::EPT_TRIANGLES);
    EXPECT_EQ(d.IndexType, video::EIT_16BIT);
    // Particles are born at the node's place in the world, so a world transform at draw time would
    // move them a second time.
    EXPECT_TRUE(Driver->getTransform(video::ETS_WORLD).isIdentity());

    node->setVisible(false);
    frame(1000.f);
    // Another second at two births would make four; the limit of three stops it, and 3 * 4 = 12
    // vertices follow.
    EXPECT_EQ(node->getParticleCount(), 3) << "hidden, still advanced";
    ASSERT_EQ(Driver->Draws.size(), 2u) << "hidden, still drawn";
    EXPECT_EQ(Driver->Draws[1].Vertices, 12u);
}

TEST_F(EmitterNodes, MaterialsAreSharedAndMadeVertexAlphaWhenBuiltHere)
{
    bdae::SScene s = test::emitterScene(test::stillEmitter());
    // A second material: green, bound second; a third binding names none.
    s.Effects.push_back(s.Effects[0]);
    s.Effects[1].Name = "greenFx";
    s.Effects[1].Diffuse.Color = {0, 255, 0, 255};
    s.Materials.push_back(s.Materials[0]);
    s.Materials[1].Name = "green";
    s.Materials[1].Effect = 1;
    // Without a base image or the transparent word this material is solid, which shows that a
    // solid material is not switched to vertex alpha.
    s.Materials[1].BaseImage = -1;
    s.Materials[1].Transparent = 0;
    // Index 9 lies outside the two materials. Its binding is dropped without leaving a gap, so
    // green, the third binding, becomes material 1.
    s.VisualScenes[0].Nodes[0].Instances[0].Bindings = {
        bdae::SBinding{"", "", 0}, bdae::SBinding{"", "", 9}, bdae::SBinding{"", "", 1}};
    CRootSceneNode* root = load(s);
    CParticleSystemSceneNode* node = emitter(root);
    ASSERT_EQ(node->getMaterialCount(), 2u) << "the binding that builds nothing is skipped";
    EXPECT_EQ(node->getMaterial(0)->MaterialType, video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
    EXPECT_EQ(node->getMaterial(1)->MaterialType, video::EMT_SOLID);
    EXPECT_FALSE(node->getMaterial(0)->Flags & video::EMF_LIGHTING);
    EXPECT_TRUE(node->getMaterial(0)->Flags & video::EMF_COLOR_MATERIAL);
    EXPECT_EQ(node->getMaterial(2), nullptr);
    // The quad carries the material bound last, green, although drawing below uses the first.
    EXPECT_EQ(node->getQuad()->getMaterial().DiffuseColor, video::SColor(255, 0, 255, 0));
    EXPECT_EQ(root->Materials.size(), 2u);

    frame(0.f);
    frame(1000.f);
    ASSERT_EQ(Driver->Draws.size(), 1u);
    EXPECT_EQ(Driver->Draws[0].MaterialType, video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA)
        << "drawn with the first";
    root->remove();

    // Built first by a mesh node, the material keeps its type.
    bdae::SScene shared = test::emitterScene(test::stillEmitter());
    bdae::SScene quad = test::quadScene();
    shared.Geometries = quad.Geometries;
    bdae::SNode mesh = quad.VisualScenes[0].Nodes[0];
    // Nodes are built in order, so the mesh goes in front of the emitter. The emitter then finds
    // the material already made and leaves its type alone, since the mesh draws with the same
    // object.
    shared.VisualScenes[0].Nodes.insert(shared.VisualScenes[0].Nodes.begin(), mesh);
    root = load(shared, "shared.bdae");
    node = emitter(root);
    ASSERT_EQ(node->getMaterialCount(), 1u);
    EXPECT_EQ(node->getMaterial(0)->MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    EXPECT_EQ(root->Materials.size(), 1u);
}

TEST_F(EmitterNodes, ANodeWithoutMaterialsDrawsWithTheDefaultMaterial)
{
    bdae::SScene s = test::emitterScene(test::stillEmitter());
    // No bindings at all: the node reports no materials, and the draw falls back to a solid,
    // opaque white one.
    s.VisualScenes[0].Nodes[0].Instances[0].Bindings.clear();
    CRootSceneNode* root = load(s);
    CParticleSystemSceneNode* node = emitter(root);
    EXPECT_EQ(node->getMaterialCount(), 0u);
    EXPECT_EQ(node->getMaterial(0), nullptr);
    frame(0.f);
    frame(1000.f);
    ASSERT_EQ(Driver->Draws.size(), 1u);
    EXPECT_EQ(Driver->Draws[0].MaterialType, video::EMT_SOLID);
    EXPECT_EQ(Driver->Draws[0].Diffuse, video::SColor(255, 255, 255, 255));
}

TEST_F(EmitterNodes, ForceListsBindTheForceChildrenOfTheNodesTheyName)
{
    bdae::SScene s = test::emitterScene(
        test::stillEmitter(), {bdae::SForce::gravity("g", 9.8f, 0.f, 0),
                               bdae::SForce::wind("w", 1.f, 0.f, 0, 0.f, 0.f, 1.f),
                               bdae::SForce::deflector("d", 0.5f, 0.f, 0.f, 0.f, 0.f, 2.f, 2.f),
                               bdae::SForce{"odd", 7, {}}});
    // A reference into the node list. The push_back further down may move the list's storage, so
    // it must not be used after that.
    bdae::SNode& emitterNode = s.VisualScenes[0].Nodes[0];
    // The first entry matches in spite of its letter case. The others add nothing: an unknown
    // node, a node without force children and an empty name, so each system ends up with three
    // forces.
    emitterNode.Instances[0].Forces = {"#FORCENODE", "#nowhere", "#emitterNode", ""};
    // A second system naming the same forces.
    bdae::SNode second = emitterNode;
    second.UID = "second";
    s.Emitters.push_back(test::stillEmitter("more"));
    second.Instances[0].Url = "#more";
    s.VisualScenes[0].Nodes.push_back(second);
    CRootSceneNode* root = load(s);
    // Systems are listed in the order their nodes were built, so index 1 is the added node.
    ASSERT_EQ(root->ParticleSystems.size(), 2u);
    auto* first = static_cast<CParticleSystemSceneNode*>(root->ParticleSystems[0]);
    auto* other = static_cast<CParticleSystemSceneNode*>(root->ParticleSystems[1]);
    scene::ISceneNode* forceNode = root->getSceneNodeFromUID("forceNode");
    ASSERT_EQ(forceNode->getChildren().size(), 3u) << "kind 7 builds nothing";
    EXPECT_EQ(forceCount(first), 3u);
    EXPECT_EQ(forceCount(other), 3u);

    scene::ISceneNode* gravity = forceNode->getChildren()[0];
    EXPECT_EQ(gravity->getType(), ESNT_COLLADA_FORCE);
    EXPECT_EQ(gravity->getReferenceCount(), 3) << "the tree and one force of each system";
    // Building the system again releases the forces bound to it, and those of the other system are
    // untouched.
    other->initParticleSystem();
    EXPECT_EQ(gravity->getReferenceCount(), 2) << "the rebuilt system let its force go";
    EXPECT_EQ(forceCount(first), 3u);

    // Forces outlive the removal of their nodes from the tree.
    forceNode->remove();
    // With its node out of the tree, gravity lives on through the first system's reference, so
    // these frames would use freed memory if the forces held plain pointers.
    frame(0.f);
    frame(1000.f);
    frame(1000.f);
    ASSERT_EQ(first->getParticleCount(), 1);
    EXPECT_GT(first->getParticleSystem()->Particles[0].Velocity.Z, 0.f);
}

TEST_F(EmitterNodes, GravityAndADeflectorFromAFileActInEachStep)
{
    bdae::SScene s = test::emitterScene(
        test::stillEmitter(), {bdae::SForce::gravity("g", 10.f, 0.f, 0),
                               bdae::SForce::deflector("d", 1.f, 0.f, 0.f, 1.f, 0.f, 4.f, 4.f)});
    // The force node sits one unit ahead of the emitter; its z axis points on.
    s.VisualScenes[0].Nodes[1].Position[2] = 1.f;
    CRootSceneNode* root = load(s);
    CParticleSystemSceneNode* node = emitter(root);
    frame(0.f);
    // Births build up over frames: a tenth of a second is too short for one, and the next 0.9
    // seconds complete it.
    frame(100.f);
    ASSERT_EQ(node->getParticleCount(), 0);
    frame(900.f);
    ASSERT_EQ(node->getParticleCount(), 1);
    // Born at the origin, one second of gravity: velocity 10 along z, moved 10
    // — through the deflector at z = 1, which sends it back.
    const ps::SParticle& p = node->getParticleSystem()->Particles[0];
    // Gravity pulls towards positive z, so a negative velocity can come just from the bounce. The
    // position check shows that the particle is also put back on the near side.
    EXPECT_LT(p.Velocity.Z, 0.f);
    EXPECT_LT(p.Position.Z, 1.f);
}

TEST_F(EmitterNodes, DeflectorsWithoutAreaFromAFileDeflectNothing)
{
    // A width of zero with a length of 4 is enough to leave the deflector without area.
    bdae::SScene s = test::emitterScene(
        test::stillEmitter(), {bdae::SForce::gravity("g", 10.f, 0.f, 0),
                               bdae::SForce::deflector("d", 1.f, 0.f, 0.f, 1.f, 0.f, 0.f, 4.f)});
    s.VisualScenes[0].Nodes[1].Position[2] = 1.f;
    CRootSceneNode* root = load(s);
    CParticleSystemSceneNode* node = emitter(root);
    frame(0.f);
    frame(1000.f);
    ASSERT_EQ(node->getParticleCount(), 1);
    // One second at strength 10 gives a velocity of 10; a bounce would have changed its sign.
    EXPECT_FLOAT_EQ(node->getParticleSystem()->Particles[0].Velocity.Z, 10.f);
}

TEST_F(EmitterNodes, ForceNodesWriteAndReadTheirAttributes)
{
    bdae::SScene s = test::emitterScene(
        test::stillEmitter(), {bdae::SForce::gravity("g", 9.f, 0.5f, 1),
                               bdae::SForce::wind("w", 1.f, 2.f, 1, 3.f, 4.f, 5.f),
                               bdae::SForce::deflector("d", 1.f, 2.f, 3.f, 0.25f, 5.f, 6.f, 7.f)});
    CRootSceneNode* root = load(s);
    scene::ISceneNode* forceNode = root->getSceneNodeFromUID("forceNode");
    ASSERT_EQ(forceNode->getChildren().size(), 3u);
    struct SCase
    {
        // Names and Values run in parallel, and row i belongs to the force node's child i, which
        // follows the order of the forces above. The first name in a row is the one changed for
        // the read-back.
        std::vector<const char*> Floats;
        std::vector<f32> Values;
    };
    const std::vector<SCase> cases = {
        {{"decay", "strength"}, {0.5f, 9.f}},
        {{"strength", "decay", "turbulence", "frequency", "scale"}, {1.f, 2.f, 3.f, 4.f, 5.f}},
        {{"bounce", "variation", "chaos", "friction", "inheritVelocity", "width", "length"},
         {1.f, 2.f, 3.f, 0.25f, 5.f, 6.f, 7.f}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        scene::ISceneNode* force = forceNode->getChildren()[static_cast<u32>(i)];
        EXPECT_EQ(force->getType(), ESNT_COLLADA_FORCE);
        io::CAttributes* attributes = new io::CAttributes();
        force->serializeAttributes(attributes);
        for (size_t k = 0; k < cases[i].Floats.size(); ++k)
            EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat(cases[i].Floats[k]), cases[i].Values[k])
                << cases[i].Floats[k];
        // Read back after a change, as written.
        attributes->setAttribute(cases[i].Floats[0], 42.f);
        force->deserializeAttributes(attributes);
        // A fresh set, so that the 42 must come from the node and not from the attributes it was
        // written into.
        io::CAttributes* again = new io::CAttributes();
        force->serializeAttributes(again);
        EXPECT_FLOAT_EQ(again->getAttributeAsFloat(cases[i].Floats[0]), 42.f);
        again->drop();
        // Attribute sets are reference counted and start with the creator's reference, which is
        // released here.
        attributes->drop();
    }
}

namespace
{

class EmitterBinding : public EmitterNodes
{
protected:
    // Gives the address that track i writes to, or null if it is bound to nothing. Tracks are
    // numbered in the order of the scene's animations, and the root must have an animator.
    static const void* target(CRootSceneNode* root, s32 i)
    {
        return static_cast<CSceneNodeAnimator*>(root->getAnimators()[0])->getTarget(i)->Target;
    }
};

// Builds a track that holds each key's value until the next key. The values are split evenly over
// the times: six floats over two keys give two vectors.
bdae::SAnimation stepped(int type, const std::vector<int32_t>& times,
                         const std::vector<float>& values, const char* target = "sparks")
{
    return bdae::SAnimationLibrary::keyed(target, type, times, bdae::CSceneWriter::floats(values),
                                          0);
}

} // namespace

TEST_F(EmitterBinding, TracksDriveBirthsSizesAndVelocitiesFromTheirKeys)
{
    bdae::SEmitter e = test::stillEmitter();
    // No limit, so that the counts below follow from the birth rate alone.
    e.MaxParticles = 0;
    e.Speed = 2.f;
    bdae::SScene s = test::emitterScene(e);
    s.Animation.Animations = {stepped(28, {0, 2000}, {1.f, 10.f}, "SPARKS"),
                              stepped(29, {0, 2000}, {1.f, 3.f}),
                              stepped(33, {0, 2000}, {1.f, 0.f, 0.f, 0.f, 1.f, 0.f})};
    CRootSceneNode* root = load(s);
    CParticleSystemSceneNode* node = emitter(root);
    ASSERT_EQ(root->getAnimators().size(), 1u);
    EXPECT_EQ(target(root, 0), node->getParticleSystem()->getParameter("BirthRate"))
        << "UIDs match without letter case";
    EXPECT_EQ(target(root, 2), node->getParticleSystem()->getParameter("Direction"));

    struct SStep
    {
        s32 Live;
        f32 TargetSize;
        vector3df Velocity;
    };
    // The first second still has rate 1, size 1 and direction x. The keys at 2000 ms apply to the
    // whole second step, since tracks are evaluated before births: 1 + 10 = 11, then 21. Velocity
    // is the direction times the speed of 2.
    const std::vector<SStep> steps = {
        {1, 1.f, {2.f, 0.f, 0.f}}, {11, 3.f, {0.f, 2.f, 0.f}}, {21, 3.f, {0.f, 2.f, 0.f}}};
    frame(0.f);
    for (size_t i = 0; i < steps.size(); ++i) {
        frame(1000.f);
        ASSERT_EQ(node->getParticleCount(), steps[i].Live) << i;
        // New particles are appended, so the last one shows the values in force at this step.
        const ps::SParticle& newest = node->getParticleSystem()->Particles.back();
        EXPECT_EQ(newest.TargetSize, steps[i].TargetSize) << i;
        EXPECT_EQ(newest.Velocity, steps[i].Velocity) << i;
    }
    // Direction is read at birth, so a later key does not turn particles that are already flying.
    EXPECT_EQ(node->getParticleSystem()->Particles[0].Velocity, vector3df(2.f, 0.f, 0.f))
        << "born before the change";
}

TEST_F(EmitterBinding, UnregisteredNamesAndMissingSystemsBindNull)
{
    bdae::SScene s = test::emitterScene(test::stillEmitter());
    // Four outcomes: a name without storage, a system that does not exist, and two parameters that
    // do have storage.
    s.Animation.Animations = {stepped(40, {0}, {1.f}), stepped(28, {0}, {1.f}, "nobody"),
                              stepped(39, {0}, {0.f, 1.f, 0.f}), stepped(46, {0}, {2.f})};
    CRootSceneNode* root = load(s);
    CParticleSystemSceneNode* node = emitter(root);
    EXPECT_EQ(target(root, 0), nullptr);
    EXPECT_EQ(node->getParticleSystem()->Parameters.count("SpinAxisVariation"), 1u)
        << "the name is entered without storage";
    EXPECT_EQ(target(root, 1), nullptr);
    EXPECT_EQ(target(root, 2), node->getParticleSystem()->getParameter("SpinAxis"));
    EXPECT_EQ(target(root, 3),
              node->getParticleSystem()->getParameter("AnimScaleMultiplierVariation"));
    // Runs the tracks with null targets among them: those must be skipped while the others still
    // write.
    frame(0.f);
    frame(10.f);
    EXPECT_EQ(*static_cast<vector3df*>(node->getParticleSystem()->getParameter("SpinAxis")),
              vector3df(0.f, 1.f, 0.f));

    // The root holds its systems: a node gone from the tree keeps its
    // parameters for the tracks.
    node->remove();
    // The tracks still write into the removed node's parameters here, which is sound because the
    // root's reference keeps the node alive.
    frame(10.f);
    EXPECT_EQ(root->getParticleSystem("sparks"), node);
}

TEST_F(EmitterNodes, BirthsStayWithinOneDrawsIndicesAndNaNRatesBearNone)
{
    struct SCase
    {
        f32 Rate;
        s32 Max;
        s32 Live;
    };
    // A quad takes four vertices, and 16-bit indices reach 65536 of them, so one draw holds 65536
    // / 4 = 16384 particles. A rate of 1e7 asks for a million in 100 ms, and even the limit of
    // 40000 is above that ceiling. Comparisons with NaN are false, so a NaN rate must not slip
    // past such a check as a huge count.
    for (const SCase& c : {SCase{1e7f, 0, 16384}, SCase{1e7f, 40000, 16384},
                           SCase{std::numeric_limits<f32>::quiet_NaN(), 0, 0}}) {
        bdae::SScene s = test::emitterScene(test::stillEmitter());
        s.Emitters[0].BirthRate = c.Rate;
        s.Emitters[0].MaxParticles = c.Max;
        CRootSceneNode* root = load(s);
        CParticleSystemSceneNode* node = emitter(root);
        // The driver's list carries over between rows, so without this the last draw could belong
        // to the previous one.
        Driver->Draws.clear();
        frame(0.f);
        frame(100.f);
        EXPECT_EQ(node->getParticleCount(), c.Live) << c.Rate << " " << c.Max;
        if (c.Live > 0) {
            ASSERT_FALSE(Driver->Draws.empty());
            EXPECT_EQ(Driver->Draws.back().Vertices, 65536u);
        }
        root->remove();
    }
}

TEST_F(EmitterNodes, TheMaterialsTracksColourAndMapParticles)
{
    bdae::SEmitter e = test::stillEmitter();
    e.AnimLength = 2.f;
    bdae::SScene s = test::emitterScene(e);
    // Both keys hold the same opaque green, so the result does not depend on where in the
    // particle's life the track is sampled.
    bdae::SAnimation colour =
        bdae::SAnimationLibrary::keyed("redFx", 21, {0, 1000}, {0, 255, 0, 255, 0, 255, 0, 255});
    colour.Channels[0].SubIndex = 255;
    // A u offset of 0.5, and a rotation channel without keys.
    bdae::SAnimation transform;
    // Sources 0 and 1 are the time and value of the single offset key; 2 and 3 are empty. Each
    // sampler names its time source and value source last, so the second one has nothing to read.
    transform.Sources = {{1, bdae::SAnimationLibrary::words({0})},
                         {1, bdae::CSceneWriter::floats({0.5f})},
                         {0, {}},
                         {0, {}}};
    transform.Samplers = {{0, 0, 1}, {0, 2, 3}};
    transform.Channels = {{"redFx", 257}, {"redFx", 259}};
    // Offset u and v, rotation, scale u and v. A channel without keys falls back to its number
    // here: the rotation stays 0.
    transform.BaseValue = bdae::CSceneWriter::floats({0.f, 0.f, 0.f, 1.f, 1.f});
    s.Animation.Animations = {colour, transform};
    CRootSceneNode* root = load(s);
    CParticleSystemSceneNode* node = emitter(root);
    frame(0.f);
    frame(1000.f);
    ASSERT_EQ(node->getParticleCount(), 1);
    const ps::SParticle& p = node->getParticleSystem()->Particles[0];
    EXPECT_EQ(p.Color.getGreen(), 255u);
    EXPECT_EQ(p.Color.getRed(), 0u);
    // The u offset lands in element 2, and element 0 stays 1 because the base scale is 1 and the
    // rotation 0.
    EXPECT_FLOAT_EQ(p.TextureMatrix[2], 0.5f);
    EXPECT_FLOAT_EQ(p.TextureMatrix[0], 1.f);
    // The particle's own map is in its coordinates: the layer's is the identity.
    ASSERT_NE(node->getMaterial(0)->TextureLayer[0].TextureMatrix, nullptr);
    // A layer matrix with the same offset would shift the coordinates twice, by 1 instead of 0.5.
    EXPECT_TRUE(node->getMaterial(0)->TextureLayer[0].TextureMatrix->isIdentity());
    ASSERT_EQ(Driver->Draws.size(), 1u);
}
