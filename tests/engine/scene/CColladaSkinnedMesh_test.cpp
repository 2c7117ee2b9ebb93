/*
 * Checks how a skinned mesh from a collada scene is built, posed, bounded and drawn. Each test
 * describes a small scene, loads it through the fixture and inspects the mesh or the vertices the
 * recording driver received. Scenes mostly start from pointsScene, whose skin influences no vertex
 * until a test fills in weights, counts and pairs. Matrices are made by a draw, so tests that look
 * at them or at drawn positions run a frame first. The last test takes a valid skin, spoils one
 * thing per case and expects the load to go on without it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/collada/CMeshBufferProxy.h"
#include "engine/collada/CSkinnedMeshSceneNode.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/scene/CColladaSkinnedMesh.h"
#include "tests/support/ColladaSceneTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SkinSceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
namespace bdae = tools::bdae;

namespace
{

// The translation sits in elements 12 to 14, the layout the expected matrices and bind shapes
// below also use.
std::vector<float> translation(float x, float y, float z)
{
    return {1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, x, y, z, 1.f};
}

// A joint node placed at position with scale, named by its scope id.
bdae::SNode joint(const std::string& name, core::vector3df position,
                  core::vector3df scale = core::vector3df(1.f, 1.f, 1.f))
{
    bdae::SNode node;
    node.UID = node.Name = node.ScopeID = name;
    node.Position[0] = position.X;
    node.Position[1] = position.Y;
    node.Position[2] = position.Z;
    node.Scale[0] = scale.X;
    node.Scale[1] = scale.Y;
    node.Scale[2] = scale.Z;
    return node;
}

// A scene whose geometry "points" holds the positions (normals -z), one
// triangle over the first three, skinned by controller "skin" (joints
// "j0" and "j1", identity inverse bind matrices unless changed) and drawn by
// node "skinNode" in "red"; the joints are top-level nodes.
bdae::SScene pointsScene(const std::vector<float>& positions, std::vector<bdae::SNode> joints)
{
    // Geometries, controllers and the first visual scene's nodes are replaced below; whatever else
    // the shared scene holds, such as its materials, stays.
    bdae::SScene s = test::twoMaterialScene();
    bdae::SGeometry g;
    g.Name = "points";
    const size_t count = positions.size() / 3;
    std::vector<float> normals;
    for (size_t v = 0; v < count; ++v)
        normals.insert(normals.end(), {0.f, 0.f, -1.f});
    bdae::SStream p, n;
    p.ValueCount = static_cast<int32_t>(positions.size());
    p.Values = bdae::CSceneWriter::floats(positions);
    n.ValueCount = static_cast<int32_t>(normals.size());
    n.Values = bdae::CSceneWriter::floats(normals);
    g.Streams = {p, n};
    bdae::SMeshBuffer b;
    // Index of the normals in Streams, where the positions come first.
    b.Normal = 1;
    b.Indices = {0, 1, 2};
    // The range takes in the vertices past the triangle too, so a test with four points can check
    // the fourth one after a draw.
    b.LastVertex = static_cast<int16_t>(count - 1);
    g.Buffers = {b};
    s.Geometries = {g};

    bdae::SController skin;
    skin.Name = "skin";
    skin.Skin.Source = "#points";
    // One name and one 16-float matrix per joint, in the same order. A test that changes the
    // matrix of joint k overwrites the floats from 16 × k on.
    for (const bdae::SNode& j : joints) {
        skin.Skin.Joints.push_back(j.ScopeID);
        const std::vector<float> identity = translation(0.f, 0.f, 0.f);
        skin.Skin.InverseBindMatrices.insert(skin.Skin.InverseBindMatrices.end(), identity.begin(),
                                             identity.end());
    }
    // A count of zero for each vertex means that no pairs are needed. Tests that influence
    // vertices must set Weights, InfluenceCounts and Influences together.
    skin.Skin.InfluenceCounts.assign(count, 0);
    s.Controllers = {skin};

    bdae::SNode node;
    node.UID = "skinNode";
    bdae::SInstance instance;
    instance.Kind = 2;
    instance.Url = "#skin";
    instance.Bindings = {bdae::SBinding{"", "", 0}};
    node.Instances = {instance};
    // The skin node goes in after the joints, so its index equals the number of joints. Tests
    // reach it as Nodes[1] with one joint, or as Nodes.back().
    joints.push_back(node);
    s.VisualScenes[0].Nodes = joints;
    return s;
}

// Finds the skin node and its mesh below a loaded root and reads back what was drawn. The lookups
// give null when there is no skin node, which the tests of refused skins rely on.
class SkinnedMesh : public test::ColladaSceneTest
{
protected:
    collada::CSkinnedMeshSceneNode* skinNode(scene::ISceneNode* root)
    {
        return find<collada::CSkinnedMeshSceneNode>(root, collada::ESNT_COLLADA_SKIN);
    }
    scene::CColladaSkinnedMesh* skinOf(scene::ISceneNode* root)
    {
        collada::CSkinnedMeshSceneNode* node = skinNode(root);
        return node ? static_cast<scene::CColladaSkinnedMesh*>(node->getMesh()) : nullptr;
    }
    //! Vertex v of the last draw.
    core::vector3df drawn(size_t v) const
    {
        // A position far from those the tests expect, so a missing draw or vertex fails the
        // comparison instead of reading out of bounds.
        const core::vector3df none(-999.f, -999.f, -999.f);
        if (Driver->Draws.empty())
            return none;
        const test::MeshDrawRecorder::SDraw& d = Driver->Draws.back();
        return v < d.Positions.size() ? d.Positions[v] : none;
    }
};

// Whether a warning says something was not built.
bool warnedNotBuilt(const test::LogCapture& log)
{
    // Level and text must match on the same line; a warning about something else does not count.
    for (const test::LogCapture::SLine& line : log.lines())
        if (line.Level == ELL_WARNING && line.Text.find("not built") != std::string::npos)
            return true;
    return false;
}

// Compares per axis within 0.00001, as blended positions carry rounding. A mismatch is reported
// without ending the test, and the label tells which case it was.
void expectNear(const core::vector3df& got, const core::vector3df& want, const char* what)
{
    EXPECT_NEAR(got.X, want.X, 1e-5f) << what;
    EXPECT_NEAR(got.Y, want.Y, 1e-5f) << what;
    EXPECT_NEAR(got.Z, want.Z, 1e-5f) << what;
}

} // namespace

TEST_F(SkinnedMesh, AffineProductsMatchHandWorkedNumbers)
{
    // Joint 0 at (1, 2, 3) with inverse bind (-1, 0, 0); joint 1 scaled by 3
    // in y; the bind shape doubles x and lifts y by 1.
    bdae::SScene s =
        pointsScene({1.f, 1.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f},
                    {joint("j0", {1.f, 2.f, 3.f}), joint("j1", {0.f, 0.f, 0.f}, {1.f, 3.f, 1.f})});
    bdae::SSkin& skin = s.Controllers[0].Skin;
    const std::vector<float> ib0 = translation(-1.f, 0.f, 0.f);
    std::copy(ib0.begin(), ib0.end(), skin.InverseBindMatrices.begin());
    // Element 0 doubles x and element 13 lifts y by 1. The lift is applied before the joints, so
    // joint 1, scaling y by 3, turns it into 3 in the expected m1.
    const float bindShape[16] = {2.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f,
                                 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 0.f, 1.f};
    std::copy(bindShape, bindShape + 16, skin.BindShape);
    skin.Weights = {0.25f, 0.75f};
    skin.InfluenceCounts = {2, 0, 0};
    // Pairs of joint index and weight index: joint 0 with weight 0, then joint 1 with weight 1.
    // Vertices 1 and 2 have a count of 0 and so take no pairs.
    skin.Influences = {0, 0, 1, 1};
    collada::CRootSceneNode* root = load(s);
    ASSERT_NE(root, nullptr);
    scene::CColladaSkinnedMesh* mesh = skinOf(root);
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->isBindShapeIdentity());

    frame();
    ASSERT_EQ(Driver->Draws.size(), 1u);
    EXPECT_TRUE(Driver->Draws[0].World.isIdentity()) << "skinned vertices are in world space";
    // A0 × IB0 × BSM and A1 × IB1 × BSM, worked by hand.
    const f32 m0[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 3, 3, 1};
    const f32 m1[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 3, 0, 1};
    // The translation of m0 adds up from its three factors: x is 1 - 1 + 0 = 0, y is 2 + 0 + 1 = 3
    // and z is 3.
    for (u32 e = 0; e < 16; ++e) {
        EXPECT_FLOAT_EQ(mesh->getSkinningMatrix(0)[e], m0[e]) << e;
        EXPECT_FLOAT_EQ(mesh->getSkinningMatrix(1)[e], m1[e]) << e;
    }
    // (1, 1, 1): 0.25 × (2, 4, 4) + 0.75 × (2, 6, 1).
    expectNear(drawn(0), {2.f, 5.5f, 1.75f}, "weighted point");
    // Vertices without influences keep their source position.
    expectNear(drawn(2), {0.f, 1.f, 0.f}, "no influence");
    EXPECT_EQ(Driver->outstanding(), 0u);
}

TEST_F(SkinnedMesh, WeightSumsScaleTheVertexAndZeroWeightsDoNotCount)
{
    // Joint 0 moves by +x, joint 1 by +10y.
    bdae::SScene s = pointsScene({0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 2.f, 0.f, 0.f, 3.f, 0.f, 0.f},
                                 {joint("j0", {1.f, 0.f, 0.f}), joint("j1", {0.f, 10.f, 0.f})});
    bdae::SSkin& skin = s.Controllers[0].Skin;
    skin.Weights = {0.25f, 1.f, 0.5f, 0.f};
    skin.InfluenceCounts = {2, 1, 2, 1};
    // Pairs grouped by vertex, and weights may be shared. Vertex 0 uses weight 0 (0.25) for both
    // joints: 0.25 × (1, 0, 0) + 0.25 × (0, 10, 0) = (0.25, 2.5, 0), which divided by the sum 0.5
    // gives (0.5, 5, 0). Vertex 2 has 0.5 on joint 0 and 0 on joint 1: 0.5 × (3, 0, 0) over 0.5 is
    // (3, 0, 0).
    skin.Influences = {0, 0, 1, 0, /**/ 0, 1, /**/ 0, 2, 1, 3, /**/ 1, 3};
    ASSERT_NE(load(s), nullptr);
    frame();
    struct SCase
    {
        const char* What;
        core::vector3df Want;
    } cases[] = {
        {"sum 0.5 gives twice the weighted sum", {0.5f, 5.f, 0.f}},
        {"sum 1 is used unscaled", {2.f, 0.f, 0.f}},
        {"a zero weight neither counts nor moves", {3.f, 0.f, 0.f}},
        {"all weights zero keep the source vertex", {3.f, 0.f, 0.f}},
    };
    for (size_t v = 0; v < 4; ++v)
        expectNear(drawn(v), cases[v].Want, cases[v].What);
}

