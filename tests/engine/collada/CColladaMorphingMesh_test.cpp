/*
 * Morph scenes are loaded, drawn through a recording driver and judged by the position of the
 * first vertex drawn. A test changes the description, calls load(), gets the mesh with morphOf(),
 * draws with frame() and reads firstVertex(). The state they share is the mesh's Targets table:
 * entry 0 is the base, the morph's targets follow from entry 1, and each entry has a weight that a
 * test or an animation channel may write. The remaining tests cover targets and bases that cannot
 * be used, and how weight channels find their entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/collada/CColladaMorphingMesh.h"
#include "engine/collada/CSceneNodeAnimator.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/scene/CColladaMeshSceneNode.h"
#include "tests/support/ColladaSceneTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SkinSceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
using namespace viz::collada;
namespace bdae = tools::bdae;

namespace
{

// The morph scene with a second target, the base moved by +100 in y.
bdae::SScene twoTargets(uint32_t method, float first, float second)
{
    bdae::SScene s = test::morphScene(false);
    // Starting from a copy keeps vertex count, indices and the other streams equal to the base,
    // without which the target could not be blended.
    bdae::SGeometry up = s.Geometries[0];
    up.Name = "up";
    std::vector<float> positions = {-1.5f, 99.5f,  0.f, -0.5f, 99.5f,  0.f,
                                    -0.5f, 100.5f, 0.f, -1.5f, 100.5f, 0.f};
    up.Streams[0].Values = bdae::CSceneWriter::floats(positions);
    s.Geometries.push_back(up);
    s.Controllers[0].Morph.Method = method;
    // Targets are positions in the geometry list: 1 is "right" and 2 is the "up" geometry just
    // appended.
    s.Controllers[0].Morph.Targets = {1, 2};
    s.Controllers[0].Morph.Weights = {first, second};
    return s;
}

class MorphingMesh : public test::ColladaSceneTest
{
protected:
    // Takes the first mesh node of the tree. The casts are unchecked, so the scene must hold a
    // morph there; without a mesh node or mesh the result is null.
    CColladaMorphingMesh* morphOf(scene::ISceneNode* root)
    {
        auto* node = find<scene::CColladaMeshSceneNode>(root, ESNT_COLLADA_MESH);
        return node && node->getMesh() ? static_cast<CColladaMorphingMesh*>(
                                             static_cast<scene::IColladaMesh*>(node->getMesh()))
                                       : nullptr;
    }
    //! Vertex 0 of the last draw.
    core::vector3df firstVertex() const
    {
        // Needs at least one draw, so frame() has to come first. A draw without positions gives
        // -999, far from every expected value, so the comparison fails cleanly.
        const auto& d = Driver->Draws.back();
        return d.Positions.empty() ? core::vector3df(-999.f, -999.f, -999.f) : d.Positions[0];
    }
};

void expectNear(const core::vector3df& got, const core::vector3df& want, const std::string& what)
{
    EXPECT_NEAR(got.X, want.X, 1e-5f) << what;
    EXPECT_NEAR(got.Y, want.Y, 1e-5f) << what;
    EXPECT_NEAR(got.Z, want.Z, 1e-5f) << what;
}

} // namespace

TEST_F(MorphingMesh, WeightsBlendTheBaseWithTheTargetsByMethod)
{
    // Vertex 0 is b = (-1.5, -0.5, 0) in the base, b + 2x in "right" and
    // b + 100y in "up".
    struct SCase
    {
        const char* What;
        // Method 0 gives the base what the weights leave of 1, method 1 gives it weight 1. With
        // weights 0.25 and 0.5, x is 0.25 * -1.5 + 0.25 * 0.5 + 0.5 * -1.5 = -1 for method 0. For
        // method 1 it is -1.5 + 0.125 - 0.75 = -2.125.
        uint32_t Method;
        float First, Second;
        core::vector3df Want;
        float BaseWeight;
    } cases[] = {
        {"normalized: the base keeps 1 - 0.75", 0, 0.25f, 0.5f, {-1.f, 49.5f, 0.f}, 0.25f},
        {"relative: the base contributes fully", 1, 0.25f, 0.5f, {-2.125f, 49.125f, 0.f}, 1.f},
        {"normalized to 1: the base is skipped", 0, 1.f, 0.f, {0.5f, -0.5f, 0.f}, 0.f},
        {"normalized halves", 0, 0.5f, 0.5f, {-0.5f, 49.5f, 0.f}, 0.f},
        {"all weights 0 copy the base", 0, 0.f, 0.f, {-1.5f, -0.5f, 0.f}, 1.f},
    };
    for (const SCase& c : cases) {
        CRootSceneNode* root = load(twoTargets(c.Method, c.First, c.Second), "blend.bdae");
        ASSERT_NE(root, nullptr) << c.What;
        CColladaMorphingMesh* morph = morphOf(root);
        ASSERT_NE(morph, nullptr) << c.What;
        // Two targets and the base make three entries.
        ASSERT_EQ(morph->Targets.size(), 3u);
        EXPECT_FLOAT_EQ(morph->Targets[1].Weight, c.First) << "initial weights";
        frame();
        expectNear(firstVertex(), c.Want, c.What);
        EXPECT_FLOAT_EQ(morph->Targets[0].Weight, c.BaseWeight) << c.What;
        // Whatever the driver lent for the blended vertices must have been given back by the end
        // of the frame.
        EXPECT_EQ(Driver->outstanding(), 0u) << c.What;
        // Removed so that the last draw of the next case comes from its own scene.
        root->remove();
    }
}

TEST_F(MorphingMesh, ANewWeightIsUsedAtTheNextDraw)
{
    CRootSceneNode* root = load(test::morphScene(false));
    CColladaMorphingMesh* morph = morphOf(root);
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(morph->getType(), scene::ECMT_MORPHING);
    // The addresses are compared: the morph hands out the base's box and keeps none of its own.
    EXPECT_EQ(&morph->getBoundingBox(), &morph->Targets[0].Mesh->getBoundingBox());
    frame();
    expectNear(firstVertex(), {-1.5f, -0.5f, 0.f}, "the base");
    // Written straight into the table, with no call to announce it; the next draw has to notice by
    // itself.
    morph->Targets[1].Weight = 1.f;
    frame();
    expectNear(firstVertex(), {0.5f, -0.5f, 0.f}, "the target");
    EXPECT_EQ(Driver->Lent, 2u) << "one lending per draw";
    EXPECT_EQ(Driver->outstanding(), 0u);
    EXPECT_EQ(morph->getMeshBuffer(1), nullptr);
}

// A target that does not fit the base keeps its entry with a null mesh, so later entries keep
// their numbers. Drawing must skip it.
TEST_F(MorphingMesh, TargetsThatCannotBeBlendedGetNoMeshAndAreSkipped)
{
    struct SCase
    {
        const char* What;
        void (*Spoil)(bdae::SScene&);
        // The base counts as an entry: 1 means no targets at all, 2 means the spoiled target still
        // has its place.
        u32 Entries;
    } cases[] = {
        {"a negative target count is 0",
         [](bdae::SScene& s) { s.Controllers[0].Morph.TargetCount = -3; }, 1},
        {"a target index outside the geometries",
         [](bdae::SScene& s) { s.Controllers[0].Morph.Targets = {7}; }, 2},
        {"a target with fewer vertices",
         [](bdae::SScene& s) {
             // Cut down consistently to three vertices of 3 values each, so the geometry is valid
             // by itself and only its vertex count disagrees with the base.
             bdae::SGeometry& right = s.Geometries[1];
             right.Streams[0].ValueCount = 9;
             right.Streams[1].ValueCount = 9;
             right.Buffers[0].Indices = {0, 1, 2};
             right.Buffers[0].LastVertex = 2;
         },
         2},
        {"a target with 16-bit positions",
         [](bdae::SScene& s) {
             // The values are replaced along with the type, so the stream is sound and only the
             // 16-bit format rules it out.
             s.Geometries[1].Streams[0].Type = 2;
             s.Geometries[1].Streams[0].Values =
                 bdae::CSceneWriter::shorts({1, 0, 0, 2, 0, 0, 2, 1, 0, 1, 1, 0});
         },
         2},
    };
    for (const SCase& c : cases) {
        bdae::SScene s = test::morphScene(false);
        // The normalized weight 1 leaves the target, without a mesh, alone:
        // nothing to start from, so the base is copied.
        s.Controllers[0].Morph.Weights = {1.f};
        c.Spoil(s);
        CRootSceneNode* root = load(s, "targets.bdae");
        CColladaMorphingMesh* morph = morphOf(root);
        ASSERT_NE(morph, nullptr) << c.What;
        ASSERT_EQ(morph->Targets.size(), c.Entries) << c.What;
        if (c.Entries > 1) {
            EXPECT_EQ(morph->Targets[1].Mesh, nullptr) << c.What;
        }
        frame();
        expectNear(firstVertex(), {-1.5f, -0.5f, 0.f}, c.What);
        root->remove();
    }
}

// The morph is left out with one warning, and the rest of the scene still loads. Naming itself as
// base must be caught too, as building it would need itself first.
TEST_F(MorphingMesh, AMorphWithoutAUsableBaseIsNotBuilt)
{
    struct SCase
    {
        const char* What;
        const char* Base;
    } cases[] = {{"a missing base", "#nowhere"}, {"itself as base", "#morph"}};
    for (const SCase& c : cases) {
        bdae::SScene s = test::morphScene(false);
        s.Controllers[0].Morph.Base = c.Base;
        test::LogCapture log;
        CRootSceneNode* root = load(s, "base.bdae");
        ASSERT_NE(root, nullptr) << c.What;
        EXPECT_EQ(root->getSceneNodeFromType(ESNT_COLLADA_MESH), nullptr) << c.What;
        EXPECT_TRUE(root->MorphMeshes.empty()) << c.What;
        EXPECT_EQ(log.count("Morph not built: its base cannot be built", ELL_WARNING), 1u)
            << c.What;
        root->remove();
    }
}

TEST_F(MorphingMesh, LoadingMakesTargetIndicesGeometryRecords)
{
    bdae::SScene s = test::morphScene(false);
    // The middle index is invalid on purpose: it must give a null record without disturbing the
    // entries around it.
    s.Controllers[0].Morph.Targets = {1, -1, 0};
    s.Controllers[0].Morph.Weights = {0.f, 0.f, 0.f};
    CRootSceneNode* root = load(s);
    ASSERT_NE(root, nullptr);
    const SMorph record =
        root->IRootSceneNode::getDatabase().getRoot().getControllers()[0].getMorph();
    ASSERT_EQ(record.getTargets().size(), 3);
    ASSERT_TRUE(record.getTarget(0));
    EXPECT_STREQ(record.getTarget(0).getName(), "right");
    EXPECT_FALSE(record.getTarget(1)) << "an index outside the library names none";
    EXPECT_STREQ(record.getTarget(2).getName(), "left");
}

// A channel's sub-index counts targets without the base, so sub-index 0 drives entry 1 of the
// table. Channels that match nothing stay in the animator with a null target.
TEST_F(MorphingMesh, WeightChannelsBindToTheTargetTableByEntryAfterTheBase)
{
    bdae::SScene s = test::morphScene(true);
    // Sub-index 1 would be entry 2, but this morph has one target and its table ends at entry 1.
    s.Animation.Animations.push_back(
        bdae::SAnimationLibrary::morphWeights("morph", 1, {0, 1000}, {0.f, 1.f}));
    s.Animation.Animations.push_back(
        bdae::SAnimationLibrary::morphWeights("nomorph", 0, {0, 1000}, {0.f, 1.f}));
    CRootSceneNode* root = load(s);
    ASSERT_NE(root, nullptr);
    CColladaMorphingMesh* morph = morphOf(root);
    ASSERT_NE(morph, nullptr);
    ASSERT_FALSE(root->getAnimators().empty());
    auto* animator = static_cast<CSceneNodeAnimator*>(root->getAnimators()[0]);
    ASSERT_EQ(animator->getTargetCount(), 3);
    EXPECT_EQ(animator->getTarget(0)->Target, &morph->Targets[1].Weight) << "sub-index 0";
    EXPECT_EQ(animator->getTarget(1)->Target, nullptr) << "entry 2 is past the table";
    EXPECT_EQ(animator->getTarget(2)->Target, nullptr) << "no such morph";

    // The root holds the morph, so the bound weight outlives the node.
    root->getSceneNodeFromUID("morphNode")->remove();
    // The first update sets the starting point and the second moves the weight. The two unbound
    // channels must be passed over without stopping the bound one.
    Scene->update(0.f);
    Scene->update(500.f);
    EXPECT_FLOAT_EQ(morph->Targets[1].Weight, 0.5f);
}
