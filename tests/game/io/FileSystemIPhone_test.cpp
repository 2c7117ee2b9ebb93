/*
 * Runs a FileSystemIPhone on real files and checks where each way of opening looks, which names it
 * refuses, how its streams read, write and seek, and how files are listed and compared. The
 * fixture keeps the program root and the save folder apart, with the resources in data2 below the
 * root, so a file taken from the wrong place shows. Streams are handed back through closeFile,
 * which also clears the caller's pointer. Refusals and failures are checked by the null or false
 * they answer and, in places, by the logged line.
 */
#include "game/io/FileSystemIPhone.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "game/core/GameLog.h"
#include "game/io/StreamReader.h"
#include "tests/support/GameTest.h"
#include "tests/support/ReadFile.h"

namespace
{

class FileSystemIPhoneTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because Dir is used right after it.
        GameTest::SetUp();
        Root = Dir + "/root/";
        Resources = Root + "data2/";
        Save = Dir + "/save/";
        // The content doesn't matter; writing the file makes sure that the save folder exists
        // before a save file is created in it.
        writeFile(Save + ".keep", "");
        Files.reset(new FileSystemIPhone(Root.c_str(), Resources.c_str(), Save.c_str()));
    }

    std::string readAll(const std::string& path) { return test::readFile(path); }

    std::string Root, Resources, Save;
    std::unique_ptr<FileSystemIPhone> Files;
};

} // namespace

TEST_F(FileSystemIPhoneTest, ResourcesAreReadBelowData2AndFilesNextToTheProgram)
{
    // The same relative name in both places with different contents, so each open call shows which
    // root it used.
    writeFile(Resources + "text/en.idx", "resource");
    writeFile(Root + "text/en.idx", "root file");
    IFileStream* resource = Files->openResource("text/en.idx");
    IFileStream* file = Files->openFile(L"text/en.idx");
    ASSERT_NE(resource, nullptr);
    ASSERT_NE(file, nullptr);
    char bytes[16] = {};
    EXPECT_EQ(resource->size(), 8u);
    EXPECT_TRUE(StreamReader::readStringEx(resource, bytes, 8));
    EXPECT_EQ(std::string(bytes, 8), "resource");
    EXPECT_EQ(file->size(), 9u);
    EXPECT_TRUE(resource->canRead());
    EXPECT_FALSE(resource->canWrite());
    // Resources are read-only: the write reports 0 bytes, and reading the file back at the end
    // shows that it didn't change.
    EXPECT_EQ(resource->write(reinterpret_cast<const unsigned char*>("x"), 1), 0u);
    Files->closeFile(resource);
    Files->closeFile(file);
    EXPECT_EQ(resource, nullptr);
    EXPECT_EQ(readAll(Resources + "text/en.idx"), "resource");
}

TEST_F(FileSystemIPhoneTest, UnsafeOrUnrepresentableNamesOpenNothing)
{
    // From data2, two steps up lead exactly to this file. It exists, so a null answer means that
    // the name was refused and not that nothing was there.
    writeFile(Dir + "/secret", "x");
    EXPECT_EQ(Files->openResource("../../secret"), nullptr);
    EXPECT_EQ(Files->openFile((Dir + "/secret").c_str()), nullptr);
    // Asks for creation as well, so a name let through could have changed the file; the last check
    // shows that it hasn't.
    EXPECT_EQ(Files->openSavefile("../secret", true), nullptr);
    EXPECT_EQ(Files->openFile(L"caf\u00e9"), nullptr);
    EXPECT_EQ(Files->openFile(std::wstring(300, L'a').c_str()), nullptr);
    EXPECT_TRUE(logged("refused path ../../secret"));
    EXPECT_EQ(readAll(Dir + "/secret"), "x");
}

TEST_F(FileSystemIPhoneTest, SaveFilesAreCreatedAndUpdatedInPlace)
{
    setGameLogLevel(GameLogLevel::Debug);
    IFileStream* created = Files->openSavefile("new.sav", true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->size(), 0u);
    Files->closeFile(created);
    EXPECT_TRUE(logged("Path is " + Save + "new.sav"));

    // Reads and writes share one position. Writing "abc" gives abc3456789 and leaves it at 3, so
    // the next read starts with '3' and moves it to 5. Seeking to 9 and writing 'Z' replaces the
    // final '9'. Opening must not empty the file, or the middle digits would be gone.
    writeFile(Save + "ten.sav", "0123456789");
    IFileStream* stream = Files->openSavefile("ten.sav", true);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->write(reinterpret_cast<const unsigned char*>("abc"), 3), 3u);
    EXPECT_EQ(stream->tell(), 3u);
    unsigned char next[2];
    EXPECT_EQ(stream->read(next, 2), 2u);
    EXPECT_EQ(next[0], '3');
    stream->seek(9);
    EXPECT_EQ(stream->write(reinterpret_cast<const unsigned char*>("Z"), 1), 1u);
    Files->closeFile(stream);
    EXPECT_EQ(readAll(Save + "ten.sav"), "abc345678Z");
}