TEST_F(SkinnedMesh, ABindShapeWithinAMillionthCountsAsTheIdentity)
{
    // One element of the bind shape is changed per case, on the diagonal or off it. A difference
    // of 0.0000005 still counts as the identity, while 0.00001, ten times the tolerance, does not.
    struct SCase
    {
        u32 Element;
        float Value;
        bool Identity;
    } cases[] = {{0, 1.0000005f, true},
                 {10, 0.9999995f, true},
                 {4, 0.00001f, false},
                 {13, 0.0000005f, true},
                 {15, 1.00001f, false}};
    for (const SCase& c : cases) {
        bdae::SScene s = pointsScene({0, 0, 0, 1, 0, 0, 0, 1, 0}, {joint("j0", {})});
        s.Controllers[0].Skin.BindShape[c.Element] = c.Value;
        collada::CRootSceneNode* root = load(s, "bind.bdae");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(skinOf(root)->isBindShapeIdentity(), c.Identity) << c.Element << " " << c.Value;
        // Takes this scene out before the next case loads its own.
        root->remove();
    }
}

TEST_F(SkinnedMesh, SwitchingSkinningOffDrawsTheSourceAndOnRebuildsTheMatrices)
{
    bdae::SScene s = pointsScene({0, 0, 0, 1, 0, 0, 0, 1, 0}, {joint("j0", {0.f, 0.5f, 0.f})});
    s.Controllers[0].Skin.Weights = {1.f};
    s.Controllers[0].Skin.InfluenceCounts = {1, 1, 1};
    s.Controllers[0].Skin.Influences = {0, 0, 0, 0, 0, 0};
    // Nodes[1] is the skin node, since there is one joint before it. Its x of 7 must not show in
    // skinned vertices, which follow the joints in world space, but must show in the world matrix
    // once the source is drawn undeformed.
    s.VisualScenes[0].Nodes[1].Position[0] = 7.f;
    collada::CRootSceneNode* root = load(s);
    scene::CColladaSkinnedMesh* mesh = skinOf(root);
    ASSERT_NE(mesh, nullptr);
    frame();
    expectNear(drawn(1), {1.f, 0.5f, 0.f}, "skinned");
    EXPECT_FALSE(mesh->isSkeletonChanged());

    mesh->setIsSkinningEnabled(false);
    // Switching off must not mark the skeleton as changed, as the undeformed source needs no
    // matrices.
    EXPECT_FALSE(mesh->isSkeletonChanged());
    // Lent is a running total of loans, so an unchanged value after the frame means no vertex
    // storage was borrowed.
    const size_t lent = Driver->Lent;
    frame();
    EXPECT_EQ(Driver->Lent, lent) << "the source is drawn as it is";
    expectNear(drawn(1), {1.f, 0.f, 0.f}, "undeformed");
    EXPECT_EQ(Driver->Draws.back().World.getTranslation(), core::vector3df(7.f, 0.f, 0.f));

    mesh->setIsSkinningEnabled(true);
    EXPECT_TRUE(mesh->isSkeletonChanged()) << "the next draw rebuilds the matrices";
    // The flag is raised by the change from off to on. A second call with the same value lowers it
    // again, even though no draw has come between.
    mesh->setIsSkinningEnabled(true);
    EXPECT_FALSE(mesh->isSkeletonChanged()) << "already on: the flag is cleared";
    frame();
    expectNear(drawn(1), {1.f, 0.5f, 0.f}, "skinned again");
}

