/*
 * Checks how the driver keeps mesh buffers in GL buffer objects and how it gathers draws into
 * batches while compiling. Drawing a mesh buffer with a suitable hint creates a link, which owns
 * the GL buffers and a reference to the mesh buffer until it is removed or idles too long. Marking
 * the mesh dirty makes the next draw upload again. Between beginCompile and endCompile, draws go
 * to a collector instead of GL. Reference counts and the recorder's generated, deleted and
 * uploaded buffers are the evidence.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/video/ICompileCollector.h"
#include "engine/video/gles/CBatchBuffer.h"
#include "tests/support/GLCallRecorder.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/TestMeshBuffer.h"

using namespace viz;
using namespace viz::video;

namespace
{

class CommonGLDriverHWBuffer : public test::GLDrawTest
{
protected:
    // A red quad over the whole screen with the given hints.
    static test::TestMeshBuffer* screenQuad(scene::E_HARDWARE_MAPPING vertexHint,
                                            scene::E_HARDWARE_MAPPING indexHint)
    {
        // The caller owns the returned mesh and must drop it, after the driver's link has let go
        // where the test checks the count.
        test::TestMeshBuffer* mb =
            test::TestMeshBuffer::quad(-1, -1, 1, 1, 0, SColor(255, 255, 0, 0));
        mb->VertexHint = vertexHint;
        mb->IndexHint = indexHint;
        return mb;
    }

    // Counts uploads to one target. Whole ones give the buffer a new store; the others write into
    // the store it already has.
    static size_t uploads(const test::GLCallRecorder& calls, GLenum target, bool whole)
    {
        size_t n = 0;
        for (const auto& upload : calls.Uploads)
            if (upload.Target == target && upload.Whole == whole)
                ++n;
        return n;
    }
};

const test::SPixel BufferRed{255, 0, 0, 255};

TEST_F(CommonGLDriverHWBuffer, StaticBuffersUploadOnceAndAgainWhenTheyChange)
{
    test::TestMeshBuffer* mb = screenQuad(scene::EHM_STATIC, scene::EHM_STATIC);
    test::GLCallRecorder calls;
    Driver->drawMeshBuffer(mb);
    Driver->drawMeshBuffer(mb);
    // Two draws, yet one buffer and one upload each for vertices and indices: the second draw
    // found nothing changed.
    EXPECT_EQ(calls.GeneratedBuffers, 2);
    ASSERT_EQ(calls.Uploads.size(), 2u);
    EXPECT_EQ(uploads(calls, GL_ARRAY_BUFFER, true), 1u);
    // Four vertices of 36 bytes, 144 in all.
    EXPECT_EQ(calls.Uploads[0].Size, 4 * 36);
    EXPECT_EQ(uploads(calls, GL_ELEMENT_ARRAY_BUFFER, true), 1u);
    EXPECT_EQ(calls.Draws.size(), 2u);
    EXPECT_EQ(mb->getReferenceCount(), 2); // the link's
    // The buffers are unbound after each draw.
    EXPECT_EQ(getInteger(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(getInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);

    // Changed vertices of the same size go into the same buffer.
    calls.clear();
    // The upload depends on this mark, and only the marked part is sent again; the index buffer is
    // left alone.
    mb->setDirty(scene::EBT_VERTEX);
    Driver->drawMeshBuffer(mb);
    ASSERT_EQ(calls.Uploads.size(), 1u);
    EXPECT_EQ(uploads(calls, GL_ARRAY_BUFFER, false), 1u);

    // A larger block needs a new store; a smaller one reuses it.
    calls.clear();
    // Five vertices take 180 bytes and no longer fit the 144 allocated so far.
    mb->Vertices.push_back(mb->Vertices[0]);
    mb->setDirty(scene::EBT_VERTEX);
    Driver->drawMeshBuffer(mb);
    // Three vertices take 108 bytes, which fit the store of 180. With the index upload this makes
    // three uploads for the two draws.
    mb->Vertices.resize(3);
    mb->Indices.resize(3);
    mb->setDirty(scene::EBT_VERTEX_AND_INDEX);
    Driver->drawMeshBuffer(mb);
    ASSERT_EQ(calls.Uploads.size(), 3u);
    EXPECT_TRUE(calls.Uploads[0].Whole);
    EXPECT_EQ(calls.Uploads[0].Size, 5 * 36);
    EXPECT_FALSE(calls.Uploads[1].Whole);
    EXPECT_EQ(calls.Uploads[1].Size, 3 * 36);
    // New stores were given to the existing buffer names; no further names were generated.
    EXPECT_EQ(calls.GeneratedBuffers, 0);

    mb->Vertices.push_back(mb->Vertices[0]);
    mb->Indices = {0, 1, 2, 0, 2, 3};
    mb->setDirty(scene::EBT_VERTEX_AND_INDEX);
    Driver->drawMeshBuffer(mb);
    Driver->endScene();
    EXPECT_EQ(readPixel(10, 10), BufferRed);
    EXPECT_EQ(readPixel(300, 470), BufferRed);

    // Deletes the vertex and the index buffer and gives back the link's reference, so the test
    // holds the last one.
    Driver->removeAllHardwareBuffers();
    EXPECT_EQ(calls.DeletedBuffers, 2);
    EXPECT_EQ(mb->getReferenceCount(), 1);
    mb->drop();
}

TEST_F(CommonGLDriverHWBuffer, OnlyBuffersWithHintsGetGLBuffers)
{
    // Linked tells whether a link is expected; the quad has to appear on the screen either way,
    // from client memory if there is none.
    struct Case
    {
        scene::E_HARDWARE_MAPPING Vertex, Index;
        bool Linked;
    };
    const std::vector<Case> cases = {
        {scene::EHM_NEVER, scene::EHM_NEVER, false},
        {scene::EHM_DYNAMIC, scene::EHM_NEVER, true},
        {scene::EHM_NEVER, scene::EHM_STATIC, true},
        // GL takes no usage for streams: the link is dropped at once.
        {scene::EHM_STREAM, scene::EHM_NEVER, false},
    };
    for (const Case& c : cases) {
        test::TestMeshBuffer* mb = screenQuad(c.Vertex, c.Index);
        clearScreen();
        test::GLCallRecorder calls;
        // Nothing has been drawn with this mesh yet, so the link has to be made on request here.
        EXPECT_EQ(Driver->getBufferLink(mb) != nullptr, c.Linked) << c.Vertex << c.Index;
        Driver->drawMeshBuffer(mb);
        EXPECT_EQ(calls.Draws.size(), 1u);
        // These draws are not followed by endScene, so GL is made to finish before the pixel is
        // read.
        platform::gl.glFinish();
        EXPECT_EQ(readPixel(160, 240), BufferRed) << c.Vertex << c.Index;
        Driver->removeHardwareBuffer(mb);
        // Holds for unlinked cases too, and shows that no GL buffer outlives its link.
        EXPECT_EQ(calls.GeneratedBuffers, calls.DeletedBuffers);
        EXPECT_EQ(mb->getReferenceCount(), 1);
        mb->drop();
    }
}

TEST_F(CommonGLDriverHWBuffer, LinksIdleForTwentyThousandFramesAreDeleted)
{
    test::TestMeshBuffer* mb = screenQuad(scene::EHM_STATIC, scene::EHM_STATIC);
    Driver->drawMeshBuffer(mb);
    test::GLCallRecorder calls;
    // Each update counts as one frame without use. After exactly 20000 the link must still be
    // there; the update after the loop is the one that deletes both buffers.
    for (int frame = 0; frame < 20000; ++frame)
        Driver->updateAllHardwareBuffers();
    EXPECT_EQ(calls.DeletedBuffers, 0);
    EXPECT_EQ(mb->getReferenceCount(), 2);
    Driver->updateAllHardwareBuffers();
    EXPECT_EQ(calls.DeletedBuffers, 2);
    EXPECT_EQ(mb->getReferenceCount(), 1);
    mb->drop();
}

// Records what the driver reports while compiling.
struct RecordingCollector : ICompileCollector
{
    // The ends are exclusive: a quad placed first covers vertices 0 to 4 and indices 0 to 6.
    struct SRange
    {
        s32 Batch;
        u16 FirstVertex, EndVertex;
        u32 FirstIndex, EndIndex;
    };

    // Gives back the references taken in setBatchBuffer, so batches stay valid for the checks
    // after endCompile.
    ~RecordingCollector() override
    {
        for (scene::CBatchBuffer* batch : Batches)
            batch->drop();
    }
    s32 newBatch() override { return NextBatch++; }
    // The returned handle is the position in Ranges, and getRange uses it as an index without a
    // check.
    s32 addRange(s32 batchId, u16 firstVertex, u16 endVertex, u32 firstIndex, u32 endIndex) override
    {
        Ranges.push_back({batchId, firstVertex, endVertex, firstIndex, endIndex});
        return static_cast<s32>(Ranges.size()) - 1;
    }
    // Ignores the id and appends, so getBatchBuffer finds the right batch only if buffers are set
    // in the order newBatch gave the ids.
    void setBatchBuffer(s32, scene::CBatchBuffer* batch) override
    {
        batch->grab();
        Batches.push_back(batch);
    }
    scene::IMeshBuffer* getBatchBuffer(s32 batchId) override
    {
        // The cast turns a negative id into a huge number, so one comparison rejects both ends of
        // the range.
        return static_cast<u32>(batchId) < Batches.size() ? Batches[batchId] : nullptr;
    }
    s32 wantsBatchBuffer(s32) override { return 1; }
    void getRange(s32, s32 range, u16* firstVertex, u16* endVertex) override
    {
        *firstVertex = Ranges[range].FirstVertex;
        *endVertex = Ranges[range].EndVertex;
    }
    void addMeshBuffer(s32, s32 range, const scene::IMeshBuffer** meshBuffer) override
    {
        // Stores the plain pointer without a reference; the test keeps the mesh buffers alive
        // while it compares them.
        MeshBuffers.push_back({range, *meshBuffer});
    }

    s32 NextBatch = 0;
    std::vector<SRange> Ranges;
    std::vector<scene::CBatchBuffer*> Batches;
    std::vector<std::pair<s32, const scene::IMeshBuffer*>> MeshBuffers;
};

TEST_F(CommonGLDriverHWBuffer, CompilingCollectsBatchedDrawsAndDropsTheRest)
{
    RecordingCollector collector;
    IVideoDriver::ICompileData request{&collector, 4096, 1024};
    test::TestMeshBuffer* first = screenQuad(scene::EHM_STATIC, scene::EHM_STATIC);
    test::TestMeshBuffer* second = screenQuad(scene::EHM_NEVER, scene::EHM_NEVER);
    test::TestMeshBuffer* points = screenQuad(scene::EHM_NEVER, scene::EHM_NEVER);
    // Points cannot be batched, so this draw should leave no range behind.
    points->PrimitiveType = scene::EPT_POINTS;

    test::GLCallRecorder calls;
    Driver->beginCompile(&request);
    EXPECT_TRUE(Driver->getOption(EVDO_DYNAMIC_BATCHING));
    Driver->setMaterial(flatMaterial());
    Driver->drawMeshBuffer(first);
    Driver->drawMeshBuffer(second);
    Driver->drawMeshBuffer(points);
    // Asked for while compiling, since the requested size applies only until endCompile.
    EXPECT_EQ(Driver->getBatchBuffer()->getVertexBufferSize(), 4096u);
    Driver->endCompile();

    // Nothing reaches GL while compiling: no draws, no buffer objects.
    EXPECT_TRUE(calls.Draws.empty());
    // The first quad has static hints and would get two buffers in a normal draw.
    EXPECT_EQ(calls.GeneratedBuffers, 0);
    ASSERT_EQ(collector.Ranges.size(), 2u);
    EXPECT_EQ(collector.Ranges[1].Batch, 0);
    // The second quad follows the first in the same batch, so it starts after 4 vertices and 6
    // indices.
    EXPECT_EQ(collector.Ranges[1].FirstVertex, 4);
    EXPECT_EQ(collector.Ranges[1].EndVertex, 8);
    EXPECT_EQ(collector.Ranges[1].FirstIndex, 6u);
    EXPECT_EQ(collector.Ranges[1].EndIndex, 12u);
    ASSERT_EQ(collector.MeshBuffers.size(), 2u);
    EXPECT_EQ(collector.MeshBuffers[1].second, second);
    ASSERT_EQ(collector.Batches.size(), 1u);
    EXPECT_EQ(collector.Batches[0]->getVertexCount(), 8u);
    EXPECT_EQ(collector.Batches[0]->getIndexCount(), 12u);

    // The draws' bindings remember where their geometry went.
    ASSERT_NE(second->DriverBinding, nullptr);
    // Reached only with a binding present, thanks to the ASSERT. Its range handle 1 is what
    // addRange returned for the second quad.
    const auto* binding = static_cast<const CCommonGLDriver::SBinding*>(second->DriverBinding);
    EXPECT_EQ(binding->Collector, &collector);
    EXPECT_EQ(binding->BatchId, 0);
    EXPECT_EQ(binding->RangeHandle, 1);

    // The frame's storage and options are back.
    EXPECT_FALSE(Driver->getOption(EVDO_DYNAMIC_BATCHING));
    // 0x8000 is 32768, so the 4096 requested for compiling no longer applies.
    EXPECT_EQ(Driver->getBatchBuffer()->getVertexBufferSize(), 0x8000u);
    EXPECT_EQ(Driver->getBatchBuffer()->getIndexBufferSize(), 0x1000u);
    first->drop();
    second->drop();
    points->drop();
}

} // namespace
