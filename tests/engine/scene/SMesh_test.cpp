/*
 * Checks how meshes hold their buffers and how animated meshes hold their frames: bounding boxes,
 * lookup by index or material, and reference counts. Buffers are created with one reference, added
 * to a mesh that takes another, and then usually dropped, which leaves the mesh as owner. Boxes
 * follow the buffers only after recalculateBoundingBox, so tests call it between adding and
 * comparing.
 */
#include <gtest/gtest.h>

#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/scene/SMesh.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;

namespace
{

// Sets the box directly and adds no vertices, so the tests choose the bounds freely. The caller
// owns the reference.
SMeshBuffer* bufferWithBox(f32 lo, f32 hi)
{
    SMeshBuffer* buffer = new SMeshBuffer;
    buffer->setBoundingBox(core::aabbox3d<f32>(lo, lo, lo, hi, hi, hi));
    return buffer;
}

} // namespace

TEST(SMesh, BoxIsTheUnionOfItsBuffersOrZero)
{
    test::Ref<SMesh> mesh(new SMesh);
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1));
    mesh->recalculateBoundingBox();
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3d<f32>(0, 0, 0, 0, 0, 0));

    // The boxes span 2 to 3 and -5 to -4 on each axis, so their union runs from -5 to 3.
    for (f32 lo : {2.f, -5.f}) {
        SMeshBuffer* buffer = bufferWithBox(lo, lo + 1);
        mesh->addMeshBuffer(buffer);
        buffer->drop();
    }
    mesh->recalculateBoundingBox();
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3d<f32>(-5, -5, -5, 3, 3, 3));
}

TEST(SMesh, FindsTheLastBufferWithAnEqualMaterial)
{
    test::Ref<SMesh> mesh(new SMesh);
    SMeshBuffer* buffers[3];
    for (SMeshBuffer*& b : buffers) {
        b = new SMeshBuffer;
        mesh->addMeshBuffer(b);
        b->drop();
    }
    buffers[1]->Material.setFlag(video::EMF_WIREFRAME, true);
    // Buffers 0 and 2 both still have the default material; getting buffer 2 shows that the last
    // match wins.
    EXPECT_EQ(mesh->getMeshBuffer(video::SMaterial()), buffers[2]);
    EXPECT_EQ(mesh->getMeshBuffer(buffers[1]->Material), buffers[1]);

    video::SMaterial none;
    none.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
    // MaterialType is assigned directly, so the matching dirty bit is raised by hand.
    none.DirtyFlags |= video::EMD_TYPE_AND_FLAGS;
    EXPECT_EQ(mesh->getMeshBuffer(none), nullptr);
}

TEST(SMesh, IndexPastTheEndAndNullBufferAnswerNothing)
{
    test::Ref<SMesh> mesh(new SMesh);
    mesh->addMeshBuffer(nullptr);
    EXPECT_EQ(mesh->getMeshBufferCount(), 0u);
    EXPECT_EQ(mesh->getMeshBuffer(0u), nullptr);
}

TEST(SMesh, SetMaterialFlagReachesEveryBuffer)
{
    test::Ref<SMesh> mesh(new SMesh);
    for (int i = 0; i < 2; ++i) {
        SMeshBuffer* b = new SMeshBuffer;
        mesh->addMeshBuffer(b);
        b->drop();
    }
    mesh->setMaterialFlag(video::EMF_LIGHTING, false);
    for (u32 i = 0; i < 2; ++i)
        EXPECT_FALSE(mesh->getMeshBuffer(i)->getMaterial().Flags & video::EMF_LIGHTING);
}

TEST(SMesh, DestructionDropsEachBufferOnce)
{
    // The test keeps its own reference, so the count can still be read once the mesh is gone: 1,
    // then 2, then 1 again.
    SMeshBuffer* shared = new SMeshBuffer;
    {
        test::Ref<SMesh> mesh(new SMesh);
        mesh->addMeshBuffer(shared);
        EXPECT_EQ(shared->getReferenceCount(), 2);
    }
    EXPECT_EQ(shared->getReferenceCount(), 1);
    shared->drop();
}

TEST(SAnimatedMesh, WithoutFramesAnswersNothing)
{
    test::Ref<SAnimatedMesh> animated(new SAnimatedMesh);
    EXPECT_EQ(animated->getFrameCount(), 0u);
    EXPECT_EQ(animated->getMesh(0), nullptr);
    EXPECT_EQ(animated->getMeshBufferCount(), 0u);
    EXPECT_EQ(animated->getMeshBuffer(0u), nullptr);
    EXPECT_EQ(animated->getMeshBuffer(video::SMaterial()), nullptr);
    EXPECT_EQ(animated->getBoundingBox(), core::aabbox3d<f32>(0, 0, 0, 0, 0, 0));
    animated->addMesh(nullptr);
    EXPECT_EQ(animated->getFrameCount(), 0u);
}

TEST(SAnimatedMesh, OneFrameGivesItsBoxTypeAndBuffers)
{
    test::Ref<SMesh> mesh(new SMesh);
    SMeshBuffer* buffer = bufferWithBox(1, 4);
    mesh->addMeshBuffer(buffer);
    buffer->drop();
    // Done before the animated mesh is built, which is expected to have the right box without a
    // recalculation of its own.
    mesh->recalculateBoundingBox();

    test::Ref<SAnimatedMesh> animated(
        new SAnimatedMesh(mesh.get(), static_cast<E_ANIMATED_MESH_TYPE>(3)));
    EXPECT_EQ(animated->getMeshType(), 3);
    EXPECT_EQ(animated->getBoundingBox(), core::aabbox3d<f32>(1, 1, 1, 4, 4, 4));
    // The further arguments do not change which frame is returned; the first alone selects it.
    EXPECT_EQ(animated->getMesh(0, 0, 7, 9), mesh.get());
    EXPECT_EQ(animated->getMesh(1), nullptr);
    EXPECT_EQ(animated->getMesh(-1), nullptr);
    EXPECT_EQ(animated->getMeshBuffer(0u), buffer);
    // One reference is the test's Ref, the other belongs to the frame list.
    EXPECT_EQ(mesh->getReferenceCount(), 2);
}
