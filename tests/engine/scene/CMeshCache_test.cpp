/*
 * Checks how the mesh cache stores meshes under lower-cased names, finds them again and manages
 * its references to them. Entries keep insertion order until a lookup by name sorts them, so an
 * index may change with a lookup, a rename or a removal. The fixture's add() leaves the cache as
 * sole owner, which the test of unused meshes relies on.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/CMeshCache.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/scene/SMesh.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;

namespace
{

struct MeshCacheTest : ::testing::Test
{
    // A new one-frame mesh, added under the name; the cache holds the only reference.
    SAnimatedMesh* add(const c8* name)
    {
        SMesh* frame = new SMesh;
        SAnimatedMesh* mesh = new SAnimatedMesh(frame);
        // The animated mesh keeps its own reference to the frame, and the cache keeps one to the
        // mesh, so both local references are given up.
        frame->drop();
        Cache->addMesh(name, mesh);
        mesh->drop();
        // The pointer stays valid while the cache, or a later grab(), keeps the mesh alive.
        return mesh;
    }

    test::Ref<CMeshCache> Cache{new CMeshCache};
};

} // namespace

TEST_F(MeshCacheTest, NamesAreFoundInAnyCase)
{
    EXPECT_EQ(Cache->getMeshByFilename("any"), nullptr);
    SAnimatedMesh* mesh = add("Data/Pan.BDAE");
    EXPECT_STREQ(Cache->getMeshFilename(0u), "data/pan.bdae");
    EXPECT_EQ(Cache->getMeshByFilename("DATA/pan.bdae"), mesh);
    EXPECT_TRUE(Cache->isMeshLoaded("data/PAN.bdae"));
    EXPECT_FALSE(Cache->isMeshLoaded("data/pan"));
    EXPECT_FALSE(Cache->isMeshLoaded(nullptr));
}

TEST_F(MeshCacheTest, IndicesFollowAdditionUntilALookupSortsThem)
{
    SAnimatedMesh* c = add("c");
    SAnimatedMesh* a = add("a");
    SAnimatedMesh* b = add("b");
    EXPECT_EQ(Cache->getMeshByIndex(2), b);
    EXPECT_EQ(Cache->getMeshIndex(c), 0);

    // Even a lookup that finds nothing sorts the entries, turning c, a, b into a, b, c.
    Cache->isMeshLoaded("zzz");
    EXPECT_EQ(Cache->getMeshByIndex(0), a);
    EXPECT_EQ(Cache->getMeshByIndex(1), b);
    EXPECT_EQ(Cache->getMeshByIndex(2), c);
    // A frame inside an animated mesh identifies its entry too.
    EXPECT_EQ(Cache->getMeshIndex(c->getMesh(0)), 2);

    Cache->removeMesh(static_cast<const IAnimatedMesh*>(a));
    EXPECT_EQ(Cache->getMeshByIndex(0), b);
    EXPECT_EQ(Cache->getMeshIndex(a), -1);
}

TEST_F(MeshCacheTest, DuplicateNamesAreKept)
{
    SAnimatedMesh* first = add("pot");
    SAnimatedMesh* second = add("POT");
    EXPECT_EQ(Cache->getMeshCount(), 2u);
    IAnimatedMesh* found = Cache->getMeshByFilename("pot");
    EXPECT_TRUE(found == first || found == second);
}

TEST_F(MeshCacheTest, RenamedEntriesAreFoundAndKeptSorted)
{
    add("b");
    SAnimatedMesh* renamed = add("c");
    add("d");
    EXPECT_TRUE(Cache->setMeshFilename(renamed->getMesh(0), "A/Knife"));
    // No lookup has run since the rename, so the rename itself has put the entry in its sorted
    // place.
    EXPECT_EQ(Cache->getMeshByIndex(0), renamed);
    EXPECT_EQ(Cache->getMeshByFilename("a/knife"), renamed);
    EXPECT_STREQ(Cache->getMeshFilename(renamed), "a/knife");

    // The unsigned suffix selects the overload taking an index, not a pointer. A null name is
    // accepted and stored as an empty one.
    EXPECT_TRUE(Cache->setMeshFilename(0u, nullptr));
    EXPECT_STREQ(Cache->getMeshFilename(renamed->getMesh(0)), "");
    EXPECT_FALSE(Cache->setMeshFilename(3u, "x"));
    SMesh stray;
    EXPECT_FALSE(Cache->setMeshFilename(&stray, "x"));
    EXPECT_EQ(Cache->getMeshFilename(&stray), nullptr);
    EXPECT_EQ(Cache->getMeshFilename(9u), nullptr);
    EXPECT_EQ(Cache->getMeshByIndex(9), nullptr);
}

TEST_F(MeshCacheTest, NullAndAbsentMeshesChangeNothing)
{
    Cache->addMesh("null", nullptr);
    EXPECT_EQ(Cache->getMeshCount(), 0u);
    add("x");
    Cache->removeMesh(static_cast<const IMesh*>(nullptr));
    Cache->removeMesh(static_cast<const IAnimatedMesh*>(nullptr));
    SMesh stray;
    Cache->removeMesh(&stray);
    EXPECT_EQ(Cache->getMeshCount(), 1u);
}

TEST_F(MeshCacheTest, ClearUnusedMeshesKeepsMeshesHeldElsewhere)
{
    add("a");
    SAnimatedMesh* held = add("b");
    add("c");
    add("d");
    held->grab();
    // c and d are neighbours, so a forward loop that removed c and stepped on without rechecking
    // the slot would miss d.
    Cache->clearUnusedMeshes();
    ASSERT_EQ(Cache->getMeshCount(), 1u);
    EXPECT_EQ(Cache->getMeshByIndex(0), held);
    // One reference is the cache's and the other the test's; clear() gives up the first.
    EXPECT_EQ(held->getReferenceCount(), 2);
    Cache->clear();
    EXPECT_EQ(held->getReferenceCount(), 1);
    held->drop();
}