TEST_F(FileSystemIPhoneTest, AShortReadReportsOnlyWhatArrived)
{
    writeFile(Resources + "five", "12345");
    IFileStream* stream = Files->openResource("five");
    ASSERT_NE(stream, nullptr);
    unsigned char buffer[16];
    // A marker that isn't in the file, so a byte the read didn't fill can be told apart.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    stream->seek(3);
    // From offset 3 of 5 only "45" is left, so asking for 12 returns 2 and buffer[2] keeps its
    // marker.
    EXPECT_EQ(stream->read(buffer, 12), 2u);
    EXPECT_EQ(buffer[2], '#');
    EXPECT_EQ(stream->read(buffer, 4), 0u);
    EXPECT_TRUE(logged("unable to read 4 bytes from file"));
    stream->seek(0);
    char twelve[12];
    // readStringEx is all or nothing in its answer: 5 bytes for a request of 12 is a failure,
    // where read would have reported 5.
    EXPECT_FALSE(StreamReader::readStringEx(stream, twelve, 12));
    Files->closeFile(stream);
}

TEST_F(FileSystemIPhoneTest, ReadStringExOfExactlyWhatIsLeftSucceeds)
{
    writeFile(Resources + "twelve", "abcdefghijkl");
    IFileStream* stream = Files->openResource("twelve");
    char buffer[12];
    // The boundary case: the request ends exactly at the end of the file, which must not be taken
    // for a short read.
    EXPECT_TRUE(StreamReader::readStringEx(stream, buffer, 12));
    EXPECT_EQ(std::string(buffer, 12), "abcdefghijkl");
    Files->closeFile(stream);
}

TEST_F(FileSystemIPhoneTest, MissingFilesAreReportedAndLeaveNothingOpen)
{
    EXPECT_FALSE(Files->doesFileExists("missing.txt"));
    EXPECT_TRUE(logged("error opening missing.txt\n  at " + Root));
    writeFile(Root + "present.txt", "");
    EXPECT_TRUE(Files->doesFileExists("present.txt"));
    IFileStream* none = nullptr;
    // Closing a null stream is allowed and does nothing, so callers may close without checking the
    // open first.
    Files->closeFile(none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(FileSystemIPhoneTest, GetFilesMatchesTheExtensionAsAPlainSuffix)
{
    // SCHOOL has no dot but ends in L, and it is listed: the text after the pattern's dot is
    // compared with the end of the name, without the dot itself.
    for (const char* name : {"a.L", "b.L", "SCHOOL", "c.txt"})
        writeFile(Dir + "/scripts/" + name, "");
    std::vector<std::string> found = Files->getFiles((Dir + "/scripts/x.L").c_str());
    std::sort(found.begin(), found.end());
    // std::sort compares bytes, so the capital S comes before the small letters. The listing is
    // sorted here so that the test doesn't rest on the folder's own order.
    EXPECT_EQ(found, (std::vector<std::string>{"SCHOOL", "a.L", "b.L"}));
    // A pattern without a dot gives no extension to match and finds nothing, as does a folder that
    // doesn't exist.
    EXPECT_TRUE(Files->getFiles((Dir + "/scripts/noextension").c_str()).empty());
    EXPECT_TRUE(Files->getFiles((Dir + "/absent/x.L").c_str()).empty());
    std::vector<std::wstring> wide =
        Files->getFiles((L"" + std::wstring(Dir.begin(), Dir.end()) + L"/scripts/*.txt").c_str());
    EXPECT_EQ(wide, (std::vector<std::wstring>{L"c.txt"}));
}

TEST_F(FileSystemIPhoneTest, NewerMeansALaterModificationTime)
{
    const std::string older = Dir + "/older", newer = Dir + "/newer";
    writeFile(older, "1");
    writeFile(newer, "2");
    // Set by hand, because two files written one after the other could end up with the same time.
    timeval times[2] = {{1000, 0}, {1000, 0}};
    utimes(older.c_str(), times);
    times[0].tv_sec = times[1].tv_sec = 2000;
    utimes(newer.c_str(), times);
    EXPECT_TRUE(Files->isFileNewerThan(newer.c_str(), older.c_str()));
    EXPECT_FALSE(Files->isFileNewerThan(older.c_str(), newer.c_str()));
    // A missing file on the other side doesn't make the existing one newer.
    EXPECT_FALSE(Files->isFileNewerThan(newer.c_str(), (Dir + "/missing").c_str()));
}

TEST_F(FileSystemIPhoneTest, TheDefaultRootsAreTheProgramFolderAndThePlayerFolder)
{
    // Built without arguments, so the roots come from the defaults and not from the fixture's
    // folders.
    FileSystemIPhone files;
    EXPECT_EQ(std::string(files.getRootPath()), AppDir);
    EXPECT_EQ(std::string(files.getResourcesPath()), AppDir + "data2/");
    IFileStream* save = files.openSavefile("probe.sav", true);
    ASSERT_NE(save, nullptr);
    files.closeFile(save);
    struct stat info;
    // Looks for the file outside the class, to show that the save really landed in the player
    // folder.
    EXPECT_EQ(stat((UserDir + "probe.sav").c_str(), &info), 0);
}
