/*
 * Follows a terrain node from loading a height map to choosing levels of detail, building indices,
 * answering heights, saving and cloning. Maps are made in memory, stored by name in a memory file
 * system and read through load(), which fills a grid mesh and a render buffer. A frame may choose
 * an LOD for each patch from the camera's place and then rebuild the indices. Tests that force
 * LODs by hand therefore run a frame first, so that the next one with a still camera leaves their
 * values alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "engine/io/CAttributes.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CDynamicMeshBuffer.h"
#include "engine/scene/CTerrainSceneNode.h"
#include "engine/scene/CTerrainTriangleSelector.h"
#include "engine/scene/ICameraSceneNode.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemoryFileSystem.h"
#include "tests/support/PrimitiveDrawRecorder.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;
using test::Ref;

namespace
{

//! A square bitmap whose pixel (x, y) has the grey value grey(x, y).
template <class Grey> test::Bytes greyMap(u32 side, Grey grey)
{
    // Rows follow one another with x running fastest, and the same byte goes into all three
    // channels. The cast keeps the low 8 bits, so grey() should stay below 256.
    test::Bytes rgb;
    for (u32 y = 0; y < side; ++y)
        for (u32 x = 0; x < side; ++x)
            for (int i = 0; i < 3; ++i)
                rgb.push_back(static_cast<uint8_t>(grey(x, y)));
    return test::makeBmp24(static_cast<int32_t>(side), static_cast<int32_t>(side), rgb);
}

test::Bytes flatMap(u32 side)
{
    return greyMap(side, [](u32, u32) { return 0u; });
}

//! Terrain nodes under a recording scene whose file system holds the maps by name.
struct TerrainTest : test::NodeSceneTest
{
    TerrainTest() : Files(new test::MemoryFileSystem)
    {
        Camera = Scene->addCameraSceneNode(nullptr, vector3df(8, 30, -40), vector3df(8, 0, 8));
    }
    // Gives back the reference that came with the new in the constructor.
    ~TerrainTest() override { Files->drop(); }

    CTerrainSceneNode* addTerrain(s32 maxLOD = 5, E_TERRAIN_PATCH_SIZE patch = ETPS_17,
                                  const vector3df& position = vector3df(0, 0, 0),
                                  const vector3df& scale = vector3df(1, 1, 1))
    {
        auto* node =
            new CTerrainSceneNode(Files, -1, maxLOD, patch, position, core::quaternion(), scale);
        // The root has to take its reference before the drop, which would otherwise destroy the
        // node. The returned pointer is borrowed from the scene.
        Scene->getRootSceneNode()->addChild(node);
        node->drop();
        return node;
    }

    //! Loads the map, stored under the name, as an image or as RAW samples.
    bool load(CTerrainSceneNode* node, const char* name, const test::Bytes& bytes, s32 rawBits = 0)
    {
        // The entry stays in the file system after the load, under the name the node remembers,
        // and replaces an older map of that name.
        Files->Files[name] = bytes;
        io::IReadFile* file = Files->createAndOpenFile(name);
        // Zero bits select the image loader; other values go to the RAW loader, even those it
        // refuses.
        const bool loaded =
            rawBits ? node->loadHeightMapRAW(file, rawBits) : node->loadHeightMap(file);
        file->drop();
        return loaded;
    }

    //! Moves the camera keeping its view direction.
    void moveCamera(const vector3df& position)
    {
        // The target must move first, because the shift is taken from the camera's old position.
        // After setPosition it would be zero and the view would turn.
        Camera->setTarget(Camera->getTarget() + position - Camera->getPosition());
        Camera->setPosition(position);
        Camera->updateAbsolutePosition();
    }

    test::MemoryFileSystem* Files;
    ICameraSceneNode* Camera;
};

std::vector<s32> lodsOf(CTerrainSceneNode* node)
{
    // Entry 0 is patch (0, 0), the one the LOD tests look at.
    core::array<s32> lods;
    node->getCurrentLODOfPatches(lods);
    return std::vector<s32>(lods.const_pointer(), lods.const_pointer() + lods.size());
}

} // namespace

TEST_F(TerrainTest, TheMapSizeDecidesTheIndexWidthAndThePatchesTheLODs)
{
    // 257 * 257 = 66049 vertices do not fit 16-bit indices, while 255 * 255 = 65025 do. Patches
    // per side are whole ones: 254 / 16 leaves 15. The maximum LOD is the highest level, so 0
    // gives one level, and the patch size caps it, as with 9 on a patch of 9, which gives three.
    const struct
    {
        u32 Side;
        s32 MaxLOD;
        E_TERRAIN_PATCH_SIZE Patch;
        s32 LODs, Patches;
        video::E_INDEX_TYPE Indices;
    } cases[] = {
        {257, 5, ETPS_17, 4, 16, video::EIT_32BIT},
        {255, 5, ETPS_17, 4, 15, video::EIT_16BIT},
        {33, 9, ETPS_9, 3, 4, video::EIT_16BIT},
        {33, 0, ETPS_33, 1, 1, video::EIT_16BIT},
        // A patch size the terrain does not know becomes 17.
        {33, 5, static_cast<E_TERRAIN_PATCH_SIZE>(10), 4, 2, video::EIT_16BIT},
    };
    for (const auto& c : cases) {
        CTerrainSceneNode* node = addTerrain(c.MaxLOD, c.Patch);
        ASSERT_TRUE(load(node, "map.bmp", flatMap(c.Side))) << c.Side;
        EXPECT_EQ(node->getLODCount(), c.LODs) << c.Side;
        EXPECT_EQ(node->getPatchCount(), c.Patches);
        EXPECT_EQ(node->getRenderBuffer()->getVertexCount(), c.Side * c.Side);
        EXPECT_EQ(node->getRenderBuffer()->getIndexType(), c.Indices);
        EXPECT_EQ(node->getType(), MAKE_VIZ_ID('t', 'e', 'r', 'r'));
        EXPECT_EQ(node->getAutomaticCulling(), EAC_OFF);
    }
}

TEST_F(TerrainTest, AFlatBlackMapIsFlatWithUprightNormals)
{
    CTerrainSceneNode* node = addTerrain();
    ASSERT_TRUE(load(node, "flat.bmp", flatMap(33)));
    // getMesh() holds the grid in the terrain's own space, which is why the heights can be
    // compared with the map directly.
    const IMeshBuffer* grid = node->getMesh()->getMeshBuffer(0);
    for (u32 i = 0; i < grid->getVertexCount(); ++i) {
        EXPECT_EQ(grid->getPosition(i).Y, 0.0f);
        EXPECT_EQ(grid->getNormal(i), vector3df(0, 1, 0));
    }
    EXPECT_EQ(node->getBoundingBox(), core::aabbox3df(0, 0, 0, 32, 0, 32));
    EXPECT_EQ(node->getTerrainCenter(), vector3df(16, 0, 16));
}

TEST_F(TerrainTest, HeightsComeFromTheMirroredImageAndAnswerAtVerticesOnly)
{
    CTerrainSceneNode* node = addTerrain(5, ETPS_9, vector3df(10, 20, 30), vector3df(2, 3, 4));
    // Before a map is loaded the height is 0, not the value used for places outside the terrain.
    EXPECT_EQ(node->getHeight(0, 0), 0.0f);
    ASSERT_TRUE(load(node, "ramp.bmp", greyMap(9, [](u32 x, u32 y) { return 10 * x + y; })));
    // Vertex (r, c) reads pixel (8 - r, c).
    const struct
    {
        f32 X, Z, Height;
    } cases[] = {
        {10 + 2 * 3, 30 + 4 * 5, 20 + 3 * (10 * 5 + 5)},
        {10, 30, 20 + 3 * 80},
        {10 + 2 * 7.5f, 30, 20 + 3 * 5}, // halfway from 10 to 0
        {10 + 2 * 8, 30, -999999.9f},    // the last row
        {10, 30 + 4 * 8, -999999.9f},    // the last column
        {9, 30, -999999.9f},
        {std::nanf(""), 30, -999999.9f},
    };
    // For the first case r = 3 and c = 5 read pixel (5, 5) with grey 55, so the height is 20 + 3 *
    // 55 = 185. Places outside the grid, on its last row or column, or at NaN give -999999.9, as
    // no full cell starts there.
    for (const auto& c : cases)
        EXPECT_NEAR(node->getHeight(c.X, c.Z), c.Height, 1e-2f) << c.X << ", " << c.Z;

    // A scale of 0 along X leaves no way back from world to grid coordinates, so the answer is the
    // outside value.
    node->setScale(vector3df(0, 1, 1));
    EXPECT_EQ(node->getHeight(10, 30), -999999.9f);
}

TEST_F(TerrainTest, LODsStayUntilTheCameraMovesTenUnits)
{
    CTerrainSceneNode* node = addTerrain();
    ASSERT_TRUE(load(node, "flat.bmp", flatMap(33)));
    Camera->setTarget(vector3df(8, 0, 30));
    Camera->setPosition(vector3df(8, 5, -5));
    Camera->updateAbsolutePosition();
    frame();
    const std::vector<s32> measured = lodsOf(node);
    EXPECT_EQ(measured[0], 0);

    // LOD 3 serves as a marker: a new choice puts patch 0 back to 0, while a skipped one leaves
    // the 3 standing.
    node->setLODOfPatch(0, 0, 3);
    const struct
    {
        f32 X;
        s32 Patch0;
    } moves[] = {{8 + 9.9f, 3}, {8 + 10.0f, 0}};
    // A move of 9.9 keeps the marker and one of exactly 10 triggers a new choice, so the limit
    // itself counts as moved.
    for (const auto& move : moves) {
        moveCamera(vector3df(move.X, 5, -5));
        frame();
        EXPECT_EQ(lodsOf(node)[0], move.Patch0) << move.X;
        // Marks the patch and returns the camera to X = 8, so that the next move is measured from
        // the same place. The marker is set once more after the frame, which may have chosen anew.
        node->setLODOfPatch(0, 0, 3);
        moveCamera(vector3df(8, 5, -5));
        frame();
        node->setLODOfPatch(0, 0, 3);
    }
    // A change of position forces the next choice.
    node->setPosition(vector3df(0, 0, 0));
    frame();
    EXPECT_EQ(lodsOf(node)[0], 0);
}

TEST_F(TerrainTest, BordersSnapToACoarserNeighbourAndIgnoreAHiddenOne)
{
    CTerrainSceneNode* node = addTerrain();
    ASSERT_TRUE(load(node, "flat.bmp", flatMap(33)));
    const auto firstRowColumns = [node]() {
        core::array<u32> indices;
        // The -1 asks for the patch's current LOD. Patch (1, 0) starts at grid row 16, the border
        // it shares with patch (0, 0), and an index splits into row and column by the grid's 33
        // vertices per side.
        const s32 count = node->getIndicesForPatch(indices, 1, 0, -1);
        std::set<u32> columns;
        // The loop runs to count, since the array can be longer than the part filled. A negative
        // error code makes it run zero times.
        for (s32 i = 0; i < count; ++i)
            if (indices[i] / 33 == 16)
                columns.insert(indices[i] % 33);
        return columns;
    };
    for (s32 i = 0; i < 4; ++i)
        node->setLODOfPatch(i / 2, i % 2, 0);
    node->setLODOfPatch(0, 0, 2);
    // LOD 2 steps over four vertices at a time. The finer patch must use the same columns on the
    // border, or gaps would open between the two.
    EXPECT_EQ(firstRowColumns(), (std::set<u32>{0, 4, 8, 12, 16}));
    node->setLODOfPatch(0, 0, -1);
    // A hidden neighbour has no border to match, so all 17 columns return.
    EXPECT_EQ(firstRowColumns().size(), 17u);

    // The walk of one patch at LOD 0: 16 × 16 quads, the LODs untouched.
    node->setLODOfPatch(1, 1, 2);
    const std::vector<s32> before = lodsOf(node);
    core::array<u32> indices;
    EXPECT_EQ(node->getIndicesForPatch(indices, 1, 1, 0), 1536);
    // The array has room for 17 * 17 quads, more than the 16 * 16 * 6 = 1536 indices written.
    EXPECT_EQ(indices.size(), 6u * 17u * 17u);
    EXPECT_EQ(lodsOf(node), before);
    // At LOD 2 the patch has 4 * 4 quads, and 16 * 6 is 96.
    EXPECT_EQ(node->getIndicesForPatch(indices, 1, 1, 2), 96);
    // A hidden patch asked for its current LOD gives -2, whereas a patch or an LOD out of range
    // gives -1.
    EXPECT_EQ(node->getIndicesForPatch(indices, 0, 0, -1), -2);
    EXPECT_EQ(node->getIndicesForPatch(indices, 2, 0, 0), -1);
    EXPECT_EQ(node->getIndicesForPatch(indices, 0, 0, 4), -1);

    // Out-of-range writes are ignored; an out-of-range box is the terrain's.
    node->setLODOfPatch(5, 0, 1);
    node->setLODOfPatch(0, 0, 4);
    node->setLODOfPatch(0, 0, -2);
    // With four levels, -1 to 3 can be set, so neither the LODs 4 and -2 nor the patch row 5 may
    // change anything.
    EXPECT_EQ(lodsOf(node), before);
    // The addresses are compared because the terrain's own box is returned, not an equal copy.
    EXPECT_EQ(&node->getBoundingBox(2, 0), &node->getBoundingBox());
    EXPECT_EQ(node->getBoundingBox(1, 1), core::aabbox3df(16, 0, 16, 32, 0, 32));
}

TEST_F(TerrainTest, DistancesFollowTheScaleUntilOverridden)
{
    CTerrainSceneNode* node = addTerrain();
    ASSERT_TRUE(load(node, "flat.bmp", flatMap(33)));
    // The thresholds are squared distances: 17 * 17 = 289, then 4, 16 and 25 times that, which is
    // 34, 68 and 85 squared.
    EXPECT_EQ(std::vector<f64>(node->getLODDistances().const_pointer(),
                               node->getLODDistances().const_pointer() + 4),
              (std::vector<f64>{289, 1156, 4624, 7225}));
    node->setScale(vector3df(2, 1, 1));
    EXPECT_EQ(node->getLODDistances()[0], 578.0);
    // There is no fifth level, so the call fails. It still ends the tie to the scale: back at
    // scale 1 the first threshold stays 578 instead of 289.
    EXPECT_FALSE(node->overrideLODDistance(4, 10.0));
    node->setScale(vector3df(1, 1, 1));
    EXPECT_EQ(node->getLODDistances()[0], 578.0);
    EXPECT_TRUE(node->overrideLODDistance(1, 10.0));
    // The distance is given plain and stored squared, 10 * 10.
    EXPECT_EQ(node->getLODDistances()[1], 100.0);
}

TEST_F(TerrainTest, RawSamplesOfEachSizeAndRefusedMapsKeepTheOldTerrain)
{
    // Writes each sample with its lowest byte first, the order in which the RAW data is expected
    // here.
    const auto raw = [](u32 count, u32 bytes, auto sample) {
        test::Bytes out;
        for (u32 i = 0; i < count; ++i) {
            const uint32_t value = sample(i);
            for (u32 b = 0; b < bytes; ++b)
                out.push_back(static_cast<uint8_t>(value >> (8 * b)));
        }
        return out;
    };
    const auto floatBits = [](f32 v) {
        uint32_t bits;
        // Copying the bytes gets the float's bits without reading it through a pointer of another
        // type, which C++ leaves undefined.
        std::memcpy(&bits, &v, sizeof(bits));
        return bits;
    };
    struct Case
    {
        s32 Bits;
        test::Bytes Data;
        f32 Height5, Height6;
    };
    // The 81 samples make a grid of 9 by 9. A 16-bit sample is divided by 256, so 5 * 256 + 128
    // becomes 5.5. Of the floats, number 5 is 1.25, and number 6 is a NaN, which must come in as
    // 0.
    const Case cases[] = {
        {8, raw(81, 1, [](u32 i) { return i; }), 5, 6},
        {16, raw(81, 2, [](u32 i) { return i * 256 + 128; }), 5.5f, 6.5f},
        {32, raw(81, 4, [&](u32 i) { return i == 6 ? 0x7FC00000u : floatBits(i * 0.25f); }), 1.25f,
         0},
    };
    for (const Case& c : cases) {
        CTerrainSceneNode* node = addTerrain(5, ETPS_9);
        ASSERT_TRUE(load(node, "map.raw", c.Data, c.Bits)) << c.Bits;
        EXPECT_EQ(node->getGridSize(), 9);
        const IMeshBuffer* grid = node->getMesh()->getMeshBuffer(0);
        // RAW samples fill the vertices in file order, unlike the mirrored image, so vertex 5
        // holds sample 5.
        EXPECT_EQ(grid->getPosition(5).Y, c.Height5) << c.Bits;
        EXPECT_EQ(grid->getPosition(6).Y, c.Height6) << c.Bits;
    }

    test::LogCapture log;
    CTerrainSceneNode* node = addTerrain(5, ETPS_9);
    // Height 7 marks the old terrain, which a refused map must leave in place.
    ASSERT_TRUE(load(node, "map.raw", raw(81, 1, [](u32) { return 7u; }), 8));
    const struct
    {
        test::Bytes Data;
        s32 Bits;
    } refused[] = {
        {raw(81, 3, [](u32) { return 1u; }), 24}, // no such sample size
        {raw(3, 1, [](u32) { return 1u; }), 8},   // a grid of 1
        {raw(0, 1, [](u32) { return 1u; }), 16},  // nothing at all
        {flatMap(1), 0},                          // an image of one pixel
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(load(node, "bad", r.Data, r.Bits)) << r.Bits;
        EXPECT_EQ(node->getGridSize(), 9);
        // The refusals have to come before the old grid is given up, or size and height would be
        // lost.
        EXPECT_EQ(node->getMesh()->getMeshBuffer(0)->getPosition(0).Y, 7.0f);
    }
    EXPECT_EQ(log.count("Height map refused: RAW samples are 8, 16 or 32 bits", ELL_ERROR), 1u);
    // The three are the grid of 1, the empty data and the one-pixel image.
    EXPECT_EQ(log.count("Height map refused: its size is out of range", ELL_ERROR), 3u);

    // An image that does not decode empties the mesh.
    EXPECT_FALSE(load(node, "noise.bmp", test::Bytes{1, 2, 3}));
    EXPECT_EQ(log.count("Unable to load heightmap."), 1u);
    EXPECT_EQ(node->getMesh()->getMeshBufferCount(), 0u);
    // Without a mesh the node answers as it did before its first load.
    EXPECT_EQ(node->getHeight(1, 1), 0.0f);
    // Scaling the texture and running a frame must both cope with the emptied mesh.
    node->scaleTexture(2.0f);
    frame();
    EXPECT_FALSE(node->loadHeightMap(nullptr));
    EXPECT_FALSE(node->loadHeightMapRAW(nullptr));
}

TEST_F(TerrainTest, AttributesReloadOnlyANewMapAndCarryTheTerrainsTransform)
{
    CTerrainSceneNode* node = addTerrain();
    ASSERT_TRUE(load(node, "a.bmp", flatMap(33)));
    // This map is just stored, not loaded, so that reading the attributes is what opens it first.
    Files->Files["b.bmp"] = flatMap(17);
    node->scaleTexture(4.0f, 0.0f);
    node->setPosition(vector3df(5, 6, 7));

    Ref<io::CAttributes> out(new io::CAttributes(Driver));
    node->serializeAttributes(out.get());
    EXPECT_EQ(out->getAttributeAsString("Heightmap"), "a.bmp");
    EXPECT_EQ(out->getAttributeAsFloat("TextureScale1"), 4.0f);
    EXPECT_EQ(out->getAttributeAsVector3d("Position"), vector3df(5, 6, 7));

    const int opens = Files->Opens;
    node->deserializeAttributes(out.get());
    // The name is the one already loaded, so the map must not be opened again.
    EXPECT_EQ(Files->Opens, opens);
    // A scale of 0 is read as 1.
    EXPECT_EQ(node->getRenderBuffer()->getTCoords(1, 0).Y, 4.0f / 32.0f);
    out->setAttribute("TextureScale1", 0.0f);
    node->deserializeAttributes(out.get());
    // Vertex 1 lies one of 32 steps along, so its texture coordinate is the scale over 32.
    EXPECT_EQ(node->getRenderBuffer()->getTCoords(1, 0).Y, 1.0f / 32.0f);

    test::LogCapture log;
    out->setAttribute("Heightmap", "missing.bmp");
    node->deserializeAttributes(out.get());
    EXPECT_EQ(log.count("could not open heightmap"), 1u);
    // A map that cannot be opened is logged and the old grid stays.
    EXPECT_EQ(node->getGridSize(), 33);

    out->setAttribute("Heightmap", "b.bmp");
    out->setAttribute("Position", vector3df(1, 0, 0));
    node->deserializeAttributes(out.get());
    EXPECT_EQ(node->getGridSize(), 17);
    // The render buffer holds vertices with the terrain's position already applied, so the new X
    // of 1 shows in vertex 0.
    EXPECT_EQ(node->getRenderBuffer()->getPosition(0), vector3df(1, 0, 0));
}

TEST_F(TerrainTest, ClonesHangUnderTheParentAndReloadTheirMap)
{
    ISceneNode* group = Scene->addEmptySceneNode();
    CTerrainSceneNode* node = addTerrain(3, ETPS_33);
    // The node moves from the root to the group, which gives the clone a parent to be told apart
    // from the root.
    group->addChild(node);
    ASSERT_TRUE(load(node, "a.bmp", flatMap(33)));
    node->getMaterial(0)->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);

    // Null for both arguments means the node's own parent and scene manager.
    Ref<ITerrainSceneNode> copy(node->clone(nullptr, nullptr));
    auto* clone = static_cast<CTerrainSceneNode*>(copy.get());
    EXPECT_EQ(clone->getParent(), group);
    EXPECT_EQ(clone->getSceneManager(), Smgr);
    // One reference belongs to the parent and one to the caller, which copy gives back.
    EXPECT_EQ(clone->getReferenceCount(), 2);
    EXPECT_EQ(clone->getGridSize(), 33);
    // The highest level 3 was asked for, so levels 0 to 3 make four.
    EXPECT_EQ(clone->getLODCount(), 4);
    EXPECT_EQ(clone->getMaterial(0)->MaterialType, video::EMT_TRANSPARENT_ADD_COLOR);

    // Without arguments the clone gets no parent, so the returned reference is what keeps it
    // alive.
    Ref<ISceneNode> detached(node->clone());
    EXPECT_EQ(detached->getParent(), nullptr);
    EXPECT_EQ(static_cast<CTerrainSceneNode*>(detached.get())->getGridSize(), 33);
}

TEST_F(TerrainTest, TheSelectorFollowsNewIndexSetsWhenAsked)
{
    CTerrainSceneNode* node = addTerrain();
    ASSERT_TRUE(load(node, "flat.bmp", flatMap(33)));
    Ref<ITriangleSelector> selector(Scene->createTerrainTriangleSelector(node, 0));
    ASSERT_NE(selector, nullptr);
    node->setTriangleSelector(selector.get());
    const s32 full = selector->getTriangleCount();
    // At LOD 0 each of the four patches has 16 * 16 quads of two triangles, 512.
    EXPECT_EQ(full, 4 * 512);

    // This frame settles the LODs for the camera's place. Without it, the next frame could choose
    // anew and undo the levels set below.
    frame();
    for (s32 i = 0; i < 4; ++i)
        node->setLODOfPatch(i / 2, i % 2, 3);
    node->setDynamicSelectorUpdate(true);
    // The LODs stay while the camera is still; the index set goes to the selector.
    frame();
    // LOD 3 steps over eight vertices, which leaves 2 * 2 quads, or 8 triangles, per patch.
    EXPECT_EQ(selector->getTriangleCount(), 4 * 8);
    node->setDynamicSelectorUpdate(false);
    // Forces a new choice of LODs. With the update switched off, the selector must keep its 32
    // triangles all the same.
    node->setPosition(vector3df(0, 0, 0));
    frame();
    EXPECT_EQ(selector->getTriangleCount(), 4 * 8);
}
