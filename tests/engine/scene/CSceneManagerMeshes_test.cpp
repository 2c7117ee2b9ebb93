/*
 * Checks how the scene manager turns a name or an open file into a mesh: first a lookup in the
 * mesh cache, then the registered loaders, newest first, until one returns a mesh. Stub loaders
 * count their calls, which tells a cache hit from a second load. Procedural meshes go through the
 * same cache under their given names, so a name decides what is returned before any shape
 * parameter does. Meshes returned here belong to the cache and are not dropped by the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/CFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/IMeshLoader.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/scene/SMesh.h"
#include "engine/video/CImage.h"
#include "engine/video/CNullDriver.h"
#include "tests/engine/io/IoTestUtil.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;

namespace
{

// Accepts names ending in its extension; answers a mesh or nothing, and
// keeps the names it was asked about.
struct TestLoader : IMeshLoader
{
    TestLoader(const char* extension, bool answers) : Extension(extension), Answers(answers) {}

    bool isALoadableFileExtension(const c8* fileName) const override
    {
        // The test reads this log to see the spelling the manager passes on; it is mutable because
        // the query is const.
        Asked.push_back(fileName);
        const std::string name(fileName);
        // The length check comes first because the unsigned subtraction would wrap for a name
        // shorter than the extension. The comparison is case-sensitive, so "Pot.OBJ" matches
        // ".obj" only if the manager lowers the name beforehand.
        return name.size() >= Extension.size() &&
               name.compare(name.size() - Extension.size(), Extension.size(), Extension) == 0;
    }
    IAnimatedMesh* createMesh(io::IReadFile* file) override
    {
        ++Created;
        // Records where the stream stands when it is handed over; -1 means this loader was never
        // called.
        Position = file->getPos();
        if (!Answers)
            return nullptr;
        SMesh* frame = new SMesh;
        SAnimatedMesh* mesh = new SAnimatedMesh(frame);
        // The animated mesh holds the frame from here on, so the local reference is given up. The
        // mesh itself goes out with its creation reference.
        frame->drop();
        return mesh;
    }

    std::string Extension;
    bool Answers;
    mutable std::vector<std::string> Asked;
    int Created = 0;
    long Position = -1;
};

struct SceneMeshTest : test::TempDirTest
{
    void SetUp() override
    {
        // The base class goes first because path() below needs the temporary directory.
        TempDirTest::SetUp();
        Fs = new io::CFileSystem;
        Driver = new video::CNullDriver(nullptr, core::dimension2d<s32>(320, 480));
        Smgr = new CSceneManager(Driver, Fs, nullptr, nullptr, nullptr);
        test::writeFile(path("Pot.OBJ"), std::string("pot"));
    }
    void TearDown() override
    {
        Smgr->drop();
        Driver->drop();
        Fs->drop();
        // The fixture kept its own reference to each loader, so the counters stay readable for as
        // long as a test runs.
        for (TestLoader* l : Loaders)
            l->drop();
        TempDirTest::TearDown();
    }
    TestLoader* addLoader(const char* extension, bool answers)
    {
        Loaders.push_back(new TestLoader(extension, answers));
        Smgr->addExternalMeshLoader(Loaders.back());
        return Loaders.back();
    }

    io::CFileSystem* Fs = nullptr;
    video::CNullDriver* Driver = nullptr;
    ISceneManager* Smgr = nullptr;
    std::vector<TestLoader*> Loaders;
};

} // namespace

TEST_F(SceneMeshTest, LoadersAreAskedNewestFirstAndFallThrough)
{
    TestLoader* older = addLoader(".obj", true);
    TestLoader* newer = addLoader(".obj", false);
    // Registered last, so it is asked first, but it refuses the name by its extension. Next comes
    // the newer ".obj" loader, which accepts and returns null, and only then the older one.
    addLoader(".3ds", true);
    Smgr->addExternalMeshLoader(nullptr);

    const std::string name = path("Pot.OBJ");
    IAnimatedMesh* mesh = Smgr->getMesh(name.c_str());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(newer->Created, 1);
    EXPECT_EQ(older->Created, 1);
    EXPECT_EQ(older->Position, 0);
    // The last eight characters are exactly "/pot.obj", the lowered form of the name on disk.
    EXPECT_EQ(older->Asked.back().substr(older->Asked.back().size() - 8), "/pot.obj");
    EXPECT_EQ(Smgr->getMeshCache()->getMeshCount(), 1u);
    // The cache holds the single reference left; the manager has already released the one from
    // createMesh.
    EXPECT_EQ(mesh->getReferenceCount(), 1);

    // Cached now: found under any case, the loaders are not asked again.
    EXPECT_EQ(Smgr->getMesh(name.c_str()), mesh);
    io::IReadFile* file = Fs->createAndOpenFile(name.c_str());
    // An open file is looked up by its name, so it hits the same entry without being parsed.
    EXPECT_EQ(Smgr->getMesh(file), mesh);
    file->drop();
    EXPECT_EQ(older->Created, 1);
}

TEST_F(SceneMeshTest, FilesThatNoLoaderReadsGiveNullAndALogLine)
{
    addLoader(".3ds", true);
    test::LogCapture log;
    EXPECT_EQ(Smgr->getMesh(path("missing.obj").c_str()), nullptr);
    EXPECT_EQ(log.count("Could not load mesh, because file could not be opened.", ELL_ERROR), 1u);
    EXPECT_EQ(Smgr->getMesh(path("Pot.OBJ").c_str()), nullptr);
    EXPECT_EQ(log.count("Could not load mesh, file format seems to be unsupported", ELL_ERROR), 1u);
    EXPECT_EQ(Smgr->getMesh(static_cast<io::IReadFile*>(nullptr)), nullptr);

    // An open file stays the caller's.
    io::IReadFile* file = Fs->createAndOpenFile(path("Pot.OBJ").c_str());
    EXPECT_EQ(Smgr->getMesh(file), nullptr);
    EXPECT_EQ(file->getReferenceCount(), 1);
    file->drop();
    // Failed loads leave no entry behind, so a later attempt starts afresh.
    EXPECT_EQ(Smgr->getMeshCache()->getMeshCount(), 0u);
}

TEST_F(SceneMeshTest, NamedProceduralMeshesAreBuiltOnce)
{
    IAnimatedMesh* arrow = Smgr->addArrowMesh("__DebugNormal");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getFrameCount(), 1u);
    EXPECT_EQ(arrow->getMeshBufferCount(), 2u);
    EXPECT_EQ(Smgr->addArrowMesh("__debugnormal"), arrow);
    // The name matches apart from case, so the cached arrow comes back and the radius is ignored.
    EXPECT_EQ(Smgr->addSphereMesh("__DEBUGNORMAL", 3.f), arrow);
    EXPECT_EQ(Smgr->getMeshCache()->getMeshCount(), 1u);
    EXPECT_STREQ(Smgr->getMeshCache()->getMeshFilename(0u), "__debugnormal");

    IAnimatedMesh* sphere = Smgr->addSphereMesh("ball", 2.f, 8, 6);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->getBoundingBox(), core::aabbox3df(-2, -2, -2, 2, 2, 2));
    IAnimatedMesh* plane = Smgr->addHillPlaneMesh("plane", core::dimension2d<f32>(10, 10),
                                                  core::dimension2d<u32>(2, 1));
    ASSERT_NE(plane, nullptr);
    // A grid of 2 by 1 tiles has (2 + 1) * (1 + 1) = 6 corner vertices.
    EXPECT_EQ(plane->getMesh(0)->getMeshBuffer(0)->getVertexCount(), 6u);

    test::Ref<video::CImage> texture(
        new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(4, 4)));
    // A terrain needs both images and a mesh needs a name; each of these calls returns null and
    // adds nothing, which leaves arrow, ball and plane as the three entries.
    EXPECT_EQ(Smgr->addTerrainMesh("terrain", texture.get(), nullptr), nullptr);
    EXPECT_EQ(Smgr->addSphereMesh(nullptr), nullptr);
    EXPECT_EQ(Smgr->getMeshCache()->getMeshCount(), 3u);
}

TEST_F(SceneMeshTest, ManagersShareAHandedCache)
{
    IAnimatedMesh* sphere = Smgr->addSphereMesh("ball");
    CSceneManager* other = new CSceneManager(Driver, Fs, nullptr, Smgr->getMeshCache(), nullptr);
    EXPECT_EQ(other->getMeshCache(), Smgr->getMeshCache());
    EXPECT_EQ(other->getMesh("BALL"), sphere);
    other->drop();
    // The second manager took its own reference to the handed cache and gave it back when it was
    // destroyed.
    EXPECT_EQ(Smgr->getMeshCache()->getReferenceCount(), 1);
}

