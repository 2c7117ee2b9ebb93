/*
 * Checks how the patches of a terrain become collision triangles and how queries hand them out. A
 * fake terrain node supplies vertices, indices and boxes for each patch; the selector takes them
 * in when it is constructed or refilled through setTriangleData, and the query helper reads them
 * back by room, box, segment or transform. Patch order matters throughout, because triangles come
 * out patch by patch and a patch is either handed out whole or skipped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CTerrainTriangleSelector.h"
#include "engine/scene/ITerrainSceneNode.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using core::aabbox3df;
using core::line3df;
using core::triangle3df;
using core::vector3df;
using test::Ref;

namespace
{

/*! A terrain of 2 × 2 patches over a 3 × 3 grid of vertices 10 apart (vertex 3z + x at
    (10x, x + z, 10z)). Patch (x, z) covers the cell at (x, z) with two triangles, except
    that patch (1, 1) repeats them twice more and patch (0, 1) adds a partial triple. */
class FakeTerrain : public ITerrainSceneNode
{
public:
    FakeTerrain() : ITerrainSceneNode(-1)
    {
        // The creating reference belongs to this node and is given back in the destructor.
        Buffer = new SMeshBufferLightMap;
        for (u32 z = 0; z < 3; ++z)
            for (u32 x = 0; x < 3; ++x) {
                video::S3DVertex2TCoords v;
                v.Pos.set(10.0f * x, static_cast<f32>(x + z), 10.0f * z);
                Buffer->Vertices.push_back(v);
            }
        // With x outer and z inner, patch (x, z) lands at x * 2 + z, the position both patch
        // lookups compute: (0, 1) is entry 1 and (1, 0) is entry 2. Swapping the loops would
        // exchange those two patches.
        for (s32 x = 0; x < 2; ++x)
            for (s32 z = 0; z < 2; ++z) {
                const u32 a = 3 * z + x;
                std::vector<u32> cell = {a, a + 3, a + 1, a + 1, a + 3, a + 4};
                if (x == 1 && z == 1)
                    cell.insert(cell.end(), {a, a + 3, a + 1, a + 1, a + 3, a + 4});
                if (x == 1 && z == 1)
                    cell.insert(cell.end(), {a, a + 3, a + 1, a + 1, a + 3, a + 4});
                // Here a is 3, so the extra indices are 3, 99, 4 and then 3, 4. The triple names
                // vertex 99 where only nine exist, and the last two indices never make up a
                // triple.
                if (x == 0 && z == 1)
                    cell.insert(cell.end(), {a, 99, a + 1, a, a + 1});
                Indices.push_back(cell);
                Boxes.push_back(
                    aabbox3df(10.0f * x, 0, 10.0f * z, 10.0f * (x + 1), 4, 10.0f * (z + 1)));
            }
    }
    ~FakeTerrain() override { Buffer->drop(); }

    void render(void*) override {}
    const aabbox3df& getBoundingBox() const override { return Whole; }
    IMeshBuffer* getRenderBuffer() override { return Buffer; }
    s32 getPatchCount() const override { return Side; }
    const aabbox3df& getBoundingBox(s32 x, s32 z) const override { return Boxes[x * 2 + z]; }
    // Replaces whatever the array held, so a caller may reuse one array for several patches, and
    // notes the requested LOD so that a test can see it was passed on.
    s32 getIndicesForPatch(core::array<u32>& indices, s32 x, s32 z, s32 LOD) override
    {
        LODs.push_back(LOD);
        indices.clear();
        for (u32 i : Indices[x * 2 + z])
            indices.push_back(i);
        return static_cast<s32>(indices.size());
    }
    // The rest of the terrain interface is not asked for by the selector.
    u32 getIndexCount() const override { return 0; }
    IMesh* getMesh() override { return nullptr; }
    void getMeshBufferForLOD(IDynamicMeshBuffer&, s32) const override {}
    s32 getCurrentLODOfPatches(core::array<s32>&) const override { return 0; }
    void setLODOfPatch(s32, s32, s32) override {}
    const vector3df& getTerrainCenter() const override { return Whole.MinEdge; }
    f32 getHeight(f32, f32) const override { return 0; }
    void setCameraMovementDelta(f32) override {}
    void setCameraRotationDelta(f32) override {}
    void setDynamicSelectorUpdate(bool) override {}
    bool overrideLODDistance(s32, f64) override { return false; }
    void scaleTexture(f32, f32) override {}
    bool loadHeightMap(io::IReadFile*, video::SColor, s32) override { return false; }
    bool loadHeightMapRAW(io::IReadFile*, s32, video::SColor, s32) override { return false; }

