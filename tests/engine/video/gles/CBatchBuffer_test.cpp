/*
 * Tests the batch that gathers many draws into one vertex and one index storage. Indices are
 * appended before the vertices they name, because they are rebased onto the number of vertices
 * already stored, and strips and fans are rewritten as triangle lists on the way. Vertices are
 * converted to the packed layout chosen through commitMaterialChanges, with the driver's current
 * world and texture matrices applied. The tests read the stored bytes back by vertex and byte
 * offset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/video/gles/CBatchBuffer.h"
#include "engine/video/CNullDriver.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::video;
using viz::scene::CBatchBuffer;

namespace
{

// A driver base whose transforms can be set, so that baking can be seen.
struct TransformDriver : CNullDriver
{
    TransformDriver() : CNullDriver(nullptr, core::dimension2d<s32>(320, 480)) {}
    void setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<f32>& mat) override
    {
        // Storing has no other effect, so a test may just as well write Matrices directly.
        Matrices[state] = mat;
    }
    const core::CMatrix4<f32>& getTransform(E_TRANSFORMATION_STATE state) const override
    {
        return Matrices[state];
    }
    core::CMatrix4<f32> Matrices[ETS_COUNT];
};

// A batch over storage of its own for the given components.
struct BatchFixture : ::testing::Test
{
    void SetUp() override
    {
        Driver = new TransformDriver;
        Batch = new CBatchBuffer(Driver);
        // The batch allocates its own storage here: 1024 bytes for vertices and 256 for indices,
        // which is room for 128 of 16 bits. The last argument says whether earlier contents are
        // kept.
        Batch->setVertexBuffer(nullptr, 1024, true, false);
        Batch->setIndexBuffer(nullptr, 256, true, false);
    }
    void TearDown() override
    {
        // The batch was built with a pointer to the driver, so it is released first.
        Batch->drop();
        Driver->drop();
    }

    // The offset is in bytes from the start of the vertex and depends on the layout in use. The
    // bytes are copied out because the storage is a plain byte array.
    std::vector<f32> floats(u32 vertex, u32 offset, u32 count) const
    {
        std::vector<f32> out(count);
        std::memcpy(out.data(),
                    Batch->getVertexBuffer() + vertex * Batch->getVertexStride() + offset,
                    count * sizeof(f32));
        return out;
    }
    u32 word(u32 vertex, u32 offset) const
    {
        u32 value;
        std::memcpy(&value, Batch->getVertexBuffer() + vertex * Batch->getVertexStride() + offset,
                    4);
        return value;
    }
    std::vector<u16> indices() const
    {
        return std::vector<u16>(Batch->getIndices(), Batch->getIndices() + Batch->getIndexCount());
    }

    TransformDriver* Driver = nullptr;
    CBatchBuffer* Batch = nullptr;
};

// The arrays point into the vector's own storage, so the vector must outlive them and must not
// grow while they are in use.
S3DVertexComponentArrays describe(std::vector<S3DVertex>& vertices)
{
    S3DVertexComponentArrays arrays{};
    arrays.assign(vertices.data(), EVT_STANDARD);
    return arrays;
}

using BatchBuffer = BatchFixture;

TEST_F(BatchBuffer, StripsAndFansBecomeTriangleLists)
{
    struct Case
    {
        scene::E_PRIMITIVE_TYPE Type;
        u32 Primitives;
        std::vector<u16> Expected;
    };
    // Four fan or strip triangles use all six indices. In the strip every second triangle has its
    // first two corners swapped, so that (1, 2, 3) becomes (2, 1, 3) and the winding stays the
    // same throughout. Lines and empty draws add nothing.
    const u16 source[] = {10, 11, 12, 13, 14, 15};
    const std::vector<Case> cases = {
        {scene::EPT_TRIANGLE_FAN, 4, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}},
        {scene::EPT_TRIANGLE_STRIP, 4, {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}},
        {scene::EPT_TRIANGLES, 2, {0, 1, 2, 3, 4, 5}},
        {scene::EPT_LINES, 2, {}},
        {scene::EPT_TRIANGLES, 0, {}},
    };
    for (const Case& c : cases) {
        Batch->clear();
        // Vertex 10 of the draw becomes the batch's vertex 0.
        EXPECT_EQ(Batch->append(source, 10, c.Primitives, c.Type), 0u);
        EXPECT_EQ(indices(), c.Expected) << c.Type;
    }

    // Later draws are rebased onto the vertices already there.
    Batch->clear();
    std::vector<S3DVertex> vertices(3);
    const S3DVertexComponentArrays arrays = describe(vertices);
    const u16 triangle[] = {0, 1, 2};
    // The batch is still empty, so the base is 0. In the second round three vertices are stored
    // and 0, 1, 2 become 3, 4, 5. With the vertices appended first, the indices would be shifted
    // past the vertices they mean.
    Batch->append(triangle, 0, 1, scene::EPT_TRIANGLES);
    EXPECT_EQ(Batch->append(arrays, 0, 3), 0u);
    EXPECT_EQ(Batch->append(triangle, 0, 1, scene::EPT_TRIANGLES), 3u);
    EXPECT_EQ(Batch->append(arrays, 0, 3), 3u);
    EXPECT_EQ(indices(), (std::vector<u16>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Batch->getVertexCount(), 6u);
}

TEST_F(BatchBuffer, WorldAndTextureMatricesAreBakedIntoTheVertices)
{
    // This texture lives on the stack, so the material has to give up its reference before the
    // test returns, which the last statement sees to.
    test::TestTexture texture("t");
    Batch->getMaterial().setTexture(0, &texture);
    Batch->commitMaterialChanges(EVCM_POSITION | EVCM_NORMAL | EVCM_TCOORD0);
    // 12 bytes of position, 12 of normal and 8 of texture coordinates, hence the offsets 0, 12 and
    // 24 below.
    ASSERT_EQ(Batch->getVertexStride(), 32u);

    core::CMatrix4<f32> world;
    world.setRotationDegrees(core::vector3d<f32>(0, 0, 90));
    world.setTranslation(core::vector3d<f32>(10, 0, 0));
    Driver->Matrices[ETS_WORLD] = world;
    core::CMatrix4<f32> textureMatrix;
    textureMatrix.setTextureTranslate(0.5f, 0.25f);
    Driver->Matrices[ETS_TEXTURE_0] = textureMatrix;

    std::vector<S3DVertex> vertices = {
        S3DVertex(1, 0, 0, 1, 0, 0, SColor(255, 1, 2, 3), 0.25f, 0.5f)};
    // The quarter turn about z takes (1, 0, 0) to (0, 1, 0) and the translation adds 10 to x,
    // which gives (10, 1, 0). The normal is turned but not moved. Both texture coordinates come to
    // 0.75, as 0.25 + 0.5 and 0.5 + 0.25.
    Batch->append(describe(vertices), 0, 1);

    const std::vector<f32> position = floats(0, 0, 3);
    EXPECT_NEAR(position[0], 10.f, 1e-5f);
    EXPECT_NEAR(position[1], 1.f, 1e-5f);
    EXPECT_NEAR(position[2], 0.f, 1e-5f);
    const std::vector<f32> normal = floats(0, 12, 3);
    EXPECT_NEAR(normal[0], 0.f, 1e-5f);
    EXPECT_NEAR(normal[1], 1.f, 1e-5f);
    EXPECT_EQ(floats(0, 24, 2), (std::vector<f32>{0.75f, 0.75f}));

    // Under identity matrices the vertices are copied as they are.
    Driver->Matrices[ETS_WORLD] = core::CMatrix4<f32>();
    Driver->Matrices[ETS_TEXTURE_0] = core::CMatrix4<f32>();
    Batch->append(describe(vertices), 0, 1);
    EXPECT_EQ(floats(1, 0, 3), (std::vector<f32>{1.f, 0.f, 0.f}));
    EXPECT_EQ(floats(1, 24, 2), (std::vector<f32>{0.25f, 0.5f}));
    Batch->getMaterial().setTexture(0, nullptr);
}

TEST_F(BatchBuffer, ALitMaterialBakesItsDiffuseColourAndTakesVertexColours)
{
    SMaterial& material = Batch->getMaterial();
    material.HashValue = 0; // no colour-material request
    material.DiffuseColor = SColor(255, 10, 20, 30);
    material.AmbientColor = material.DiffuseColor;
    material.DirtyFlags = 0;
    // In this layout the colour follows the 12 bytes of position, so it is read at offset 12.
    Batch->commitMaterialChanges(EVCM_POSITION | EVCM_COLOR);

    std::vector<S3DVertex> vertices = {S3DVertex(0, 0, 0, 0, 0, 1, SColor(255, 1, 2, 3), 0, 0)};
    Batch->append(describe(vertices), 0, 1);
    // The first append writes the material's diffuse colour in place of the vertex's own and
    // leaves the colour request set on the material.
    EXPECT_EQ(word(0, 12), SColor(255, 10, 20, 30).color);
    EXPECT_EQ(material.HashValue & 1, 1u);
    EXPECT_NE(material.Flags & EMF_COLOR_MATERIAL_IN_USE, 0u);

    // From now on the vertices' own colours drive the material.
    Batch->append(describe(vertices), 0, 1);
    EXPECT_EQ(word(1, 12), SColor(255, 1, 2, 3).color);
}

TEST_F(BatchBuffer, SixteenBitComponentsAreDecodedAndUnknownOnesZeroed)
{
    Batch->commitMaterialChanges(EVCM_POSITION | EVCM_NORMAL | EVCM_TCOORD0);
    // Each row is one vertex of 16 bytes: shorts 0 to 2 hold the position, shorts 4 and 5 the
    // texture coordinates.
    const s16 raw[2][8] = {{1, 2, 3, 0, 4, 8, 0, 0}, {-1, 0, 5, 0, 2, 2, 0, 0}};
    S3DVertexComponentArrays arrays{};
    arrays.Position = {EVCT_SHORT, const_cast<s16*>(&raw[0][0]), 16};
    // Components are decoded as raw value × scale + offset. For the first vertex x is 1 × 2 + 1 =
    // 3 and t is 8 × 0.25 + 1 = 3.
    arrays.PositionScale[0] = arrays.PositionScale[1] = arrays.PositionScale[2] = 2.f;
    arrays.PositionOffset[0] = 1.f;
    arrays.TexCoord[0].Type = EVCT_SHORT;
    arrays.TexCoord[0].Data = const_cast<s16*>(&raw[0][4]);
    arrays.TexCoord[0].Stride = 16;
    arrays.TexCoord[0].Scale[0] = arrays.TexCoord[0].Scale[1] = 0.25f;
    arrays.TexCoord[0].Offset[1] = 1.f;
    // Normals of a type the conversion does not read.
    arrays.Normal = {EVCT_UNSIGNED_SHORT, const_cast<s16*>(&raw[0][0]), 16};

    // Fills two vertices of 32 bytes with a pattern, so that zero normals show that append wrote
    // them and did not just skip them.
    std::memset(Batch->getVertexBuffer(), 0xAB, 64);
    Batch->append(arrays, 0, 2);
    EXPECT_EQ(floats(0, 0, 3), (std::vector<f32>{3.f, 4.f, 6.f}));
    EXPECT_EQ(floats(1, 0, 3), (std::vector<f32>{-1.f, 0.f, 10.f}));
    EXPECT_EQ(floats(0, 12, 3), (std::vector<f32>{0.f, 0.f, 0.f}));
    EXPECT_EQ(floats(0, 24, 2), (std::vector<f32>{1.f, 3.f}));
    EXPECT_EQ(floats(1, 24, 2), (std::vector<f32>{0.5f, 1.5f}));

    core::aabbox3d<f32> box;
    Batch->getBoundingBox(0, 2, box);
    EXPECT_EQ(box, core::aabbox3d<f32>(-1, 0, 6, 3, 4, 10));
    // The second argument is the end of the range and not a count, so 1 to 1 is empty and yields a
    // box of zeros.
    Batch->getBoundingBox(1, 1, box);
    EXPECT_EQ(box, core::aabbox3d<f32>(0, 0, 0, 0, 0, 0));
}

TEST_F(BatchBuffer, StorageIsKeptReplacedOrGivenUp)
{
    u8* owned = Batch->getVertexBuffer();
    // Asking for the same size again keeps the allocation.
    Batch->setVertexBuffer(nullptr, 1024, true, false);
    EXPECT_EQ(Batch->getVertexBuffer(), owned);

    std::vector<S3DVertex> vertices(4);
    Batch->append(describe(vertices), 0, 4);
    u8 outside[96];
    // With positions only a vertex takes 12 bytes, so four of them fill 48. They are copied while
    // the batch still uses its own storage.
    std::memcpy(outside, owned, 48);
    // Kept contents are cut to the new size.
    Batch->setVertexBuffer(outside, 36, false, true);
    // 36 bytes hold 36 / 12 = 3 vertices, so the fourth is lost.
    EXPECT_EQ(Batch->getVertexCount(), 3u);
    EXPECT_EQ(Batch->getPosition(0).X, 0.f);
    Batch->setVertexBuffer(outside, 96, false, false);
    EXPECT_EQ(Batch->getVertexCount(), 0u);
    EXPECT_EQ(Batch->getVertexCapacity(), 8u);

    // This also takes the batch off the local array before that goes out of scope.
    Batch->setVertexBuffer(nullptr, 0, false, false);
    EXPECT_EQ(Batch->getVertexBufferSize(), 0u);
    EXPECT_EQ(Batch->getVertexCapacity(), 0u);
    // Without storage nothing is written.
    EXPECT_EQ(Batch->append(describe(vertices), 0, 4), 0u);
    EXPECT_EQ(Batch->getVertexCount(), 0u);

    // An odd size is rounded up to hold whole 16-bit indices, so 7 bytes become 8.
    Batch->setIndexBuffer(nullptr, 7, true, false);
    EXPECT_EQ(Batch->getIndexBufferSize(), 8u);
}

TEST_F(BatchBuffer, MeshBufferAppendsRefuseWhatDoesNotFit)
{
    Batch->setIndexBuffer(nullptr, 12, true, false); // six indices
    std::vector<S3DVertex> vertices(4);
    const S3DVertexComponentArrays arrays = describe(vertices);
    const u16 quad[] = {0, 1, 2, 0, 2, 3};
    Batch->append(&arrays, 4, quad, 6);
    EXPECT_EQ(Batch->getIndexCount(), 6u);
    EXPECT_EQ(Batch->getVertexCount(), 4u);

    // The index storage is full, though there is still room for vertices. Both halves have to be
    // refused together, since vertices stored without their indices would only shift the base of
    // later draws.
    Batch->append(&arrays, 4, quad, 6);
    EXPECT_EQ(Batch->getIndexCount(), 6u);
    EXPECT_EQ(Batch->getVertexCount(), 4u);
}

TEST_F(BatchBuffer, ACopyOwnsTheUsedPartAndTheMaterial)
{
    Batch->getMaterial().MaterialType = EMT_SOLID;
    Batch->getMaterial().setFlag(EMF_LIGHTING, false);
    std::vector<S3DVertex> vertices = {S3DVertex(1, 2, 3, 0, 0, 1, SColor(), 0, 0),
                                       S3DVertex(4, 5, 6, 0, 0, 1, SColor(), 0, 0),
                                       S3DVertex(7, 8, 9, 0, 0, 1, SColor(), 0, 0)};
    const u16 triangle[] = {0, 1, 2};
    Batch->append(triangle, 0, 1, scene::EPT_TRIANGLES);
    Batch->append(describe(vertices), 0, 3);

    // The copy is sized by what is used: three vertices of 12 bytes make 36, where the source has
    // 1024.
    CBatchBuffer* copy = new CBatchBuffer(Batch);
    EXPECT_EQ(copy->getVertexCount(), 3u);
    EXPECT_EQ(copy->getIndexCount(), 3u);
    EXPECT_EQ(copy->getVertexBufferSize(), 36u);
    EXPECT_NE(copy->getVertexBuffer(), Batch->getVertexBuffer());
    EXPECT_EQ(copy->getPosition(2), core::vector3d<f32>(7, 8, 9));
    EXPECT_EQ(copy->getMaterial().Flags, Batch->getMaterial().Flags);
    copy->recalculateBoundingBox();
    EXPECT_EQ(copy->getBoundingBox(), core::aabbox3d<f32>(1, 2, 3, 7, 8, 9));
    copy->drop();
}

} // namespace
