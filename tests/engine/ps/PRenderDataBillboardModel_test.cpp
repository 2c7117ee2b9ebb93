/*
 * Checks the vertex and index data that the billboard model writes for a quad mesh: memory layout,
 * corner values, when vertices are rebuilt and how the buffer is sized. The fixture joins a quad
 * buffer, a material and a system limited to ten particles. Tests put particles straight into the
 * list and read the result of getRenderData through its component pointers and strides. That call
 * does not rebuild vertices within a step, so tests that change something afterwards call
 * applyPRenderData first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/ps/CPSQuadMeshBuffer.h"
#include "tests/engine/ps/PSTestUtil.h"

using namespace viz;
using core::vector3df;
using test::parameter;

namespace
{

class BillboardRenderData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Quad = new ps::CPSQuadMeshBuffer();
        Material.DiffuseColor = video::SColor(255, 10, 20, 30);
        Quad->setMaterial(&Material);
        System = test::makeParticleSystem();
        parameter<scene::IMeshBuffer*>(*System, "RenderMesh") = Quad;
        parameter<s32>(*System, "MaxParticles") = 10;
        // The restart comes after the mesh and the limit are set, because the buffer is laid out
        // from them.
        System->restart();
    }
    void TearDown() override
    {
        // The system goes first, while the mesh it was given still exists.
        System.reset();
        Quad->drop();
    }

    ps::SParticle& add(const vector3df& at, f32 size)
    {
        ps::SParticle p;
        p.Position = at;
        p.Size = size;
        System->Particles.push_back(p);
        return System->Particles.back();
    }
    // Vertex v's component as floats (or the colour's word) through the arrays.
    template <class T> const T* at(const video::S3DVertexComponentArrays::SComponent& c, u32 v)
    {
        // Stepping by the stride makes the same access work for interleaved and for separate
        // arrays.
        return reinterpret_cast<const T*>(static_cast<const u8*>(c.Data) + v * c.Stride);
    }
    const f32* texCoord(const ps::SRenderData& d, u32 v)
    {
        return reinterpret_cast<const f32*>(static_cast<const u8*>(d.Arrays.TexCoord[0].Data) +
                                            v * d.Arrays.TexCoord[0].Stride);
    }
    ps::PRenderDataBillboardModel<ps::SParticle>* model()
    {
        return dynamic_cast<ps::PRenderDataBillboardModel<ps::SParticle>*>(System.get());
    }

    ps::CPSQuadMeshBuffer* Quad = nullptr;
    video::SMaterial Material;
    std::unique_ptr<test::ParticleSystem> System;
};

} // namespace

TEST_F(BillboardRenderData, TheQuadBufferIsLaidOutInterleaved)
{
    // Ten particles of four vertices at 36 bytes each make 1440. The 36 are position 12, normal
    // 12, texture coordinate 8 and colour 4, which also gives the offsets 0, 12, 24 and 32 below.
    EXPECT_EQ(System->getRenderBufferSizeNeeded(), 1440);
    EXPECT_EQ(model()->Capacity, 1440u);
    const ps::SRenderData& d = System->getRenderData(0);
    const u8* base = static_cast<const u8*>(model()->RenderBuffer);
    EXPECT_EQ(d.Arrays.Position.Data, base);
    EXPECT_EQ(d.Arrays.Normal.Data, base + 12);
    EXPECT_EQ(d.Arrays.TexCoord[0].Data, base + 24);
    EXPECT_EQ(d.Arrays.Color.Data, base + 32);
    EXPECT_EQ(d.Arrays.TexCoord[1].Data, nullptr);
    EXPECT_EQ(d.Arrays.Position.Stride, 36u);
    EXPECT_EQ(d.VerticesPerParticle, 4u);
    EXPECT_EQ(d.ParticleCount, 0u);
}

TEST_F(BillboardRenderData, CornersFaceTheCameraWithTheirColourAndTextureMap)
{
    ps::SParticle& plain = add(vector3df(5.f, 0.f, 0.f), 2.f);
    // Written before the next add, which may move the particles and leave this reference dangling.
    plain.Color = video::SColor(255, 1, 2, 3);
    ps::SParticle& animated = add(vector3df(0.f, 0.f, 0.f), 1.f);
    // The particle with an animation length shows its own colour and texture matrix; the plain one
    // takes the material's colour and unmapped coordinates.
    animated.AnimLength = 1.f;
    animated.Color = video::SColor(128, 1, 2, 3);
    const f32 map[6] = {0.5f, 0.f, 0.5f, 0.f, 0.5f, 0.f};
    std::memcpy(animated.TextureMatrix, map, sizeof map);

    const ps::SRenderData& d = System->getRenderData(0);
    ASSERT_EQ(d.ParticleCount, 2u);
    // Size 2 around x = 5 reaches 1 to each side. The order is top left, bottom left, bottom
    // right, top right.
    const vector3df corners[4] = {vector3df(4.f, 1.f, 0.f), vector3df(4.f, -1.f, 0.f),
                                  vector3df(6.f, -1.f, 0.f), vector3df(6.f, 1.f, 0.f)};
    const f32 plainUV[4][2] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
    // The map gives u' = 0.5 * u + 0.5 and v' = 0.5 * v, so the corner (1, 1) lands on (1, 0.5).
    const f32 mappedUV[4][2] = {{0.5f, 0.f}, {0.5f, 0.5f}, {1.f, 0.5f}, {1.f, 0.f}};
    for (u32 k = 0; k < 4; ++k) {
        const f32* p = at<f32>(d.Arrays.Position, k);
        EXPECT_EQ(vector3df(p[0], p[1], p[2]), corners[k]) << k;
        const f32* n = at<f32>(d.Arrays.Normal, k);
        EXPECT_EQ(vector3df(n[0], n[1], n[2]), vector3df(0.f, 0.f, 1.f));
        EXPECT_EQ(*at<u32>(d.Arrays.Color, k), Material.DiffuseColor.color) << "own colour unused";
        EXPECT_EQ(*at<u32>(d.Arrays.Color, 4 + k), animated.Color.color);
        EXPECT_FLOAT_EQ(texCoord(d, k)[0], plainUV[k][0]);
        EXPECT_FLOAT_EQ(texCoord(d, k)[1], plainUV[k][1]);
        EXPECT_FLOAT_EQ(texCoord(d, 4 + k)[0], mappedUV[k][0]);
        EXPECT_FLOAT_EQ(texCoord(d, 4 + k)[1], mappedUV[k][1]);
    }
    // Two triangles share the diagonal 0-2 of each quad, and the second particle's indices are
    // shifted by its four vertices.
    EXPECT_EQ(d.Indices, (std::vector<u16>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));

    // Without a material the prototype answers opaque white.
    Quad->setMaterial(nullptr);
    // An explicit rebuild is needed, as the vertices of this step already exist.
    System->applyPRenderData(System->begin(), System->end());
    EXPECT_EQ(*at<u32>(System->getRenderData(0).Arrays.Color, 0), 0xFFFFFFFFu);
}

TEST_F(BillboardRenderData, VerticesAreBuiltOncePerStep)
{
    add(vector3df(0.f, 0.f, 0.f), 1.f);
    const ps::SRenderData& d = System->getRenderData(0);
    // Copied as a value, because the rebuild below may overwrite the memory it came from.
    const f32 x = at<f32>(d.Arrays.Position, 0)[0];
    System->Particles[0].Position.X = 7.f;
    EXPECT_EQ(at<f32>(System->getRenderData(0).Arrays.Position, 0)[0], x) << "same step";
    System->applyPRenderData(System->begin(), System->end());
    EXPECT_EQ(at<f32>(System->getRenderData(0).Arrays.Position, 0)[0], x + 7.f);
}

TEST_F(BillboardRenderData, NoMoreParticlesAreWrittenThanTheBufferHolds)
{
    // A buffer of the caller's for two particles, five alive.
    std::vector<u8> own(2 * 144 + 10);
    // 298 bytes hold two whole particles of 144; the 10 left over must stay unused.
    System->setRenderBuffer(own.data(), static_cast<unsigned long>(own.size()));
    EXPECT_FALSE(parameter<bool>(*System, "AllocateBuffer"));
    for (int i = 0; i < 5; ++i)
        add(vector3df(0.f, 0.f, 0.f), 1.f);
    const ps::SRenderData& d = System->getRenderData(0);
    EXPECT_EQ(d.ParticleCount, 2u);
    EXPECT_EQ(d.Indices.size(), 12u);
    EXPECT_EQ(d.Arrays.Position.Data, own.data());
    System->setRenderBuffer(nullptr, 99);
    EXPECT_EQ(model()->RenderBuffer, own.data()) << "a null buffer changes nothing";
}

TEST_F(BillboardRenderData, AnOpenLimitGrowsTheBufferWithTheLiveCount)
{
    parameter<s32>(*System, "MaxParticles") = 0;
    System->restart();
    // With no limit there is no size to reserve ahead, so the buffer grows when the vertices are
    // built.
    EXPECT_EQ(System->getRenderBufferSizeNeeded(), 0);
    for (int i = 0; i < 30; ++i)
        add(vector3df(0.f, 0.f, 0.f), 1.f);
    EXPECT_EQ(System->getRenderData(0).ParticleCount, 30u);
    const u64 grown = model()->Capacity;
    EXPECT_GE(grown, 30u * 144u);
    System->Particles.resize(3);
    System->applyPRenderData(System->begin(), System->end());
    EXPECT_EQ(System->getRenderData(0).ParticleCount, 3u);
    EXPECT_EQ(model()->Capacity, grown) << "never shrinks";
}

TEST_F(BillboardRenderData, SeparateArraysFitTheBuffer)
{
    parameter<bool>(*System, "Interleave") = false;
    System->restart();
    add(vector3df(1.f, 2.f, 3.f), 0.f);
    const ps::SRenderData& d = System->getRenderData(0);
    const u8* base = static_cast<const u8*>(model()->RenderBuffer);
    EXPECT_EQ(d.Arrays.Position.Stride, 12u);
    EXPECT_EQ(d.Arrays.Normal.Data, base + 12 * 40);
    EXPECT_EQ(d.Arrays.Color.Data, base + (12 + 12 + 8) * 40);
    // 40 vertices are the ten particles' corners. The colours start at byte 1280 and end at 1440,
    // the same total as interleaved.
    EXPECT_LE(static_cast<u64>((12 + 12 + 8 + 4) * 40), model()->Capacity);
    // Size 0 puts all corners on the centre, so the last one still has its z of 3.
    EXPECT_EQ(at<f32>(d.Arrays.Position, 3)[2], 3.f);
}