TEST_F(SkinnedMesh, ASkinOnAMorphMorphsThenSkinsAndGivesBothStoragesBack)
{
    bdae::SScene s = test::skinOnMorphScene();
    collada::CRootSceneNode* root = load(s);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(skinOf(root), nullptr);
    EXPECT_EQ(root->MorphMeshes.size(), 1u) << "the source morph is listed with the root";

    frame();
    // Halfway between the quads at x = -1 and 1, then lifted by 2.
    expectNear(drawn(0), {-0.5f, 1.5f, 0.f}, "morphed and skinned");
    // One loan for the morph's result and one for the skin's, which reads it as its source. Both
    // must be back by the end of the frame.
    EXPECT_EQ(Driver->Lent, 2u);
    EXPECT_EQ(Driver->outstanding(), 0u);
    EXPECT_EQ(Driver->BadReturns, 0u);

    // Without storage for the skin the morph's comes back at once.
    Driver->LendLimit = Driver->Lent + 1;
    // The limit lets just one more loan through. The morph borrows first and gets it, so the skin
    // is refused and the morph's storage must not stay out.
    frame();
    EXPECT_EQ(Driver->Lent, 3u) << "the morph's only";
    EXPECT_EQ(Driver->outstanding(), 0u);
    EXPECT_EQ(Driver->BadReturns, 0u);
}

