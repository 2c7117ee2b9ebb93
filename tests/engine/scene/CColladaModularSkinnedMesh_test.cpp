/*
 * Checks a skinned mesh put together from interchangeable modules, one per slot, whose buffers are
 * merged so that modules of equal material share one draw. Scenes are built in memory, loaded
 * through the Collada loader and then inspected through the modular node and its mesh. Changing a
 * slot rebuilds the merged buffers, after which the node has to prepare its materials again;
 * show() does both in that order. Vertex storage is lent by the driver for the time of a draw, so
 * skinned positions are checked in the recorded draws, while counts, indices and copied colours
 * are read from the merged buffers directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/VizMemory.h"
#include "engine/collada/CColladaFactory.h"
#include "engine/collada/CModularSkinnedMeshSceneNode.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/CColladaMeshBufferRef.h"
#include "engine/scene/CColladaModularSkinnedMesh.h"
#include "engine/scene/CColladaSkinnedMesh.h"
#include "tests/support/ColladaSceneTest.h"
#include "tests/support/Ref.h"
#include "tests/support/SkinSceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
namespace bdae = tools::bdae;
using scene::CColladaModularSkinnedMesh;

namespace
{

// Slot numbers of the two categories in test::modularScene(), used as category index in the
// description and in the loaded mesh alike.
enum E_SLOT
{
    BODY = 0,
    HAT = 1
};

bdae::SInstance module(const std::string& url, int32_t material)
{
    bdae::SInstance in;
    in.Kind = 2;
    in.Url = url;
    // The one binding ties the module to a material by index. Merging depends on it, as a module
    // without a binding is left out.
    in.Bindings = {bdae::SBinding{"", "", material}};
    return in;
}

bdae::SInstance& character(bdae::SScene& s)
{
    // A reference into the scene description, so edits made through it are loaded later. It goes
    // stale when the node or instance lists are changed.
    return s.VisualScenes[0].Nodes[1].Instances[0];
}

// A modular mesh that can be told to find no room for its merged buffers.
class CRoomlessModularMesh : public CColladaModularSkinnedMesh
{
public:
    using CColladaModularSkinnedMesh::CColladaModularSkinnedMesh;
    // Takes effect only once the object is complete, since a virtual call made while the base
    // class is being constructed does not reach the override below. A test therefore loads
    // normally first and sets it afterwards.
    bool Roomless = false;

protected:
    u8* allocateStorage(u32 bytes) override
    {
        return Roomless ? nullptr : CColladaModularSkinnedMesh::allocateStorage(bytes);
    }
};

class CRoomlessFactory : public collada::CColladaFactory
{
public:
    scene::CColladaModularSkinnedMesh* createModularSkin(const collada::CColladaDatabase& database,
                                                         const collada::SInstanceModularSkin& in,
                                                         collada::IRootSceneNode* root) override
    {
        // Loading a scene through this factory is what makes the later casts to
        // CRoomlessModularMesh valid.
        return VIZ_NEW CRoomlessModularMesh(database, in, root, -1, true, nullptr);
    }
};

class ModularMesh : public test::ColladaSceneTest
{
protected:
    collada::CModularSkinnedMeshSceneNode* nodeOf(scene::ISceneNode* root)
    {
        return find<collada::CModularSkinnedMeshSceneNode>(root,
                                                           collada::ESNT_COLLADA_MODULAR_SKIN);
    }
    CColladaModularSkinnedMesh* meshOf(scene::ISceneNode* root)
    {
        // Null when the scene has no modular node, so tests can check the mesh alone.
        collada::CModularSkinnedMeshSceneNode* node = nodeOf(root);
        return node ? node->getModularMesh() : nullptr;
    }
    //! Changes the slot's module as the attributes do.
    void show(scene::ISceneNode* root, s32 slot, s32 mod)
    {
        meshOf(root)->setCategoryModule(slot, mod);
        // The change may have replaced the merged buffers, and the node's materials have to match
        // the new ones before the next frame.
        nodeOf(root)->prepareMaterial();
    }
};

} // namespace

TEST_F(ModularMesh, ModulesOfEqualMaterialsAreDrawnOnce)
{
    collada::CRootSceneNode* root = load(test::modularScene());
    ASSERT_NE(root, nullptr);
    CColladaModularSkinnedMesh* mesh = meshOf(root);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getType(), scene::ECMT_MODULAR_SKINNED);
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u) << "body and hat are both red";
    scene::IMeshBuffer* merged = mesh->getMeshBuffer(0);
    // Two quads in one buffer: 4 + 4 vertices and 6 + 6 indices.
    ASSERT_EQ(merged->getVertexCount(), 8u);
    ASSERT_EQ(merged->getIndexCount(), 12u);
    // The hat's own indices 0 1 2 0 2 3, moved up by the body's 4 vertices. They start at place 6,
    // after the body's six.
    const u16 hat[] = {4, 5, 6, 4, 6, 7};
    EXPECT_EQ(std::memcmp(merged->getIndices() + 6, hat, sizeof(hat)), 0)
        << "the hat's indices follow the body's vertices";

    frame();
    ASSERT_EQ(Driver->Draws.size(), 1u);
    const std::vector<core::vector3df>& drawn = Driver->Draws[0].Positions;
    ASSERT_EQ(drawn.size(), 8u);
    EXPECT_EQ(drawn[0], core::vector3df(-0.5f, -0.5f, 0.f));
    // Merged vertex 6 is the hat's vertex 2, since the body fills the places 0 to 3.
    EXPECT_EQ(drawn[6], core::vector3df(0.5f, 1.5f, 0.f)) << "skinned into the hat's share";
    // The recorded positions already are where they belong, so a further world transform would
    // move them twice.
    EXPECT_TRUE(Driver->Draws[0].World.isIdentity());

    // The blue body no longer shares the hat's red material, which splits the merge into two
    // buffers.
    show(root, BODY, 1);
    ASSERT_EQ(mesh->getMeshBufferCount(), 2u);
    frame();
    ASSERT_EQ(Driver->Draws.size(), 2u) << "one draw per distinct material";
    EXPECT_NE(Driver->Draws[0].Buffer, Driver->Draws[1].Buffer);
    // One storage for the first frame's single draw and two for the second frame's, 1 + 2 = 3.
    EXPECT_EQ(Driver->Lent, 3u);
    EXPECT_EQ(Driver->outstanding(), 0u) << "every lent storage comes back";
    EXPECT_EQ(Driver->BadReturns, 0u);
}

TEST_F(ModularMesh, ChangingAModuleRebuildsOnlyWhenItChanges)
{
    collada::CRootSceneNode* root = load(test::modularScene());
    CColladaModularSkinnedMesh* mesh = meshOf(root);
    ASSERT_NE(mesh, nullptr);
    // The root lists one skin per module shown, here body and hat.
    ASSERT_EQ(root->SkinnedMeshes.size(), 2u);
    scene::CColladaSkinnedMesh* body = mesh->getModuleMesh(BODY);
    scene::IMeshBuffer* merged = mesh->getMeshBuffer(0);
    mesh->setCategoryModule(BODY, 0);
    EXPECT_EQ(mesh->getMeshBuffer(0), merged) << "the current module: nothing rebuilt";
    EXPECT_EQ(mesh->getModuleMesh(BODY), body);

    // A dropped module leaves the root's skins.
    show(root, BODY, 1);
    ASSERT_EQ(root->SkinnedMeshes.size(), 2u);
    // The count of 2 would also be right if the old body had stayed and the new one were missing,
    // so the new module's mesh is looked up as well.
    EXPECT_EQ(root->SkinnedMeshes.linear_search(mesh->getModuleMesh(BODY)) >= 0, true);
    // Module -1 empties the slot: its skin leaves the root's list and its vertices leave the
    // merge.
    show(root, HAT, -1);
    EXPECT_EQ(root->SkinnedMeshes.size(), 1u);
    EXPECT_EQ(mesh->getCurrentModuleId(HAT), -1);
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u) << "nothing of the emptied hat";
    EXPECT_EQ(mesh->getMeshBuffer(0)->getVertexCount(), 4u);
    frame();
    EXPECT_EQ(Driver->Draws.size(), 1u);
}

TEST_F(ModularMesh, AttributesNameTheModulesAndSwitchThem)
{
    collada::CRootSceneNode* root = load(test::modularScene());
    collada::CModularSkinnedMeshSceneNode* node = nodeOf(root);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getType(), collada::ESNT_COLLADA_MODULAR_SKIN);
    show(root, HAT, -1);

    test::Ref<io::CAttributes> out(new io::CAttributes);
    node->serializeAttributes(out.get());
    EXPECT_STREQ(out->getAttributeAsEnumeration("body"), "#redBody");
    core::array<core::stringc> literals;
    out->getAttributeEnumerationLiteralsOfEnumeration("body", literals);
    // The body's two modules and a closing literal that stands for -1, so an editor can empty the
    // slot too.
    ASSERT_EQ(literals.size(), 3u);
    EXPECT_EQ(literals[1], "#blueBody");
    EXPECT_EQ(literals[2], "not used (-1)");
    // The empty slot is written as a value with no literal of its own position, so reading it back
    // by name gives an empty text.
    EXPECT_STREQ(out->getAttributeAsEnumeration("hat"), "") << "the value -1";
    out->getAttributeEnumerationLiteralsOfEnumeration("hat", literals);
    EXPECT_EQ(literals.getLast(), "not used (-1)");

    // Round trip: the body switched, the hat back, by literal.
    out->setAttribute("body", "#blueBody", nullptr);
    out->setAttribute("hat", "#redHat", nullptr);
    node->deserializeAttributes(out.get());
    CColladaModularSkinnedMesh* mesh = meshOf(root);
    EXPECT_EQ(mesh->getCurrentModuleId(BODY), 1);
    EXPECT_EQ(mesh->getCurrentModuleId(HAT), 0);
    // The blue body and the red hat need one material each. No prepareMaterial() is called here,
    // so reading the attributes must have seen to it.
    EXPECT_EQ(node->getMaterialCount(), 2u) << "materials prepared for the new buffers";
    frame();
    EXPECT_EQ(Driver->Draws.size(), 2u);

    // The closing literal works in the other direction as well and empties the slot.
    out->setAttribute("body", "not used (-1)", nullptr);
    node->deserializeAttributes(out.get());
    EXPECT_EQ(mesh->getCurrentModuleId(BODY), -1);
}

TEST_F(ModularMesh, OutOfRangeQuestionsAndChangesAreHarmless)
{
    bdae::SScene s = test::modularScene();
    // A further slot whose shown module is found in "body" at index 1, but
    // which has one module of its own.
    character(s).Categories.push_back(
        bdae::SModularCategory{"extra", "#blueBody", {module("#redHat", 0)}});
    // The added category counts as a further slot, number 2. It is left out of getCategoryCount(),
    // which stays at 2, and slot 3 is the first that does not exist.
    character(s).FurtherCategories = 1;
    collada::CRootSceneNode* root = load(s);
    CColladaModularSkinnedMesh* mesh = meshOf(root);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getCategoryCount(), 2u);
    // The index was found in another category, so it must be checked against this slot's single
    // module before use; 1 is not below 1.
    EXPECT_EQ(mesh->getCurrentModuleId(2), -1) << "module 1 is past the further slot's own";
    // The answers are computed once, while the table is filled and before any of the changes
    // below.
    struct SQuestion
    {
        const char* What;
        bool Holds;
    } questions[] = {
        {"category name past N", mesh->getCategoryName(2) == nullptr},
        {"module name past the modules", mesh->getModuleName(0, 2) == nullptr},
        {"module name of a negative module", mesh->getModuleName(0, -1) == nullptr},
        {"module count of a slot past the slots", mesh->getCategoryModuleCount(3) == 0},
        {"module count of a negative slot", mesh->getCategoryModuleCount(-1) == 0},
        {"current module of a negative slot", mesh->getCurrentModuleId(-1) == -1},
        {"current module past the slots", mesh->getCurrentModuleId(3) == -1},
        {"a module found in its category", mesh->getModuleId("#blueBody") == 1},
        {"further categories are not searched", mesh->getModuleId("#nothing") == -1},
        {"merged buffer past the end", mesh->getMeshBuffer(1) == nullptr},
    };
    for (const SQuestion& q : questions)
        EXPECT_TRUE(q.Holds) << q.What;

    scene::IMeshBuffer* merged = mesh->getMeshBuffer(0);
    for (s32 slot : {-1, 3, 99})
        mesh->setCategoryModule(slot, 0);
    // The body has modules 0 and 1, and -1 would validly empty it, so -2 and 2 are the nearest
    // values to be refused.
    for (s32 mod : {-2, 2, 1000})
        mesh->setCategoryModule(BODY, mod);
    // The further slot exists but has module 0 alone, so this change is ignored as well.
    mesh->setCategoryModule(2, 1);
    EXPECT_EQ(mesh->getMeshBuffer(0), merged) << "nothing was rebuilt";
    EXPECT_EQ(mesh->getCurrentModuleId(BODY), 0);
}

TEST_F(ModularMesh, NegativeCategoryCountsAreNone)
{
    // A negative count has to end up like 0. Used unsigned, -4 would become a huge number of
    // categories.
    for (int32_t reported : {-4, 0}) {
        bdae::SScene s = test::modularScene();
        character(s).CategoryCount = reported;
        character(s).FurtherCategories = -5;
        collada::CRootSceneNode* root = load(s, "none.bdae");
        CColladaModularSkinnedMesh* mesh = meshOf(root);
        ASSERT_NE(mesh, nullptr) << reported;
        EXPECT_EQ(mesh->getCategoryCount(), 0u) << reported;
        EXPECT_EQ(mesh->getMeshBufferCount(), 0u) << reported;
        frame();
        EXPECT_TRUE(Driver->Draws.empty());
        // Takes the character out of the scene, so the next round's frame does not contain it.
        root->remove();
    }
}

TEST_F(ModularMesh, SwitchingSkinningOffBetweenDrawsLeavesItOn)
{
    collada::CRootSceneNode* root = load(test::modularScene());
    CColladaModularSkinnedMesh* mesh = meshOf(root);
    ASSERT_NE(mesh, nullptr);
    // Made outside a draw, this request changes neither the modular mesh nor the meshes of its
    // modules.
    mesh->setIsSkinningEnabled(false);
    EXPECT_TRUE(mesh->isSkinningEnabled());
    EXPECT_TRUE(mesh->getModuleMesh(BODY)->isSkinningEnabled());
}

TEST_F(ModularMesh, ModulesThatCannotBeMergedStayOut)
{
    // Each case damages the hat in one way, and the same checks then expect the body to be drawn
    // without it. The lambdas capture nothing, which lets them convert to plain function pointers.
    struct SCase
    {
        const char* What;
        void (*Spoil)(bdae::SScene&);
    } cases[] = {
        {"a module without a material record",
         [](bdae::SScene& s) { character(s).Categories[HAT].Modules[0].Bindings.clear(); }},
        {"a module without a buffer", [](bdae::SScene& s) { s.Geometries[2].Buffers.clear(); }},
        {"a module with 16-bit texture coordinates",
         [](bdae::SScene& s) {
             // The hat's quad interleaved: float positions, short coordinates.
             bdae::SGeometry& g = s.Geometries[2];
             g.Streams.clear();
             g.Interleaved = true;
             g.VertexCount = 4;
             // 12 bytes for three float positions and 4 for two shorts, so the coordinates start
             // at offset 12.
             g.Stride = 16;
             bdae::SInterleavedStream position, coordinates;
             coordinates.Offset = 12;
             coordinates.Type = 2;
             coordinates.HasScaleOffset = true;
             g.Layout = {position, coordinates};
             for (int v = 0; v < 4; ++v) {
                 // Walks round the quad: (-0.5, 0.5), (0.5, 0.5), (0.5, 1.5), (-0.5, 1.5).
                 const std::vector<uint8_t> p = bdae::CSceneWriter::floats(
                     {v % 3 == 0 ? -0.5f : 0.5f, v < 2 ? 0.5f : 1.5f, 0.f});
                 g.VertexData.insert(g.VertexData.end(), p.begin(), p.end());
                 const std::vector<uint8_t> t = bdae::CSceneWriter::shorts({1, 2});
                 g.VertexData.insert(g.VertexData.end(), t.begin(), t.end());
             }
             // The layout now has two entries, positions at 0 and coordinates at 1. The normal is
             // switched off because the streams it could refer to were cleared.
             g.Buffers[0].Normal = -1;
             g.Buffers[0].TexCoord0 = 1;
         }},
    };
    for (const SCase& c : cases) {
        bdae::SScene s = test::modularScene();
        c.Spoil(s);
        collada::CRootSceneNode* root = load(s, "out.bdae");
        CColladaModularSkinnedMesh* mesh = meshOf(root);
        ASSERT_NE(mesh, nullptr) << c.What;
        // The module's own mesh must exist, otherwise the missing vertices below could come from a
        // failed load instead of a refused merge.
        ASSERT_NE(mesh->getModuleMesh(HAT), nullptr) << c.What << ": built, yet not merged";
        ASSERT_EQ(mesh->getMeshBufferCount(), 1u) << c.What;
        EXPECT_EQ(mesh->getMeshBuffer(0)->getVertexCount(), 4u) << c.What << ": the body alone";
        frame();
        EXPECT_EQ(Driver->Draws.size(), 1u) << c.What;
        root->remove();
    }
}

TEST_F(ModularMesh, AMergePastSixtyFiveThousandVerticesContinuesInAnotherBuffer)
{
    bdae::SScene s = test::twoMaterialScene();
    bdae::SInstance modular;
    modular.Kind = 11;
    // Two modules make 60000 vertices, which 16-bit indices can still address. A third would bring
    // them to 90000, so it has to start a new buffer.
    const int Vertices = 30000;
    for (int k = 0; k < 3; ++k) {
        const std::string name = "big" + std::to_string(k);
        bdae::SGeometry g;
        g.Name = name + "Mesh";
        bdae::SStream positions;
        positions.ValueCount = Vertices * 3;
        // The values are raw bytes: three floats of 4 bytes per vertex, all at the origin, because
        // only counts and indices matter here.
        positions.Values.assign(static_cast<size_t>(Vertices) * 12, 0);
        g.Streams = {positions};
        bdae::SMeshBuffer b;
        // A single triangle that reaches the module's last vertex, so the highest index of the
        // merge gets used.
        b.Indices = {0, 1, static_cast<uint16_t>(Vertices - 1)};
        b.LastVertex = Vertices - 1;
        g.Buffers = {b};
        s.Geometries.push_back(g);
        bdae::SController skin;
        skin.Name = name;
        skin.Skin.Source = "#" + g.Name;
        // No vertex has a joint influence, yet there must be one entry for each of them.
        skin.Skin.InfluenceCounts.assign(Vertices, 0);
        s.Controllers.push_back(skin);
        modular.Categories.push_back(bdae::SModularCategory{
            "part" + std::to_string(k), "#" + name, {module("#" + name, 0)}});
    }
    bdae::SNode node;
    node.UID = "big";
    node.Instances = {modular};
    // Replaces the scene's own nodes, which leaves the big character as the one thing to load.
    s.VisualScenes[0].Nodes = {node};
    collada::CRootSceneNode* root = load(s, "big.bdae");
    CColladaModularSkinnedMesh* mesh = meshOf(root);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getMeshBufferCount(), 2u);
    EXPECT_EQ(mesh->getMeshBuffer(0)->getVertexCount(), 60000u);
    EXPECT_EQ(mesh->getMeshBuffer(1)->getVertexCount(), 30000u);
    // Place 5 is the third index of the second module: 29999 moved up by the first module's 30000.
    EXPECT_EQ(mesh->getMeshBuffer(0)->getIndices()[5], 59999) << "reached by 16 bits";
    EXPECT_EQ(mesh->MaterialRecords.size(), 2u);
}

TEST_F(ModularMesh, AMergeWithoutRoomLeavesNoBuffers)
{
    CRoomlessFactory factory;
    collada::CRootSceneNode* root = load(test::modularScene(), "room.bdae", &factory);
    CColladaModularSkinnedMesh* mesh = meshOf(root);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    // Set after the first merge has succeeded, so the next change has old buffers to give up.
    static_cast<CRoomlessModularMesh*>(mesh)->Roomless = true;
    show(root, BODY, 1);
    // A failed merge does not fall back to the previous buffers. The material records are emptied
    // with them, as the two lists must stay the same length.
    EXPECT_EQ(mesh->getMeshBufferCount(), 0u);
    EXPECT_TRUE(mesh->MaterialRecords.empty());
    frame();
    EXPECT_TRUE(Driver->Draws.empty());

    static_cast<CRoomlessModularMesh*>(mesh)->Roomless = false;
    // Nothing of the failure sticks: the next change that finds room merges body and hat again.
    show(root, BODY, 0);
    EXPECT_EQ(mesh->getMeshBufferCount(), 1u);
}

TEST_F(ModularMesh, ColoursAndCoordinatesAreCopiedIntoTheirModulesRecords)
{
    bdae::SScene s = test::modularScene();
    // The hat gets colours and texture coordinates; the body has neither.
    bdae::SGeometry& hat = s.Geometries[2];
    bdae::SStream colours, coordinates;
    colours.Type = 1;
    // Four bytes per vertex for four vertices. The values count upwards, so a byte tells which
    // vertex it came from.
    colours.ValueCount = 16;
    colours.Values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    coordinates.ValueCount = 8;
    coordinates.Values = bdae::CSceneWriter::floats({0, 0, 1, 0, 1, 1, 0, 1});
    hat.Streams.push_back(colours);
    hat.Streams.push_back(coordinates);
    // Refers to the streams just added, which stand at 2 and 3 behind those the hat already had.
    hat.Buffers[0].Color = 2;
    hat.Buffers[0].TexCoord0 = 3;
    collada::CRootSceneNode* root = load(s);
    CColladaModularSkinnedMesh* mesh = meshOf(root);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    // The cast gives access to the component arrays, where strides and raw bytes can be checked.
    auto* merged = static_cast<scene::CColladaMeshBufferRef*>(mesh->getMeshBuffer(0));
    const video::S3DVertexComponentArrays& arrays = merged->Arrays;
    ASSERT_NE(arrays.TexCoord[0].Data, nullptr);
    ASSERT_NE(arrays.Color.Data, nullptr);
    EXPECT_EQ(arrays.TexCoord[0].Stride, 12u) << "8 bytes of coordinates and 4 of colour";
    EXPECT_EQ(arrays.Color.Stride, 12u);
    EXPECT_EQ(arrays.TexCoord[1].Data, nullptr);
    // Merged vertex 6 is 4 body vertices plus hat vertex 2, whose pair in the list above is (1,
    // 1).
    EXPECT_EQ(merged->getTCoords(6, 0), core::vector2df(1.f, 1.f)) << "hat vertex 2";
    // Merged vertex 7 starts 7 * 12 = 84 bytes after the first colour. As hat vertex 3 it holds
    // the bytes 13 to 16.
    const u8* colour = static_cast<const u8*>(arrays.Color.Data) + 7 * 12;
    EXPECT_EQ(colour[0], 13) << "hat vertex 3";
    // Positions live in storage lent during a draw. Between draws the question has to be answered
    // with zeros instead of reading through a missing pointer.
    EXPECT_EQ(merged->getPosition(0), core::vector3df(0.f, 0.f, 0.f)) << "no storage lent";
    EXPECT_EQ(merged->getTCoords(8, 0), core::vector2df(0.f, 0.f)) << "past the range";
}