    SMeshBufferLightMap* Buffer;
    std::vector<std::vector<u32>> Indices;
    std::vector<aabbox3df> Boxes;
    std::vector<s32> LODs;
    aabbox3df Whole{0, 0, 0, 20, 4, 20};
    // A test sets this to -1 to mimic a terrain without patches. It must not exceed 2, since the
    // lookups above hold only four patches.
    s32 Side = 2;
};

// Runs one of the three getTriangles forms into an array of exactly room entries. A box wins over
// a segment, and with neither the unfiltered form is used.
std::vector<triangle3df> query(const ITriangleSelector* selector, s32 room,
                               const aabbox3df* box = nullptr, const line3df* line = nullptr,
                               const core::matrix4* transform = nullptr)
{
    std::vector<triangle3df> out(room);
    // The selector has to overwrite this value even when it hands out nothing: left at -5, it
    // would turn into a huge size in the resize below, which would throw.
    s32 count = -5;
    if (box)
        selector->getTriangles(out.data(), room, count, *box, transform);
    else if (line)
        selector->getTriangles(out.data(), room, count, *line, transform);
    else
        selector->getTriangles(out.data(), room, count, transform);
    out.resize(count);
    return out;
}

// Repeats the position formula of the FakeTerrain constructor and must change with it; vertex(1,
// 0) is (10, 1, 0).
vector3df vertex(u32 x, u32 z)
{
    return vector3df(10.0f * x, static_cast<f32>(x + z), 10.0f * z);
}

} // namespace

TEST(TerrainSelector, PatchTrianglesKeepTheirIndexOrderAndOnlyWholeValidTriples)
{
    Ref<FakeTerrain> terrain(new FakeTerrain);
    Ref<CTerrainTriangleSelector> selector(new CTerrainTriangleSelector(terrain.get(), 3));
    // 2 + 2 + 3 (two valid, one past the vertices, a partial triple) + 6.
    EXPECT_EQ(selector->getTriangleCount(), 12);
    // One request for each of the four patches, all with the LOD given to the constructor.
    EXPECT_EQ(terrain->LODs, std::vector<s32>({3, 3, 3, 3}));

    // For t[0], C − A is (10, 1, 0) and B − A is (0, 1, 10), so (C − A) × (B − A) is (10, -100,
    // 10), with Y below zero.
    const std::vector<triangle3df> t = query(selector.get(), 100);
    ASSERT_EQ(t.size(), 12u);
    // Patch (0, 0) first: indices 0, 3, 1 in that order.
    EXPECT_EQ(t[0], triangle3df(vertex(0, 0), vertex(0, 1), vertex(1, 0)));
    // The mesh normal of these indices, (p1 − p0) × (p2 − p0), points up; the collision
    // normal (C − A) × (B − A) of the unreversed corners points down.
    EXPECT_LT(t[0].getNormal().Y, 0.0f);

    // A second fill replaces the patches.
    selector->setTriangleData(terrain.get(), 0);
    // Appending instead of replacing would give 24.
    EXPECT_EQ(selector->getTriangleCount(), 12);
    EXPECT_EQ(query(selector.get(), 100).size(), 12u);
}