TEST_F(SkinnedMesh, TheBoxTakesTheJointsCountedInAByte)
{
    // Joint k stands at x = k. Names, when not empty, replaces the joint names in the skin but
    // leaves the nodes as they are, which is how a joint comes to name no node.
    struct SCase
    {
        const char* What;
        int Joints;
        bool Boxes;
        std::vector<std::string> Names;
        core::aabbox3df Want;
    } cases[] = {
        {"300 joints: the first 44", 300, false, {}, {0.f, 0.f, 0.f, 43.f, 0.f, 0.f}},
        {"joint boxes moved by their joints", 2, true, {}, {-0.5f, -0.5f, -0.5f, 1.5f, 0.5f, 0.5f}},
        {"a joint naming no node is the identity",
         2,
         false,
         {"j1", "ghost"},
         {0.f, 0.f, 0.f, 1.f, 0.f, 0.f}},
        {"no joints keep the source's box", 0, false, {}, {0.f, 0.f, 0.f, 1.f, 1.f, 0.f}},
    };
    for (const SCase& c : cases) {
        std::vector<bdae::SNode> joints;
        for (int k = 0; k < c.Joints; ++k)
            joints.push_back(joint("j" + std::to_string(k), {static_cast<float>(k), 0.f, 0.f}));
        bdae::SScene s = pointsScene({0, 0, 0, 1, 0, 0, 0, 1, 0}, joints);
        // The source's box, from (0, 0, 0) to (1, 1, 0), differs from the joint boxes expected
        // above, so the case without joints shows which one was taken.
        s.Geometries[0].Box[0] = s.Geometries[0].Box[1] = s.Geometries[0].Box[2] = 0.f;
        s.Geometries[0].Box[3] = s.Geometries[0].Box[4] = 1.f;
        s.Geometries[0].Box[5] = 0.f;
        if (!c.Names.empty())
            s.Controllers[0].Skin.Joints = c.Names;
        // Six floats per joint, the minimum corner and then the maximum. Without Boxes the loop
        // ends at once and the array stays empty.
        for (int k = 0; c.Boxes && k < c.Joints; ++k)
            s.Controllers[0].Skin.JointBoxes.insert(s.Controllers[0].Skin.JointBoxes.end(),
                                                    {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f});
        collada::CRootSceneNode* root = load(s, "box.bdae");
        ASSERT_NE(root, nullptr) << c.What;
        scene::CColladaSkinnedMesh* mesh = skinOf(root);
        ASSERT_NE(mesh, nullptr) << c.What;
        // Animating alone must bring the box up to date; no frame is drawn here.
        mesh->onAnimate(0);
        const core::aabbox3df& box = mesh->getBoundingBox();
        EXPECT_EQ(box.MinEdge, c.Want.MinEdge) << c.What;
        EXPECT_EQ(box.MaxEdge, c.Want.MaxEdge) << c.What;
        // Compares addresses: the node hands out the mesh's own box rather than a transformed
        // copy.
        EXPECT_EQ(&skinNode(root)->getTransformedBoundingBox(), &box) << "already in world space";
        root->remove();
    }
}

