/*
 * Exercises the vertex storage the GL driver hands out for a range of vertex numbers: temporary
 * heap blocks, storage kept by a binding, and pointers into a compiled batch. getProcessBuffer
 * answers with an EPBR code and fills Arrays, whose data pointers are biased so that the caller's
 * own vertex number times the stride finds the vertex. The fixture sizes the scratch heap before a
 * test and counts its blocks afterwards, so a test has to give back what it takes. The last test
 * runs softTexGen, which redirects texture coordinate arrays to the caller's scoped arrays.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/CProcessBufferHeap.h"
#include "engine/ProcessBuffer.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/ICompileCollector.h"
#include "engine/video/ProcessBufferLayout.h"
#include "tests/support/GLDriverTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestMeshBuffer.h"

using namespace viz;
using namespace viz::video;

namespace
{

// A GL driver with a 64 KiB scratch heap that must be empty again at the end.
class ProcessBuffers : public test::GLDriverTest
{
protected:
    void SetUp() override
    {
        GLDriverTest::SetUp();
        ASSERT_EQ(setProcessBufferHeapSize(0x10000), 0);
        std::memset(&Arrays, 0, sizeof(Arrays));
    }
    void TearDown() override
    {
        // Without a logger the dump serves as a plain count. It comes before the heap is resized
        // to zero, while blocks left behind can still be counted.
        EXPECT_EQ(dumpProcessBufferAllocations(nullptr, ELL_NONE), 0u);
        EXPECT_EQ(setProcessBufferHeapSize(0), 0);
        GLDriverTest::TearDown();
    }

    S3DVertexComponentArrays Arrays;
};

// Holds one batch whose draw range starts at vertex 2.
class OneBatch : public ICompileCollector
{
public:
    OneBatch() { Buffer.Vertices.resize(4); }

    s32 newBatch() override { return 0; }
    s32 addRange(s32, u16, u16, u32, u32) override { return 0; }
    void setBatchBuffer(s32, scene::CBatchBuffer*) override {}
    scene::IMeshBuffer* getBatchBuffer(s32) override { return &Buffer; }
    s32 wantsBatchBuffer(s32) override { return 0; }
    // The end is exclusive, so the range covers batch vertices 2 and 3, the last two of the four
    // in Buffer.
    void getRange(s32, s32, u16* first, u16* end) override
    {
        *first = 2;
        *end = 4;
    }
    void addMeshBuffer(s32, s32, const scene::IMeshBuffer**) override {}

    // Four vertices without indices, to stand for compiled geometry.
    test::TestMeshBuffer Buffer;
};

} // namespace

TEST_F(ProcessBuffers, TemporaryStorageIsIndexedByTheCallersVertexNumbers)
{
    ASSERT_EQ(Driver->getProcessBuffer(10, 20, 1, EPBT_TEMPORARY, Arrays, nullptr, false),
              static_cast<u32>(EPBR_PROVIDED));
    EXPECT_EQ(Arrays.Position.Stride, 12u);
    // Component mask 1 asks for positions alone, three floats or 12 bytes each. The block starts
    // at vertex 10, so its first byte lies 120 bytes past Data.
    u8* first = static_cast<u8*>(Arrays.Position.Data) + 10 * 12;
    std::memset(first, 0x5A, 10 * 12); // the whole block is the caller's
    test::LogCapture log;
    ASSERT_EQ(dumpProcessBufferAllocations(log.logger(), ELL_INFORMATION), 1u);
    char line[64];
    // The dump prints the block's real address and size, which confirms both the bias and the (20
    // - 10) * 12 = 120 bytes.
    std::snprintf(line, sizeof(line), "0x%08llx: %8d",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(first)), 120);
    EXPECT_EQ(log.lines()[0].Text, line);

    // Start and stride must match the request, because the block's address is recovered from them
    // as Data + 10 * 12.
    Driver->releaseProcessBuffer(EPBT_TEMPORARY, Arrays.Position.Data, 10, 12);
    // Null has to be recognised before the bias is applied, or it would turn into address 120.
    Driver->releaseProcessBuffer(EPBT_TEMPORARY, nullptr, 10, 12);
}

TEST_F(ProcessBuffers, EmptyBackwardOrOverlargeRangesGetNothing)
{
    struct SCase
    {
        u32 Start, End, Components;
    };
    // In order: no vertices, no components, end before start, more than the heap can hold, and a
    // valid range of 15 vertices or 180 bytes. The start of the last one times 12 no longer fits
    // in 32 bits.
    const SCase cases[] = {
        {5, 5, 1}, {5, 6, 0}, {6, 5, 1}, {0, 0x10000000, 0x37}, {0xFFFFFFF0u, 0xFFFFFFFFu, 1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Start);
        EXPECT_EQ(Driver->getProcessBuffer(c.Start, c.End, c.Components, EPBT_TEMPORARY, Arrays,
                                           nullptr, false),
                  c.Start == 0xFFFFFFF0u ? static_cast<u32>(EPBR_PROVIDED)
                                         : static_cast<u32>(EPBR_NOTHING));
        if (c.Start == 0xFFFFFFF0u) // far vertex numbers bias in 64 bits
            Driver->releaseProcessBuffer(EPBT_TEMPORARY, Arrays.Position.Data, c.Start, 12);
    }
}

TEST_F(ProcessBuffers, BoundStorageStaysWithTheBindingWhileTheLayoutHolds)
{
    IDriverBinding* binding = nullptr;
    // The last argument permits new storage. Without it a fresh binding has nothing to offer, so
    // the request is refused.
    EXPECT_EQ(Driver->getProcessBuffer(0, 4, 3, EPBT_BOUND, Arrays, &binding, false),
              static_cast<u32>(EPBR_REFUSED));
    ASSERT_NE(binding, nullptr); // made on the way
    ASSERT_EQ(Driver->getProcessBuffer(0, 4, 3, EPBT_BOUND, Arrays, &binding, true),
              static_cast<u32>(EPBR_PROVIDED));
    void* storage = Arrays.Position.Data;
    // Mask 3 interleaves position and normal, 12 + 12 = 24 bytes per vertex.
    EXPECT_EQ(Arrays.Normal.Stride, 24u);

    // Cleared so that the pointers checked next can only come from the second request.
    std::memset(&Arrays, 0, sizeof(Arrays));
    ASSERT_EQ(Driver->getProcessBuffer(0, 4, 3, EPBT_BOUND, Arrays, &binding, false),
              static_cast<u32>(EPBR_PROVIDED));
    EXPECT_EQ(Arrays.Position.Data, storage);
    EXPECT_EQ(static_cast<u8*>(Arrays.Normal.Data), static_cast<u8*>(storage) + 12);

    // Eight vertices instead of four make another layout, and this call has no permission to
    // replace the storage.
    EXPECT_EQ(Driver->getProcessBuffer(0, 8, 3, EPBT_BOUND, Arrays, &binding, false),
              static_cast<u32>(EPBR_OTHER_LAYOUT));
    EXPECT_EQ(Driver->getProcessBuffer(0, 4, 1, EPBT_TEMPORARY, Arrays, &binding, false),
              static_cast<u32>(EPBR_REFUSED));
    ASSERT_EQ(Driver->getProcessBuffer(2, 8, 0x11, EPBT_BOUND, Arrays, &binding, true),
              static_cast<u32>(EPBR_PROVIDED));
    // Mask 0x11 pairs the position with the first texture coordinates, 12 + 8 = 20 bytes.
    EXPECT_EQ(Arrays.TexCoord[0].Stride, 20u);

    // Bound storage is released through its binding, not through a data pointer. The binding lives
    // on without storage, so the request that matched a moment ago is refused.
    Driver->releaseProcessBuffer(EPBT_BOUND, binding, 0, 0);
    EXPECT_EQ(Driver->getProcessBuffer(2, 8, 0x11, EPBT_BOUND, Arrays, &binding, false),
              static_cast<u32>(EPBR_REFUSED));
    // Storage is made once more so that deleting the binding has something to free, which the
    // count in TearDown then confirms.
    ASSERT_EQ(Driver->getProcessBuffer(0, 4, 1, EPBT_BOUND, Arrays, &binding, true),
              static_cast<u32>(EPBR_PROVIDED));
    delete binding; // gives the storage back
}

TEST_F(ProcessBuffers, CompiledBindingsPointIntoTheirBatch)
{
    OneBatch collector;
    IDriverBinding* binding = Driver->createBinding();
    auto* batchBinding = static_cast<IBatchBinding*>(binding);
    // The binding holds a plain pointer to the local collector, so it is deleted before the
    // collector goes out of scope.
    batchBinding->Collector = &collector;
    batchBinding->BatchId = 0;
    batchBinding->RangeHandle = 0;

    // The mesh buffer's vertices 5 and 6 went to batch vertices 2 and 3.
    ASSERT_EQ(Driver->getProcessBuffer(5, 7, 0x17, EPBT_BOUND, Arrays, &binding, false),
              static_cast<u32>(EPBR_COMPILED));
    const u32 stride = sizeof(S3DVertex);
    EXPECT_EQ(Arrays.Position.Stride, stride);
    // Vertex 5 is batch vertex 2, so Data must lie three strides before the batch's vertex 0:
    // adding 5 strides then lands on vertex 2, and adding 6 on vertex 3.
    auto at = [](void* base, u32 i, u32 stride) { return static_cast<u8*>(base) + i * stride; };
    EXPECT_EQ(at(Arrays.Position.Data, 5, stride),
              reinterpret_cast<u8*>(&collector.Buffer.Vertices[2].Pos));
    EXPECT_EQ(at(Arrays.Normal.Data, 6, stride),
              reinterpret_cast<u8*>(&collector.Buffer.Vertices[3].Normal));
    EXPECT_EQ(at(Arrays.Color.Data, 5, stride),
              reinterpret_cast<u8*>(&collector.Buffer.Vertices[2].Color));
    EXPECT_EQ(at(Arrays.TexCoord[0].Data, 5, stride),
              reinterpret_cast<u8*>(&collector.Buffer.Vertices[2].TCoords));
    EXPECT_EQ(Driver->getProcessBuffer(5, 7, 1, EPBT_TEMPORARY, Arrays, &binding, false),
              static_cast<u32>(EPBR_REFUSED));
    delete binding;
}

TEST_F(ProcessBuffers, SoftwareTexGenWritesSphereMapCoordinatesForItsUnits)
{
    // Normals facing the eye map to the centre of the sphere map.
    S3DVertex vertices[3];
    // The view ray (0, 0, -1) reflects off the normal (0, 0, 1) to (0, 0, 1). Its x and y are 0,
    // so each coordinate becomes 0 / 4 + 0.5 = 0.5.
    for (S3DVertex& v : vertices) {
        v.Pos = core::vector3d<f32>(0, 0, -5);
        v.Normal = core::vector3d<f32>(0, 0, 1);
    }
    Arrays.assign(vertices, EVT_STANDARD);
    Driver->setTextureGenMode(0, 2);
    Driver->setTextureGenMode(1, 1);
    {
        SScopedProcessArray<core::vector2d<f32>> out[4];
        // Mask 0x3 selects units 0 and 1, and the range covers vertices 1 and 2. The output is
        // indexed by vertex number too, so element 0 is outside it.
        Driver->softTexGen(0x3, out, Arrays, 1, 3);
        for (u32 unit = 0; unit < 2; ++unit) {
            ASSERT_EQ(Arrays.TexCoord[unit].Data, out[unit].get());
            EXPECT_EQ(Arrays.TexCoord[unit].Stride, 8u);
            EXPECT_FLOAT_EQ(out[unit].get()[2].X, 0.5f);
            EXPECT_FLOAT_EQ(out[unit].get()[1].Y, 0.5f);
        }
        EXPECT_EQ(out[2].get(), nullptr);
    }

    // Without float normals the unit keeps its coordinates.
    test::LogCapture log;
    Arrays.Normal.Type = EVCT_SHORT;
    // Still the pointer set in the block above; it is compared, not read.
    void* before = Arrays.TexCoord[0].Data;
    {
        SScopedProcessArray<core::vector2d<f32>> out[4];
        Driver->softTexGen(0x1, out, Arrays, 0, 3);
    }
    EXPECT_EQ(Arrays.TexCoord[0].Data, before);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].Text, "CCommonGLDriver::softTexGen");
    EXPECT_EQ(log.lines()[0].Hint, "software texgen from non float normals not supported");
    EXPECT_EQ(log.lines()[0].Level, ELL_ERROR);

    log.clear();
    // The normal type is still EVCT_SHORT, yet only the message about missing normals is expected.
    Arrays.Normal.Data = nullptr;
    {
        SScopedProcessArray<core::vector2d<f32>> out[4];
        Driver->softTexGen(0x2, out, Arrays, 0, 3);
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].Text, "COpenGLESDriver::softTexGen");
    EXPECT_EQ(log.lines()[0].Hint, "requesting sphere map tex gen with no normals");
}
