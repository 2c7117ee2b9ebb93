/*
 * Exercises the cache of resource files with small scenes written to a temporary folder. The tests
 * fetch a file through the manager or a CColladaDatabase, then judge the cache by reference
 * counts, captured log lines and unload results. With true as its last argument get() loads what
 * is absent, with false it just looks, so the second form shows whether an entry exists. The
 * manager is reached through one static pointer, so an entry or setting left by one step affects
 * the next, and the order of loads and unloads matters. The last fixture adds a GL driver to
 * follow the textures a file brings in.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/CVizFactory.h"
#include "engine/SViriroreCreationParameters.h"
#include "engine/ViriroreDevice.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CResFileManager.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/os.h"
#include "engine/video/EDriverTypes.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/viz.h"
#include "tests/engine/collada/ColladaTestUtil.h"
#include "tests/support/GLTest.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/LogCapture.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
using namespace viz::collada;
namespace bdae = tools::bdae;

namespace
{

const char* const VersionFailed = "- Error - Collada binary version check failed -----";

// Two images, two effects and two materials, with some indices past the end of their lists. In the
// textured effect, texture 0 names sampler slot 0, which names image slot 1, which names image 0,
// so it ends at a.bmp.
bdae::SScene materialScene()
{
    bdae::SScene s;
    s.Images = {{"img0", "a.bmp"}, {"img1", "b.bmp"}};
    bdae::SEffect plain;
    plain.Name = "plain";
    bdae::SEffect textured;
    textured.Name = "textured";
    textured.ImageSlots = {1, 0};
    // Sampler slot 0 points to image slot 1; the 9 has no image slot to point to, as there are
    // two.
    textured.SamplerSlots = {1, 9};
    textured.Diffuse.IsTexture = true;
    // The second texture asks for sampler slot 3 of two and so must resolve to null.
    textured.Diffuse.Textures = {bdae::STexture{0}, bdae::STexture{3}};
    s.Effects = {plain, textured};
    bdae::SMaterial good;
    good.Name = "good";
    good.Effect = 1;
    good.BaseImage = 0;
    bdae::SMaterial bad;
    bad.Name = "bad";
    // Neither index exists: there are two effects and two images.
    bad.Effect = 7;
    bad.BaseImage = 5;
    s.Materials = {good, bad};
    return s;
}

class ResFileCache : public test::SceneFileTest
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests use Cache without
    // checking it again.
    void SetUp() override
    {
        SceneFileTest::SetUp();
        Cache = CResFileManager::s_Inst;
        ASSERT_NE(Cache, nullptr);
    }

    CResFileManager* Cache = nullptr;
};

} // namespace

TEST_F(ResFileCache, TwoSpellingsOfOnePathShareOneEntryProcessedOnce)
{
    bdae::SScene scene;
    // A version other than the expected one makes each processing log a warning, which lets the
    // test count how often the file was processed.
    scene.Version = "0,0,0,1";
    const std::string p = write("scene.bdae", scene);
    // The folder has to exist for the spelling with sub/.. to name a real file.
    std::filesystem::create_directory(path("sub"));

    test::LogCapture log;
    CResFile* first = Cache->get(p.c_str(), true);
    CResFile* second = Cache->get((Dir + "/sub/../scene.bdae").c_str(), true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getPath(), p.c_str());
    EXPECT_EQ(log.count(VersionFailed, ELL_WARNING), 1u);
    // The one reference is the cache's own. get() adds none for its caller, so the pointers are
    // not dropped here and are good only while something else holds the file.
    EXPECT_EQ(first->getReferenceCount(), 1);
}

TEST_F(ResFileCache, OtherVersionLoadsAfterWarningsUnlessTheCheckRefuses)
{
    bdae::SScene scene;
    scene.Version = "0,0,0,300";
    const std::string p = write("old.bdae", scene);
    {
        test::LogCapture log;
        CResFile* file = Cache->get(p.c_str(), true);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(log.count("- Expected versions : 0,0,0,324", ELL_WARNING), 1u);
        EXPECT_EQ(log.count(p, ELL_WARNING), 1u);
        EXPECT_EQ(log.count("0,0,0,300", ELL_WARNING), 1u);
        EXPECT_EQ(log.count("- The file will be loaded\t\t\t\t\t\t\t -", ELL_WARNING), 1u);
        EXPECT_TRUE(file->getRoot().isPostLoadDone());
    }
    // The entry has to leave the cache first, or the next get() would find it there and never
    // repeat the version check.
    EXPECT_EQ(Cache->unload(p.c_str(), false), CResFileManager::EUR_DESTROYED);

    // With 1 a version mismatch refuses the file: the messages come as errors instead of warnings,
    // get() gives null and nothing stays cached.
    CColladaDatabase::VersionCheckBehavior = 1;
    test::LogCapture log;
    EXPECT_EQ(Cache->get(p.c_str(), true), nullptr);
    EXPECT_EQ(log.count("- The file won't be loaded\t\t\t\t\t\t\t -", ELL_ERROR), 1u);
    EXPECT_EQ(log.count("- see CColladaDatabase::setVersionCheckBehavior(...) -", ELL_ERROR), 1u);
    EXPECT_EQ(Cache->get(p.c_str(), false), nullptr);

    // The expected version passes either way, silently.
    log.clear();
    scene.Version = "0,0,0,324";
    write("old.bdae", scene);
    // The behaviour is still 1 here, so this shows that it concerns mismatching versions alone.
    // The file is read anew because the refused one left no entry.
    EXPECT_NE(Cache->get(p.c_str(), true), nullptr);
    EXPECT_EQ(log.count(VersionFailed), 0u);
}

TEST_F(ResFileCache, WrongMagicOrMissingFileGivesNothingCached)
{
    std::vector<uint8_t> bytes = bdae::CSceneWriter::write(bdae::SScene());
    // One changed byte in the magic is enough to have the file refused.
    bytes[3] = 'Z';
    const std::string p = path("bad.bdae");
    test::writeFile(p, bytes);
    EXPECT_EQ(Cache->get(p.c_str(), true), nullptr);
    EXPECT_EQ(Cache->get(p.c_str(), false), nullptr);

    // The message for a missing file is taken from standard output, not from the log, so it is
    // compared as a whole, line breaks included.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Cache->load(path("none.bdae").c_str(), false), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "- Error - File not found   -\n" + path("none.bdae") +
                       "\n----------------------------\n");
    EXPECT_EQ(Cache->load(p.c_str(), true), nullptr);
}

// Walks through the four results of unload(). Unforced, it leaves a file with other holders in
// place; forced, it removes the entry even then and reports that someone still holds the file.
TEST_F(ResFileCache, UnloadHonoursHoldersUnlessForced)
{
    const std::string p = write("held.bdae", bdae::SScene());
    EXPECT_EQ(Cache->unload(p.c_str(), false), CResFileManager::EUR_NOT_CACHED);
    {
        // The database loads the file through the cache and holds a reference until the end of
        // this block.
        CColladaDatabase db(p.c_str(), nullptr);
        ASSERT_NE(db.getResFile(), nullptr);
        EXPECT_EQ(Cache->unload(p.c_str(), false), CResFileManager::EUR_IN_USE);
        EXPECT_EQ(Cache->get(p.c_str(), false), db.getResFile());
        EXPECT_EQ(Cache->unload(p.c_str(), true), CResFileManager::EUR_STILL_HELD);
        EXPECT_EQ(Cache->get(p.c_str(), false), nullptr);
        // The handle keeps its file alive after it left the cache.
        EXPECT_STREQ(db.getVersion(), "0,0,0,324");
    }
    // This loads the file afresh, since the forced unload took the entry away. Nobody but the
    // cache holds it now, so an unforced unload destroys it.
    ASSERT_NE(Cache->get(p.c_str(), true), nullptr);
    EXPECT_EQ(Cache->unload(p.c_str(), false), CResFileManager::EUR_DESTROYED);
}

TEST_F(ResFileCache, LastHandleUnloadsOnlyWithAutoUnload)
{
    const std::string p = write("auto.bdae", bdae::SScene());
    {
        CColladaDatabase db(p.c_str(), nullptr);
        CColladaDatabase copy = db;
        // One reference each for the cache, db and its copy.
        EXPECT_EQ(db.getResFile()->getReferenceCount(), 3);
    }
    // Both handles are gone, and the last one took the entry out of the cache with it.
    EXPECT_EQ(Cache->get(p.c_str(), false), nullptr);

    Cache->setAutoUnload(false);
    {
        CColladaDatabase db(p.c_str(), nullptr);
    }
    CResFile* kept = Cache->get(p.c_str(), false);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getReferenceCount(), 1);
    // The setting belongs to the manager and not to a handle, so it is put back to the state the
    // first half of the test relied on.
    Cache->setAutoUnload(true);
}

// Follows the indices written by materialScene() after loading, when they have become references
// to records. An index outside its list has to read as null and not as some neighbouring record.
TEST_F(ResFileCache, IndicesOfMaterialsAndEffectsBecomeRecordsOrNull)
{
    CColladaDatabase db(write("materials.bdae", materialScene()).c_str(), nullptr);
    const SCollada root = db.getRoot();
    const res::vector<SImage> images = root.getImages();
    const res::vector<SEffect> effects = root.getEffects();

    const SMaterial good = db.getMaterial("good");
    EXPECT_EQ(good.getEffect(), effects[1]);
    EXPECT_EQ(good.getBaseImage(), images[0]);
    EXPECT_TRUE(good.getReflectionImage().isNull());

    const SMaterial bad = db.getMaterial("bad");
    EXPECT_TRUE(bad.getEffect().isNull());
    EXPECT_TRUE(bad.getBaseImage().isNull());

    const SEffect textured = effects[1];
    EXPECT_EQ(textured.getImageSlots()[0].recordAt<SImage>(0), images[1]);
    // A sampler slot leads to the image slot's record, not to the image, so the comparison is with
    // slot 1 itself.
    EXPECT_EQ(textured.getSamplerSlots()[0].recordAt<res::Word>(0), textured.getImageSlots()[1]);
    EXPECT_TRUE(textured.getSamplerSlots()[1].recordAt<res::Word>(0).isNull());
    const res::vector<STextureEntry> entries =
        textured.getParameter(SEffect::EP_DIFFUSE).getTextures().getEntries();
    ASSERT_EQ(entries.size(), 2);
    // Texture 0 goes through sampler slot 0 and image slot 1 to image 0.
    EXPECT_EQ(entries[0].getImage(), images[0]);
    EXPECT_TRUE(entries[1].getImage().isNull());
}

TEST_F(ResFileCache, RelativeGetLooksBesideTheFileAndRestoresTheWorkingDirectory)
{
    std::filesystem::create_directory(path("scenes"));
    CResFile* base = Cache->get(write("scenes/base.bdae", bdae::SScene()).c_str(), true);
    write("scenes/other.bdae", bdae::SScene());
    io::IFileSystem* fs = Device->getFileSystem();
    // Taken before the relative lookup, to compare with the directory afterwards.
    const std::string before = fs->getWorkingDirectory();

    // The bare name is looked up in the folder of base, and the entry then carries the full path.
    CResFile* other = Cache->get(base, "other.bdae", true);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getPath(), path("scenes/other.bdae").c_str());
    EXPECT_EQ(before, fs->getWorkingDirectory());
}

TEST_F(ResFileCache, InPlaceMemoryIsProcessedOnceAcrossLoads)
{
    bdae::SScene scene = materialScene();
    scene.Version = "0,0,0,7";
    // The loaded file uses these bytes in place, so the vector must not be resized or go away
    // while a file made from it is alive.
    std::vector<uint8_t> bytes = bdae::CSceneWriter::write(scene);
    io::IReadFile* memory = io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()),
                                                     "memory.bdae", false);
    test::LogCapture log;
    CResFile* file = Cache->load(memory, false, nullptr, true);
    ASSERT_NE(file, nullptr);
    // The same address shows that no copy was made, so whatever loading changes is changed in the
    // vector.
    EXPECT_EQ(file->getFile().getImage(), bytes.data());
    EXPECT_EQ(Cache->unload("memory.bdae", false), CResFileManager::EUR_DESTROYED);

    // The marks travel with the memory: no second relocation or warning.
    file = Cache->load(memory, false, nullptr, true);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(log.count(VersionFailed), 1u);
    CColladaDatabase db(file, nullptr);
    // Relocating the already relocated memory again would spoil its references; the material still
    // finding its effect shows that they are intact.
    EXPECT_EQ(db.getMaterial("good").getEffect(), db.getRoot().getEffects()[1]);
    EXPECT_EQ(Cache->load(memory, true), nullptr);
    memory->drop();
}

namespace
{

// The cache of a device with the OpenGL ES driver, which turns image files
// into textures.
class ResFileTextures : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        SavedCwd = cwd;
        std::string pattern = ::testing::TempDir() + "viz_bdae_XXXXXX";
        // mkdtemp replaces the X's in the string itself, so pattern holds the real folder name
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = std::filesystem::canonical(pattern).string();
        Device = createDeviceEx(SViriroreCreationParameters());
        ASSERT_NE(Device, nullptr);
    }
    // This also runs after a failed SetUp, hence the test for a null device. The device goes
    // before its folder is deleted, and the working directory is moved out of that folder first.
    void TearDown() override
    {
        if (Device)
            Device->drop();
        EXPECT_EQ(chdir(SavedCwd.c_str()), 0);
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
        GLTest::TearDown();
    }

    std::string Dir, SavedCwd;
    ViriroreDevice* Device = nullptr;
};

} // namespace

TEST_F(ResFileTextures, StillImagesFindTheirTexturesBesideTheFileOrByBareName)
{
    std::filesystem::create_directory(Dir + "/scenes");
    std::filesystem::create_directory(Dir + "/run");
    const std::vector<uint8_t> bmp = test::makeBmp24(1, 1, {255, 0, 0});
    test::writeFile(Dir + "/scenes/beside.bmp", bmp);
    test::writeFile(Dir + "/run/bare.bmp", bmp);
    // Makes run the working directory, so bare.bmp can be found by its name alone, while
    // beside.bmp lies only in the scene's folder and missing.bmp in neither.
    ASSERT_EQ(chdir((Dir + "/run").c_str()), 0);

    bdae::SScene s;
    s.Images = {{"beside", "beside.bmp"}, {"missing", "missing.bmp"}, {"bare", "bare.bmp"}};
    const std::string p = Dir + "/scenes/t.bdae";
    test::writeFile(p, bdae::CSceneWriter::write(s));

    video::IVideoDriver* driver = Device->getVideoDriver();
    const u32 before = driver->getTextureCount();
    test::LogCapture log;
    // Set to a known level so that a lookup that failed to restore it would show.
    os::Printer::setLogLevel(ELL_INFORMATION);
    CResFile* file = CResFileManager::s_Inst->get(p.c_str(), true);
    ASSERT_NE(file, nullptr);
    // The lookups ran with errors only and put the level back.
    EXPECT_EQ(os::Printer::getLogLevel(), ELL_INFORMATION);
    const res::vector<SImage> images = file->getRoot().getImages();
    video::ITexture* beside = file->getTexture(images[0]);
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(file->getTexture(images[1]), nullptr);
    ASSERT_NE(file->getTexture(images[2]), nullptr);
    EXPECT_EQ(beside->getReferenceCount(), 2); // the driver's and the cache's
    // Two of the three images gave a texture; the missing one added nothing.
    EXPECT_EQ(driver->getTextureCount(), before + 2);

    // Unloading lets go of textures that only the driver still holds.
    EXPECT_EQ(CResFileManager::s_Inst->unload(p.c_str(), false), CResFileManager::EUR_DESTROYED);
    EXPECT_EQ(driver->getTextureCount(), before);

    // A file still cached when the device goes lets its textures go last.
    EXPECT_NE(CResFileManager::s_Inst->get(p.c_str(), true), nullptr);
}