TEST_F(SkinnedMesh, ProxiesAnswerZeroOutOfRangeAndWithoutStorage)
{
    bdae::SScene s = pointsScene({0, 0, 0, 1, 0, 0, 0, 1, 0}, {joint("j0", {})});
    collada::CRootSceneNode* root = load(s);
    scene::CColladaSkinnedMesh* mesh = skinOf(root);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getMeshBuffer(1), nullptr);
    scene::IMeshBuffer* proxy = mesh->getMeshBuffer(0);
    ASSERT_NE(proxy, nullptr);
    const core::vector3df zero(0.f, 0.f, 0.f);
    // No frame has run, so the skinned buffer has nothing to read while skinning is on. The proxy
    // must answer zero and not fall back to the source, whose vertex 1 is at x = 1.
    EXPECT_EQ(proxy->getPosition(1), zero) << "no storage lent";
    EXPECT_EQ(proxy->getNormal(1), zero);
    // With skinning off the same proxy reads the source, without being fetched again.
    mesh->setIsSkinningEnabled(false);
    EXPECT_EQ(proxy->getPosition(1), core::vector3df(1.f, 0.f, 0.f)) << "the source's own";
    EXPECT_EQ(proxy->getNormal(2), core::vector3df(0.f, 0.f, -1.f));
    EXPECT_EQ(proxy->getPosition(3), zero) << "past the range";
    EXPECT_EQ(proxy->getTCoords(0, 0), core::vector2df(0.f, 0.f)) << "no coordinates";
    EXPECT_EQ(proxy->getTCoords(0, 7), core::vector2df(0.f, 0.f)) << "no such set";
    EXPECT_EQ(proxy->getPrimitiveType(), scene::EPT_TRIANGLES);
    EXPECT_EQ(&proxy->getBoundingBox(), &mesh->getBoundingBox());
}