TEST(TerrainSelector, QueriesTakeWholePatchesThatFitAndTouch)
{
    Ref<FakeTerrain> terrain(new FakeTerrain);
    Ref<CTerrainTriangleSelector> selector(new CTerrainTriangleSelector(terrain.get(), 0));

    // Patches in list order: (0,0) 2, (0,1) 2, (1,0) 2, (1,1) 6 triangles.
    const aabbox3df nearOrigin(1, -1, 1, 2, 1, 2);
    EXPECT_EQ(query(selector.get(), 100, &nearOrigin).size(), 2u);
    // The box starts at z = 10, the edge shared by patches (0, 0) and (0, 1). Touching counts as
    // meeting, so both give their two triangles.
    const aabbox3df onTheLine(1, -1, 10, 2, 1, 12);
    EXPECT_EQ(query(selector.get(), 100, &onTheLine).size(), 4u);
    const aabbox3df away(50, 50, 50, 60, 60, 60);
    EXPECT_TRUE(query(selector.get(), 100, &away).empty());

    // Falls through the middle of patch (1, 1), so its six triangles come back, the repeated ones
    // included.
    const line3df down(15, 10, 15, 15, -10, 15);
    EXPECT_EQ(query(selector.get(), 100, nullptr, &down).size(), 6u);

    // Room for 5: the 6 of patch (1,1) never fit, the others fill 4; room for 3: the first
    // patch, then a later one of 2 does not fit either.
    EXPECT_EQ(query(selector.get(), 5).size(), 4u);
    EXPECT_EQ(query(selector.get(), 3).size(), 2u);
    // Meets only patches (1, 0) and (1, 1). The first fills two of the three places, and the six
    // of the second do not fit in the one left.
    const aabbox3df lastTwo(11, -1, 1, 19, 5, 19);
    EXPECT_EQ(query(selector.get(), 3, &lastTwo).size(), 2u);
    EXPECT_EQ(query(selector.get(), 0).size(), 0u);
}

TEST(TerrainSelector, OnlyTheCallersTransformMovesTheTriangles)
{
    Ref<FakeTerrain> terrain(new FakeTerrain);
    terrain->setPosition(vector3df(1000, 0, 0));
    terrain->updateAbsolutePosition();
    Ref<CTerrainTriangleSelector> selector(new CTerrainTriangleSelector(terrain.get(), 0));
    // The node stands at x = 1000, yet the first corner stays at the origin: the selector does not
    // add the node's own position to those in the buffer.
    EXPECT_EQ(query(selector.get(), 100)[0].pointA, vertex(0, 0));

    core::matrix4 lift;
    lift.setTranslation(vector3df(0, 5, 0));
    EXPECT_EQ(query(selector.get(), 100, nullptr, nullptr, &lift)[0].pointA, vector3df(0, 5, 0));
}

TEST(TerrainSelector, NoNodeOrNoPatchesGiveNoTriangles)
{
    Ref<CTerrainTriangleSelector> none(new CTerrainTriangleSelector(nullptr, 0));
    EXPECT_EQ(none->getTriangleCount(), 0);
    EXPECT_TRUE(query(none.get(), 10).empty());

    Ref<FakeTerrain> terrain(new FakeTerrain);
    Ref<CTerrainTriangleSelector> selector(new CTerrainTriangleSelector(terrain.get(), 0));
    // A patch count below zero must leave the selector empty, dropping the 12 triangles it took in
    // at construction.
    terrain->Side = -1;
    selector->setTriangleData(terrain.get(), 0);
    EXPECT_EQ(selector->getTriangleCount(), 0);
    selector->setTriangleData(nullptr, 0);
    EXPECT_TRUE(query(selector.get(), 10).empty());

    Ref<test::RecordingVideoDriver> driver(new test::RecordingVideoDriver());
    Ref<CSceneManager> manager(new CSceneManager(driver.get(), nullptr, nullptr, nullptr, nullptr));
    // Restored so that the selector made through the scene manager finds four patches again.
    terrain->Side = 2;
    Ref<ITriangleSelector> made(manager->createTerrainTriangleSelector(terrain.get(), 0));
    EXPECT_EQ(made->getTriangleCount(), 12);
}
