/*
 * Checks how the OpenGL ES driver caches textures by name and what it logs when one can't be
 * loaded. The fixture puts a driver over a file system that counts opens. Each test mounts a ZIP
 * archive of its own, asks the driver for names, and uses the open count, the texture count and,
 * for failures, the captured log to tell a cache hit from a new attempt.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/SViriroreCreationParameters.h"
#include "engine/io/CFileSystem.h"
#include "engine/video/ITexture.h"
#include "engine/video/gles/COpenGLESDriver.h"
#include "tests/engine/io/IoTestUtil.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/GLTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TextureBuilder.h"

using namespace viz;
using namespace viz::video;

namespace
{

// The engine file system, counting the files it opens.
class CountingFileSystem : public io::CFileSystem
{
public:
    io::IReadFile* createAndOpenFile(const c8* filename) override
    {
        // Counted before the open is tried, so failed attempts count as well.
        ++Opens;
        return CFileSystem::createAndOpenFile(filename);
    }
    int Opens = 0;
};

// The OpenGL ES driver over a file system with one ZIP archive mounted
// with case folding.
class TextureCache : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // looked for here.
        if (HasFatalFailure())
            return;
        std::string pattern = ::testing::TempDir() + "viz_tex_XXXXXX";
        // mkdtemp replaces the six X's in place, which is why it gets the string's own buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
        Fs = new CountingFileSystem;
        Driver = static_cast<COpenGLESDriver*>(
            createOpenGLES1Driver(SViriroreCreationParameters(), Fs));
        ASSERT_NE(Driver, nullptr);
    }

    void TearDown() override
    {
        // Either pointer is still null when SetUp stopped early. The driver goes first, then the
        // test's own reference to the file system it was built on, and GLTest is torn down last.
        if (Driver)
            Driver->drop();
        if (Fs)
            Fs->drop();
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
        GLTest::TearDown();
    }

    void mount(test::ZipBuilder& zip)
    {
        const std::string archive = Dir + "/data.pak";
        test::writeFile(archive, zip.build());
        ASSERT_TRUE(Fs->addZipFileArchive(archive.c_str(), true, false));
        Fs->Opens = 0; // the archive's own
    }

    std::string Dir;
    CountingFileSystem* Fs = nullptr;
    COpenGLESDriver* Driver = nullptr;
};

std::vector<uint8_t> smallBtex()
{
    test::SBtexSpec spec;
    spec.Width = spec.Height = 2;
    spec.Data.assign(16, 0x80);
    return test::makeBtex(spec);
}

} // namespace

TEST_F(TextureCache, NamesThatDifferInCaseShareOneTextureAndOneFileOpen)
{
    test::ZipBuilder zip;
    zip.add(test::SZipEntry("Tex/Wood.btex", smallBtex()));
    mount(zip);

    // getTexture adds no reference for its caller, so the test doesn't drop what it returns.
    ITexture* texture = Driver->getTexture("Tex/Wood.btex");
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->getName().c_str(), "tex/wood.btex");
    EXPECT_EQ(texture->getDriverType(), EDT_OGLES1_DRIVER);
    EXPECT_EQ(texture->getReferenceCount(), 1); // the cache's
    EXPECT_EQ(Fs->Opens, 1);

    EXPECT_EQ(Driver->getTexture("tex/wood.btex"), texture);
    EXPECT_EQ(Driver->getTexture("TEX/WOOD.BTEX"), texture);
    EXPECT_EQ(Driver->findTexture("Tex/WOOD.btex"), texture);
    EXPECT_EQ(Fs->Opens, 1);
    EXPECT_EQ(Driver->getTextureCount(), 1u);
}

TEST_F(TextureCache, FilesTheDriverCannotReadAreReportedAndTriedAgain)
{
    test::ZipBuilder zip;
    // The explicit length of 8 keeps the zero byte, at which a plain literal would end.
    zip.add(test::SZipEntry("notpvr.btex", test::bytesOf(std::string("BTEXjpg\0", 8) + "....")));
    zip.add(test::SZipEntry("tiny.png", test::bytesOf("BTE"))); // too short for the magic
    mount(zip);
    test::LogCapture log;

    for (const char* name : {"notpvr.btex", "tiny.png"}) {
        SCOPED_TRACE(name);
        log.clear();
        EXPECT_EQ(Driver->getTexture(name), nullptr);
        ASSERT_EQ(log.count("Could not load texture", ELL_ERROR), 1u);
        EXPECT_EQ(log.lines().back().Hint, name);
    }
    EXPECT_EQ(log.count("Loaded texture"), 0u);
    EXPECT_EQ(Driver->getTexture("notpvr.btex"), nullptr);
    // Three opens for three requests: a failed name is not remembered, so notpvr.btex was opened
    // twice.
    EXPECT_EQ(Fs->Opens, 3);

    log.clear();
    EXPECT_EQ(Driver->getTexture("missing.btex"), nullptr);
    EXPECT_EQ(log.count("Could not open file of texture", ELL_WARNING), 1u);
    EXPECT_EQ(Driver->getTextureCount(), 0u);
}
