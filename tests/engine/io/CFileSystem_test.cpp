/*
 * Runs CFileSystem against real files: lookup through mounted ZIP, PAK and folder archives and
 * then the disk, the file and XML factories, the splitting of paths, and the working directory.
 * The fixture moves the process into its temporary directory, so relative names in its tests
 * resolve there. Lookups that need only the text go through content(), which turns a failed open
 * into a marker so that hits and misses can share one table. The working directory belongs to the
 * whole process, so a test that moves it changes what later relative names mean.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/io/CFileSystem.h"
#include "engine/io/IFileList.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"
#include "tests/engine/io/IoTestUtil.h"
#include "tests/support/ArchiveBuilder.h"

using namespace viz;
using namespace viz::io;

namespace
{

class FileSystemTest : public test::TempDirTest
{
protected:
    // The base SetUp has to run first, because Dir is used right after it.
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_EQ(chdir(Dir.c_str()), 0);
        Fs = new CFileSystem();
    }

    // Undoes SetUp in reverse: the file system is released before the base fixture finishes.
    void TearDown() override
    {
        Fs->drop();
        TempDirTest::TearDown();
    }

    // Opens the name through Fs, so mounted archives are searched as well as the disk, and drops
    // the file before returning. A failed open gives "<null>", a text that none of the test files
    // contains.
    std::string content(const char* name)
    {
        IReadFile* file = Fs->createAndOpenFile(name);
        if (!file)
            return "<null>";
        const std::string out = test::readAll(file);
        file->drop();
        return out;
    }

    CFileSystem* Fs = nullptr;
};

// Each name is present in the sources to the right of its first owner, so
// only the resolution order decides which content is read.
TEST_F(FileSystemTest, ResolvesZipsInMountOrderThenPakThenFolderThenDisk)
{
    test::writeFile("first.zip", test::ZipBuilder()
                                     .stored("data/tex.png", "zip1")
                                     .deflated("data/zipped.txt", "zip1-deflated")
                                     .build());
    test::writeFile("second.zip", test::ZipBuilder()
                                      .stored("data/tex.png", "zip2")
                                      .stored("second.txt", "zip2")
                                      .stored("pak.txt", "zip2")
                                      .build());
    test::writeFile("a.pak", test::PakBuilder()
                                 .add("data/tex.png", "pak")
                                 .add("second.txt", "pak")
                                 .add("pak.txt", "pak")
                                 .add("Folder.txt", "pak")
                                 .build());
    std::filesystem::create_directories("folder/data");
    std::filesystem::create_directories("data");
    // These names exist both in the folder and on disk with different text. "disk.txt" reading as
    // "folder" therefore proves that the mounted folder is asked before the disk.
    for (const char* name : {"data/tex.png", "folder.txt", "disk.txt"}) {
        test::writeFile(std::string("folder/") + name, "folder");
        test::writeFile(name, "disk");
    }
    test::writeFile("only-disk.txt", "disk");

    // Kinds are searched in a fixed order whatever order they were mounted in.
    ASSERT_TRUE(Fs->addPakFileArchive("a.pak", false, false));
    ASSERT_TRUE(Fs->addFolderFileArchive("folder", false, false));
    // The ZIPs are mounted with true as second argument and find "Data/Tex.PNG". The PAK got
    // false, so its "Folder.txt" does not answer "folder.txt", and that name falls through to the
    // folder.
    ASSERT_TRUE(Fs->addZipFileArchive("first.zip", true, false));
    ASSERT_TRUE(Fs->addZipFileArchive("second.zip", true, false));

    struct Case
    {
        const char* Name;
        const char* Content;
    };
    // For example, "second.txt" is not in first.zip, but is in second.zip and in a.pak, so it must
    // read "zip2". The name with a backslash finds nothing, since lookup does not turn it into a
    // slash.
    const std::vector<Case> cases = {
        {"data/tex.png", "zip1"},
        {"Data/Tex.PNG", "zip1"}, // folded by the ZIP archives
        {"DATA/ZIPPED.TXT", "zip1-deflated"},
        {"second.txt", "zip2"},
        {"pak.txt", "zip2"},
        {"Folder.txt", "pak"},
        {"folder.txt", "folder"}, // the PAK archive does not fold
        {"disk.txt", "folder"},
        {"only-disk.txt", "disk"},
        {"./data/tex.png", "folder"}, // no archive strips "./"; the folder path resolves it
        {"data\\tex.png", "<null>"},
        {"missing.txt", "<null>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(content(c.Name), c.Content) << c.Name;
        // existFile must agree with what opening the same name does, for hits and misses alike.
        EXPECT_EQ(Fs->existFile(c.Name), std::string(c.Content) != "<null>") << c.Name;
    }

    // A folder file answers the name it was asked for.
    IReadFile* file = Fs->createAndOpenFile("disk.txt");
    ASSERT_NE(file, nullptr);
    // The name is not "folder/disk.txt", the path the bytes came from.
    EXPECT_STREQ(file->getFileName(), "disk.txt");
    file->drop();
}

// Mounting depends on whether the file opens, not on what is in it. Plain text mounts as a ZIP and
// returns true, and its own name still reads from disk afterwards; a name that cannot be opened
// returns false.
TEST_F(FileSystemTest, MountingAcceptsAnyFileThatOpens)
{
    test::writeFile("notes.txt", "not an archive");
    const std::vector<uint8_t> inner = test::PakBuilder().add("inner.txt", "nested").build();
    test::SZipEntry innerPak{"inner.pak", test::PakBuilder().add("in-pak.txt", "pak").build(), 0};
    test::SZipEntry innerZip{"inner.zip", test::ZipBuilder().stored("in-zip.txt", "zip").build(),
                             8};
    test::writeFile("outer.zip", test::ZipBuilder().add(innerPak).add(innerZip).build());

    EXPECT_TRUE(Fs->addZipFileArchive("notes.txt", true, false));
    EXPECT_FALSE(Fs->addZipFileArchive("absent.zip", true, false));
    EXPECT_FALSE(Fs->addPakFileArchive("absent.pak", true, false));
    EXPECT_EQ(content("notes.txt"), "not an archive");

    // An archive inside a mounted archive mounts too.
    ASSERT_TRUE(Fs->addZipFileArchive("outer.zip", true, false));
    // outer.zip must be mounted before this, because inner.pak and inner.zip are not on disk and
    // can be opened only through it.
    ASSERT_TRUE(Fs->addPakFileArchive("inner.pak", true, false));
    ASSERT_TRUE(Fs->addZipFileArchive("inner.zip", true, false));
    EXPECT_EQ(content("in-pak.txt"), "pak");
    EXPECT_EQ(content("in-zip.txt"), "zip");
}

// Mounts the same folder with and without a trailing slash; both must find x.png, so the separator
// is added only where it is absent. Each pass uses a new file system, so the first mount cannot
// answer for the second.
TEST_F(FileSystemTest, FolderArchiveAddsOneSeparator)
{
    std::filesystem::create_directories("data");
    test::writeFile("data/x.png", "png");
    for (const std::string& dir : {Dir + "/data", Dir + "/data/"}) {
        CFileSystem* fs = new CFileSystem();
        fs->addFolderFileArchive(dir.c_str(), true, true);
        // Leaving the directory keeps the disk lookup from supplying x.png, so a hit has to come
        // from the mount. The mount still works because its path is absolute.
        ASSERT_EQ(chdir("/"), 0);
        IReadFile* file = fs->createAndOpenFile("x.png");
        ASSERT_NE(file, nullptr) << dir;
        EXPECT_STREQ(file->getFileName(), "x.png");
        EXPECT_EQ(test::readAll(file), "png");
        file->drop();
        EXPECT_FALSE(fs->existFile("y.png"));
        fs->drop();
        ASSERT_EQ(chdir(Dir.c_str()), 0);
    }
}

TEST_F(FileSystemTest, FactoriesCreateFilesAsAsked)
{
    IWriteFile* out = Fs->createAndWriteFile("w.txt", false);
    ASSERT_NE(out, nullptr);
    out->write("abc", 3);
    out->drop();
    // With true the new bytes go after the old ones, giving "abcde"; a file started afresh would
    // hold only "de".
    out = Fs->createAndWriteFile("w.txt", true);
    out->write("de", 2);
    out->drop();
    EXPECT_EQ(content("w.txt"), "abcde");

    char block[4] = {'m', 'e', 'm', '!'};
    // A null block gives no file here, whereas the free function io::createMemoryReadFile returns
    // an empty file for one.
    EXPECT_EQ(Fs->createMemoryReadFile(nullptr, 4, "null", false), nullptr);
    // The last argument must be false: the block is on the stack, so the file must not release it.
    IReadFile* mem = Fs->createMemoryReadFile(block, 4, "mem", false);
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(test::readAll(mem), "mem!");
    mem->drop();
}

TEST_F(FileSystemTest, XmlFactoriesOpenThroughTheFileSystem)
{
    test::writeFile("x.zip", test::ZipBuilder().deflated("cfg.xml", "<cfg a=\"1\"/>").build());
    ASSERT_TRUE(Fs->addZipFileArchive("x.zip", true, false));

    // The name differs in case from the archive's "cfg.xml" and is found because the ZIP was
    // mounted with folding. The reader needs a read() before it has a node to name.
    IXMLReaderUTF8* narrow = Fs->createXMLReaderUTF8("CFG.xml");
    ASSERT_NE(narrow, nullptr);
    ASSERT_TRUE(narrow->read());
    EXPECT_STREQ(narrow->getNodeName(), "cfg");
    narrow->drop();
    IXMLReader* wide = Fs->createXMLReader("cfg.xml");
    ASSERT_NE(wide, nullptr);
    ASSERT_TRUE(wide->read());
    EXPECT_STREQ(wide->getAttributeValue(L"a"), L"1");
    wide->drop();

    EXPECT_EQ(Fs->createXMLReader("missing.xml"), nullptr);
    EXPECT_EQ(Fs->createXMLReaderUTF8("missing.xml"), nullptr);
    EXPECT_EQ(Fs->createXMLReader(static_cast<IReadFile*>(nullptr)), nullptr);
    // The writer cannot create a file in a directory that does not exist, so the factory returns
    // null instead of a writer.
    EXPECT_EQ(Fs->createXMLWriter("no-such-dir/out.xml"), nullptr);

    IXMLWriter* writer = Fs->createXMLWriter("out.xml");
    ASSERT_NE(writer, nullptr);
    writer->writeText(L"hi");
    writer->drop();
    // Text is written as raw four-byte characters, low byte first, with nothing before it, so "hi"
    // takes 8 bytes. The explicit length is needed because std::string would otherwise stop at the
    // first zero.
    EXPECT_EQ(content("out.xml"), std::string("h\0\0\0i\0\0\0", 8));

    // A null file still gives a writer, while a reader made from one is null. Writing to it must
    // have no effect.
    IXMLWriter* detached = Fs->createXMLWriter(static_cast<IWriteFile*>(nullptr));
    ASSERT_NE(detached, nullptr);
    detached->writeText(L"ignored");
    detached->drop();
}

TEST(FileSystemPaths, DirectoryAndBaseNames)
{
    CFileSystem* fs = new CFileSystem();
    struct Case
    {
        const char* Name;
        const char* Dir;
        const char* Base;
        const char* BaseWithExtension;
    };
    // The directory is the text before the last slash or backslash, "." if there is none and empty
    // if the name starts with its only one. The extension starts at the last dot after that
    // separator: "b.tar.gz" becomes "b.tar", while the dot in "dir.x/file" does not count.
    const std::vector<Case> cases = {
        {"a/b/c.txt", "a/b", "c", "c.txt"},
        {"a\\b", "a", "b", "b"},
        {"c.txt", ".", "c", "c.txt"},
        {"/c.txt", "", "c", "c.txt"},
        {"dir/file.txt", "dir", "file", "file.txt"},
        {".txt", ".", "", ".txt"},
        {"dir/", "dir", "", ""},
        {"dir.x/file", "dir.x", "file", "file"},
        {"a/b.tar.gz", "a", "b.tar", "b.tar.gz"},
        {"", ".", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(fs->getFileDir(c.Name).c_str(), c.Dir) << c.Name;
        EXPECT_STREQ(fs->getFileBasename(c.Name, false).c_str(), c.Base) << c.Name;
        EXPECT_STREQ(fs->getFileBasename(c.Name, true).c_str(), c.BaseWithExtension) << c.Name;
    }
    fs->drop();
}

TEST_F(FileSystemTest, WorkingDirectoryFollowsTheProcess)
{
    std::filesystem::create_directories("sub");
    test::writeFile("sub/f.txt", "f");
    EXPECT_STREQ(Fs->getWorkingDirectory(), Dir.c_str());
    EXPECT_TRUE(Fs->changeWorkingDirectoryTo("sub"));
    EXPECT_EQ(std::string(Fs->getWorkingDirectory()), Dir + "/sub");
    // The refused change leaves the process in "sub", which the absolute paths below rely on.
    EXPECT_FALSE(Fs->changeWorkingDirectoryTo("no-such-dir"));

    EXPECT_STREQ(Fs->getAbsolutePath("f.txt").c_str(), (Dir + "/sub/f.txt").c_str());
    EXPECT_STREQ(Fs->getAbsolutePath("../sub/./f.txt").c_str(), (Dir + "/sub/f.txt").c_str());
    // A path that leads nowhere comes back as it was given, still relative.
    EXPECT_STREQ(Fs->getAbsolutePath("missing/x").c_str(), "missing/x");
}

TEST_F(FileSystemTest, UnreadableWorkingDirectoryGivesEmptyTextAndParentOnlyListing)
{
    // Deeper than the 1024-character buffer.
    std::string deep = Dir;
    const std::string step(200, 'd');
    // Each step adds 201 characters, a slash and 200 letters, so six add 1206 and pass 1024
    // whatever the length of Dir.
    for (int i = 0; i < 6; ++i) {
        deep += "/" + step;
        ASSERT_TRUE(std::filesystem::create_directory(deep));
    }
    // The change itself succeeds; only reading the path back does not fit, and that gives empty
    // text instead of a shortened path.
    ASSERT_TRUE(Fs->changeWorkingDirectoryTo(deep.substr(Dir.size() + 1).c_str()));
    EXPECT_STREQ(Fs->getWorkingDirectory(), "");

    // A removed working directory cannot be read at all.
    ASSERT_EQ(chdir(Dir.c_str()), 0);
    std::filesystem::create_directories("gone");
    ASSERT_EQ(chdir("gone"), 0);
    std::filesystem::remove(Dir + "/gone");
    EXPECT_STREQ(Fs->getWorkingDirectory(), "");
    IFileList* list = Fs->createFileList();
    ASSERT_NE(list, nullptr);
    // The list is still created, and holds the parent entry alone.
    ASSERT_EQ(list->getFileCount(), 1u);
    EXPECT_STREQ(list->getFileName(0), "..");
    EXPECT_TRUE(list->isDirectory(0));
    list->drop();
}

} // namespace