namespace
{

// A skin the construction must refuse, and how to write it.
struct SBadSkin
{
    const char* What;
    // Edits a scene that already holds a valid skin with two joints and three influenced vertices.
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*Spoil)(bdae::SScene&);
};

// The source's three points interleaved with 20-byte vertices, either
// short positions (scaled by 1) and float normals or float positions and
// short normals, each short triple padded to 8 bytes.
void interleave(bdae::SScene& s, bool shortPositions)
{
    // The separate streams are dropped, so positions and normals come from the interleaved data
    // alone.
    bdae::SGeometry& g = s.Geometries[0];
    g.Streams.clear();
    g.Interleaved = true;
    g.VertexCount = 3;
    g.Stride = 20;
    bdae::SInterleavedStream position, normal;
    // Type 2 goes with the shorts and type 6 with the floats; exactly one of the two streams is
    // short in either mode.
    position.Type = shortPositions ? 2 : 6;
    position.HasScaleOffset = shortPositions;
    normal.Type = shortPositions ? 6 : 2;
    // The normal starts where the position ends: 8 bytes for four shorts or 12 for three floats.
    // Either way the sum is the stride of 20.
    normal.Offset = shortPositions ? 8 : 12;
    g.Layout = {position, normal};
    const int16_t points[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (const int16_t* p : points) {
        const std::vector<uint8_t> shorts =
            bdae::CSceneWriter::shorts(shortPositions ? std::vector<int16_t>{p[0], p[1], p[2], 0}
                                                      : std::vector<int16_t>{0, 0, -1, 0});
        const std::vector<uint8_t> floats =
            shortPositions
                ? bdae::CSceneWriter::floats({0.f, 0.f, -1.f})
                : bdae::CSceneWriter::floats({static_cast<float>(p[0]), static_cast<float>(p[1]),
                                              static_cast<float>(p[2])});
        // The position is written first whichever type it has, to agree with the offsets above.
        const std::vector<uint8_t>& first = shortPositions ? shorts : floats;
        const std::vector<uint8_t>& second = shortPositions ? floats : shorts;
        g.VertexData.insert(g.VertexData.end(), first.begin(), first.end());
        g.VertexData.insert(g.VertexData.end(), second.begin(), second.end());
    }
}

void setLast(bdae::SScene& s, bdae::E_SKIN_ARRAY last)
{
    // An array cut short only runs past the end of the file if nothing follows it. Otherwise the
    // read would land in the next array, so the cases about short arrays put theirs last.
    s.Controllers[0].Skin.Last = last;
}

const SBadSkin BadSkins[] = {
    {"its source is missing", [](bdae::SScene& s) { s.Controllers[0].Skin.Source = "#nothing"; }},
    {"its source is itself", [](bdae::SScene& s) { s.Controllers[0].Skin.Source = "#skin"; }},
    {"it nests five deep",
     [](bdae::SScene& s) {
         // Each new skin takes the one before it as its source: skin4 on skin3, down to "skin" on
         // the points, five in all. The node is then pointed at the outermost.
         for (int k = 1; k <= 4; ++k) {
             bdae::SController outer = s.Controllers[0];
             outer.Name = "skin" + std::to_string(k);
             outer.Skin.Source = "#" + s.Controllers.back().Name;
             s.Controllers.push_back(outer);
         }
         s.VisualScenes[0].Nodes.back().Instances[0].Url = "#skin4";
     }},
    {"its source has 16-bit positions", [](bdae::SScene& s) { interleave(s, true); }},
    {"its source has 16-bit normals", [](bdae::SScene& s) { interleave(s, false); }},
    {"influence counts stop short",
     [](bdae::SScene& s) {
         // Two counts for three vertices.
         s.Controllers[0].Skin.InfluenceCounts = {0, 0};
         setLast(s, bdae::ESA_INFLUENCE_COUNTS);
     }},
    {"pairs run past the file",
     [](bdae::SScene& s) {
         // The counts ask for six pairs, while the array holds three.
         s.Controllers[0].Skin.InfluenceCounts = {2, 2, 2};
         setLast(s, bdae::ESA_INFLUENCES);
     }},
    {"weights run past the file",
     [](bdae::SScene& s) {
         // The second vertex's pair names weight 5, but there is a single weight.
         s.Controllers[0].Skin.Influences = {0, 0, 0, 5, 0, 0};
         setLast(s, bdae::ESA_WEIGHTS);
     }},
    {"a joint lacks its inverse bind matrix",
     [](bdae::SScene& s) {
         // Leaves one matrix of 16 floats for two joints.
         s.Controllers[0].Skin.InverseBindMatrices.resize(16);
         setLast(s, bdae::ESA_INVERSE_BIND_MATRICES);
     }},
    {"a joint index is past the joints",
     [](bdae::SScene& s) { s.Controllers[0].Skin.Influences = {0, 0, 2, 0, 0, 0}; }},
    {"joint boxes stop short",
     [](bdae::SScene& s) {
         // One box of six floats for two joints.
         s.Controllers[0].Skin.JointBoxes = {0, 0, 0, 1, 1, 1};
         setLast(s, bdae::ESA_JOINT_BOXES);
     }},
};

} // namespace

