/*
 * Checks how a mesh scene node copies its mesh's materials, picks render passes from them and
 * draws the buffers. The helpers build small meshes whose buffers differ in material type and hand
 * them to the scene; after frame() the tests read the registrations from Smgr and the recorded
 * draws from Driver. A mesh needs its buffers before nodeOf() is called if the node is to copy
 * their materials.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/io/CAttributes.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CMeshSceneNode.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/scene/SMesh.h"
#include "tests/support/MeshDrawRecorder.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using video::EMT_SOLID;
using video::EMT_TRANSPARENT_ADD_COLOR;

namespace
{

const s32 Transparent = EMT_TRANSPARENT_ADD_COLOR;

// A mesh whose buffer at Gap is missing.
struct GappyMesh : SMesh
{
    // The node reaches its buffers through this call, so a gap shows up there as null. The using
    // line below keeps the base class's other overloads visible, which this declaration would
    // otherwise hide.
    IMeshBuffer* getMeshBuffer(u32 nr) const override
    {
        return nr == Gap ? nullptr : SMesh::getMeshBuffer(nr);
    }
    using SMesh::getMeshBuffer;
    // Past the last index of the meshes built here, so no buffer is missing until a test sets it.
    u32 Gap = 99;
};

// Adds one buffer with a single triangle over vertices 0, 1 and 2, so vertices must be at least 3.
// The mesh's own box is left as it was; callers that need it recalculate it afterwards.
template <class T> void addBuffer(SMesh* mesh, s32 type, u32 vertices = 3)
{
    CMeshBuffer<T>* buffer = new CMeshBuffer<T>;
    buffer->Material.MaterialType = type;
    buffer->Material.DirtyFlags |= video::EMD_TYPE_AND_FLAGS;
    for (u32 i = 0; i < vertices; ++i) {
        T v;
        v.Pos.set(static_cast<f32>(i), 1, 2);
        v.Normal.set(0, 1, 0);
        buffer->Vertices.push_back(v);
    }
    for (u16 i : {0, 1, 2})
        buffer->Indices.push_back(i);
    buffer->recalculateBoundingBox();
    mesh->addMeshBuffer(buffer);
    buffer->drop();
}

struct MeshNodeTest : test::MeshSceneTest
{
    // A mesh of standard buffers with the material types given.
    template <class M = SMesh> test::Ref<M> meshOf(std::initializer_list<s32> types)
    {
        // Ref takes over the reference from new without adding one. The count of 2 in the
        // reference test relies on this: one here, one in the node.
        test::Ref<M> mesh(new M);
        for (s32 type : types)
            addBuffer<video::S3DVertex>(mesh.get(), type);
        mesh->recalculateBoundingBox();
        return mesh;
    }

    CMeshSceneNode* nodeOf(IMesh* mesh)
    {
        // The scene owns the node and the pointer is borrowed. Culling is off so that registration
        // depends on the materials and not on where a camera looks.
        CMeshSceneNode* node = static_cast<CMeshSceneNode*>(Scene->addMeshSceneNode(mesh));
        node->setAutomaticCulling(EAC_OFF);
        return node;
    }
};

} // namespace

TEST_F(MeshNodeTest, RegistersOncePerKindOfMaterialSolidFirst)
{
    struct Case
    {
        std::initializer_list<s32> types;
        std::vector<E_SCENE_NODE_RENDER_PASS> passes;
    };
    // The third case lists the transparent buffer first but expects the solid pass first: the
    // order follows the kind, not the buffer index.
    const Case cases[] = {{{EMT_SOLID, EMT_SOLID}, {ESNRP_SOLID}},
                          {{Transparent, Transparent}, {ESNRP_TRANSPARENT}},
                          {{Transparent, EMT_SOLID}, {ESNRP_SOLID, ESNRP_TRANSPARENT}}};
    for (const Case& c : cases) {
        test::Ref<SMesh> mesh = meshOf(c.types);
        CMeshSceneNode* node = nodeOf(mesh.get());
        frame();
        EXPECT_EQ(Smgr->passes(), c.passes);
        for (const auto& r : Smgr->Registrations) {
            EXPECT_EQ(r.Material, nullptr);
            EXPECT_EQ(r.RenderData, nullptr);
            EXPECT_EQ(r.Layer, 0x7FFFFFFF);
        }
        node->remove();
    }
}

TEST_F(MeshNodeTest, EachPassDrawsOnlyTheBuffersOfItsKind)
{
    test::Ref<SMesh> mesh = meshOf({Transparent, EMT_SOLID, Transparent});
    nodeOf(mesh.get());
    frame();
    ASSERT_EQ(Driver->Draws.size(), 3u);
    EXPECT_EQ(Driver->Draws[0].Buffer, mesh->getMeshBuffer(1));
    EXPECT_EQ(Driver->Draws[1].Buffer, mesh->getMeshBuffer(0));
    EXPECT_EQ(Driver->Draws[2].Buffer, mesh->getMeshBuffer(2));
}

TEST_F(MeshNodeTest, MissingBufferCountsAsSolidAndIsSkipped)
{
    test::Ref<GappyMesh> mesh = meshOf<GappyMesh>({Transparent, EMT_SOLID, Transparent});
    mesh->Gap = 0;
    CMeshSceneNode* node = nodeOf(mesh.get());
    // Index 0 had no buffer, so its copy is the default material.
    EXPECT_EQ(node->getMaterial(0)->MaterialType, EMT_SOLID);
    mesh->Gap = 1;
    // Setting the mesh again copies the materials afresh. Slot 1 now has no buffer and repeats the
    // material copied for slot 0, so it reads Transparent although buffer 1 itself is solid.
    node->setMesh(mesh.get());
    EXPECT_EQ(node->getMaterial(1)->MaterialType, Transparent);
    // The three copies are now transparent, so the solid registration expected below can come only
    // from the missing buffer.
    node->setReadOnlyMaterials(true);
    frame();
    EXPECT_EQ(Smgr->passes(),
              (std::vector<E_SCENE_NODE_RENDER_PASS>{ESNRP_SOLID, ESNRP_TRANSPARENT}));
    EXPECT_EQ(Driver->drawsOf(mesh->SMesh::getMeshBuffer(1)), 0u);
    EXPECT_EQ(Driver->Draws.size(), 2u);
}

TEST_F(MeshNodeTest, ReadOnlyMaterialsAreScratchCopies)
{
    test::Ref<SMesh> mesh = meshOf({EMT_SOLID, EMT_SOLID});
    CMeshSceneNode* node = nodeOf(mesh.get());
    node->setReadOnlyMaterials(true);
    // The edit lands on a scratch copy that the next getMaterial() fills anew from the mesh
    // buffer, so it is lost.
    node->getMaterial(1)->setFlag(video::EMF_WIREFRAME, true);
    EXPECT_FALSE(node->getMaterial(1)->Flags & video::EMF_WIREFRAME);
    EXPECT_FALSE(mesh->getMeshBuffer(1)->getMaterial().Flags & video::EMF_WIREFRAME);
    EXPECT_EQ(node->getMaterialCount(), 2u);
    EXPECT_EQ(node->getMaterial(2), nullptr);

    // The last argument allows a node without a mesh. Left out, as in the last line of this test,
    // a null mesh gives no node at all.
    CMeshSceneNode* empty = static_cast<CMeshSceneNode*>(
        Scene->addMeshSceneNode(nullptr, nullptr, -1, core::vector3df(), core::vector3df(),
                                core::vector3df(1, 1, 1), true));
    empty->setReadOnlyMaterials(true);
    node->remove();
    frame();
    EXPECT_TRUE(Smgr->Registrations.empty());
    EXPECT_EQ(Scene->addMeshSceneNode(nullptr), nullptr);
}

TEST_F(MeshNodeTest, SettingTheSameMeshKeepsItsReferenceAndDropsEdits)
{
    test::Ref<SMesh> mesh = meshOf({EMT_SOLID});
    CMeshSceneNode* node = nodeOf(mesh.get());
    EXPECT_EQ(mesh->getReferenceCount(), 2);
    node->getMaterial(0)->setFlag(video::EMF_WIREFRAME, true);
    node->setMesh(mesh.get());
    // A null mesh is ignored: the old one and its reference stay.
    node->setMesh(nullptr);
    EXPECT_EQ(node->getMesh(), mesh.get());
    EXPECT_EQ(mesh->getReferenceCount(), 2);
    EXPECT_FALSE(node->getMaterial(0)->Flags & video::EMF_WIREFRAME);
}

TEST_F(MeshNodeTest, CloneDrawsWithTheEditedMaterials)
{
    test::Ref<SMesh> mesh = meshOf({EMT_SOLID});
    CMeshSceneNode* node = nodeOf(mesh.get());
    node->getMaterial(0)->MaterialType = Transparent;
    node->getMaterial(0)->DirtyFlags |= video::EMD_TYPE_AND_FLAGS;
    node->setReadOnlyMaterials(true);
    test::Ref<ISceneNode> copy(node->clone());
    EXPECT_EQ(copy->getParent(), nullptr);
    auto* meshCopy = static_cast<CMeshSceneNode*>(copy.get());
    EXPECT_TRUE(meshCopy->isReadOnlyMaterials());
    // Read-only mode would show the mesh's own solid material, so it is switched off to see the
    // edited copies that the clone received.
    meshCopy->setReadOnlyMaterials(false);
    EXPECT_EQ(meshCopy->getMaterial(0)->MaterialType, Transparent);
}

TEST_F(MeshNodeTest, BuffersPastTheCopiedMaterialsDrawWithTheirOwn)
{
    test::Ref<SMesh> mesh = meshOf({EMT_SOLID});
    nodeOf(mesh.get());
    // The node copied one material when it was made, so buffer 1 has no copy and falls back on the
    // buffer's own.
    addBuffer<video::S3DVertex>(mesh.get(), Transparent);
    frame();
    ASSERT_EQ(Driver->Draws.size(), 2u);
    EXPECT_EQ(Driver->Draws[1].Buffer, mesh->getMeshBuffer(1));
    EXPECT_EQ(Driver->Draws[1].MaterialType, Transparent);
}

TEST_F(MeshNodeTest, HalfTransparencyDrawsAdditiveCopiesOnce)
{
    test::Ref<SMesh> mesh = meshOf({EMT_SOLID, Transparent});
    CMeshSceneNode* node = nodeOf(mesh.get());
    node->setDebugDataVisible(EDS_HALF_TRANSPARENCY);
    frame();
    // The first drawing call draws both buffers additively, the second as usual.
    ASSERT_EQ(Driver->Draws.size(), 3u);
    EXPECT_EQ(Driver->Draws[0].MaterialType, Transparent);
    EXPECT_EQ(Driver->Draws[1].MaterialType, Transparent);
    EXPECT_EQ(Driver->Draws[2].Buffer, mesh->getMeshBuffer(1));
    EXPECT_EQ(node->getMaterial(0)->MaterialType, EMT_SOLID);
}

TEST_F(MeshNodeTest, DebugNormalsReadEveryVertexTypeThroughTheAccessors)
{
    test::Ref<SMesh> mesh(new SMesh);
    addBuffer<video::S3DVertex2TCoords>(mesh.get(), EMT_SOLID, 3);
    addBuffer<video::S3DVertexTangents>(mesh.get(), EMT_SOLID, 4);
    mesh->recalculateBoundingBox();
    CMeshSceneNode* node = nodeOf(mesh.get());
    node->setDebugDataVisible(EDS_NORMALS | EDS_BBOX);
    frame();

    IAnimatedMesh* arrow = Smgr->getMeshCache()->getMeshByFilename("__debugnormal");
    ASSERT_NE(arrow, nullptr);
    const IMeshBuffer* shaft = arrow->getMesh(0)->getMeshBuffer(0);
    std::vector<core::vector3df> bases;
    // An arrow draws its shaft once, so counting shaft draws counts arrows: 3 + 4 = 7 vertices.
    // Index 6 is therefore vertex 3 of the second buffer, at (3, 1, 2).
    for (const auto& d : Driver->Draws)
        if (d.Buffer == shaft)
            bases.push_back(d.World.getTranslation());
    ASSERT_EQ(bases.size(), 7u);
    EXPECT_EQ(bases[2], core::vector3df(2, 1, 2));
    EXPECT_EQ(bases[6], core::vector3df(3, 1, 2));
    EXPECT_EQ(Driver->LastBox, mesh->getBoundingBox());

    // The second frame must find the arrow mesh in the cache and not add another.
    frame();
    EXPECT_EQ(Smgr->getMeshCache()->getMeshCount(), 1u);
}

TEST_F(MeshNodeTest, MeshAttributeNamesTheCachedMesh)
{
    test::Ref<SMesh> mesh = meshOf({EMT_SOLID});
    SAnimatedMesh* animated = new SAnimatedMesh(mesh.get());
    Smgr->getMeshCache()->addMesh("pan.mesh", animated);
    animated->drop();
    CMeshSceneNode* node = nodeOf(mesh.get());
    node->getMaterial(0)->setFlag(video::EMF_WIREFRAME, true);

    test::Ref<io::CAttributes> attributes(new io::CAttributes);
    node->serializeAttributes(attributes.get());
    EXPECT_EQ(attributes->getAttributeAsString("Mesh"), "pan.mesh");
    attributes->setAttribute("ReadOnlyMaterials", true);
    node->deserializeAttributes(attributes.get());
    EXPECT_TRUE(node->isReadOnlyMaterials());
    node->setReadOnlyMaterials(false);
    // Reading back the name of the mesh in use keeps material edits, unlike setMesh() with the
    // same mesh, which copies the materials anew.
    EXPECT_TRUE(node->getMaterial(0)->Flags & video::EMF_WIREFRAME);

    // An empty name leaves the current mesh in place.
    attributes->setAttribute("Mesh", "");
    node->deserializeAttributes(attributes.get());
    EXPECT_EQ(node->getMesh(), mesh.get());
}