TEST_F(SkinnedMesh, SkinsThatDoNotFitTheirFileAreNotBuilt)
{
    for (const SBadSkin& bad : BadSkins) {
        bdae::SScene s =
            pointsScene({0, 0, 0, 1, 0, 0, 0, 1, 0}, {joint("j0", {}), joint("j1", {})});
        bdae::SSkin& skin = s.Controllers[0].Skin;
        skin.Weights = {1.f};
        skin.InfluenceCounts = {1, 1, 1};
        skin.Influences = {0, 0, 1, 0, 0, 0};
        // The same skin as written fits.
        collada::CRootSceneNode* good = load(s, "good.bdae");
        // Loading the unspoiled skin first shows that a refusal further down comes from the case's
        // own change and not from the common setup.
        ASSERT_NE(good, nullptr);
        ASSERT_NE(skinOf(good), nullptr) << bad.What;
        good->remove();

        bad.Spoil(s);
        // Created after the good load, so that only the spoiled one can supply the warning.
        test::LogCapture log;
        collada::CRootSceneNode* root = load(s, "bad.bdae");
        // A refused skin does not fail the whole load: the root still comes back, without a skin
        // node and with no skinned mesh listed.
        ASSERT_NE(root, nullptr) << bad.What;
        EXPECT_EQ(skinNode(root), nullptr) << bad.What;
        EXPECT_TRUE(root->SkinnedMeshes.empty()) << bad.What;
        EXPECT_TRUE(warnedNotBuilt(log)) << bad.What;
        // Drawing must also cope with the absent skin and submit nothing.
        frame();
        EXPECT_TRUE(Driver->Draws.empty()) << bad.What;
        root->remove();
    }
}
