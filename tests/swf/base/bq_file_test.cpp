/*
 * Checks reading, seeking and end-of-file reporting of bq_file against a real file and an
 * in-memory source, then the growth rule of membuf, the byte buffer that read_fully fills. The
 * disk test writes its own file below the running program's folder, where relative names are
 * looked up, and removes it afterwards. The in-memory source reports its own position, so the
 * tests can see how far a read really went.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "swf/base/bq_file.h"
#include "swf/base/membuf.h"
#include "tests/support/MemoryBqFile.h"

using namespace swfplayer;

namespace
{

// The game's hooks open paths below "data2/" in the program's folder.
std::filesystem::path gameDataFolder()
{
    // /proc/self/exe is the Linux link to the running binary, so the result does not depend on the
    // directory the tests are started from.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data2";
}

} // namespace

TEST(BqFile, MissingPathGivesOpenErrorAndNoCallbacks)
{
    bq_file file("no/such/movie.swf", "rb");
    EXPECT_EQ(bq_file::OPEN_ERROR, file.get_error());
    char byte = 0;
    // A file that failed to open still takes calls: it gives no bytes and reports end of file at
    // once, so a read loop ends.
    EXPECT_EQ(0, file.read_bytes(&byte, 1));
    EXPECT_EQ(0, file.get_position());
    EXPECT_TRUE(file.get_eof());
}

TEST(BqFile, OpensTheGamesFilesBelowData2)
{
    const std::filesystem::path folder = gameDataFolder() / "bqfile_test";
    std::filesystem::create_directories(folder);
    // The process id keeps runs that share the folder from overwriting or removing each other's
    // file.
    const std::string name = "movie" + std::to_string(getpid()) + ".bin";
    {
        // The inner scope closes the stream, which flushes the ten bytes before bq_file opens the
        // same path.
        std::ofstream out(folder / name, std::ios::binary);
        out << "0123456789";
    }
    {
        bq_file file(("bqfile_test/" + name).c_str(), "rb");
        ASSERT_EQ(bq_file::NO_ERROR, file.get_error());
        // The fourth zero byte stays as the terminator that EXPECT_STREQ needs after a read of
        // three.
        char text[4] = {};
        EXPECT_EQ(3, file.read_bytes(text, 3));
        EXPECT_STREQ("012", text);
        EXPECT_EQ(0, file.set_position(8));
        EXPECT_EQ(8, file.get_position());
        EXPECT_EQ(2, file.read_bytes(text, 3));
        EXPECT_EQ(0, file.read_bytes(text, 3));
        EXPECT_TRUE(file.get_eof());
        EXPECT_EQ(5, file.write_bytes("abcde", 5)); // writes nothing, answers the count
        EXPECT_EQ(0, file.go_to_end());
        EXPECT_EQ(10, file.get_position());
    }
    std::filesystem::remove(folder / name);
}

TEST(BqFile, ReadFullyFillsTheSizedBufferAndStopsShort)
{
    test::MemoryBqFile source(std::vector<uint8_t>{1, 2, 3, 4, 5});
    membuf buffer;
    buffer.resize(8);
    // The filler shows which bytes read_fully leaves alone when the source runs out after five.
    std::fill(buffer.data(), buffer.data() + 8, 0xEE);
    source.file()->read_fully(buffer, 100); // never more than the buffer holds
    EXPECT_EQ(std::vector<uint8_t>({1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE}),
              std::vector<uint8_t>(buffer.data(), buffer.data() + 8));

    source.file()->set_position(1);
    membuf two;
    two.resize(2);
    // Without a limit the buffer's size of 2 decides, so the source stops at 1 + 2 = 3.
    source.file()->read_fully(two);
    EXPECT_EQ(2, two.data()[0]);
    EXPECT_EQ(3, two.data()[1]);
    EXPECT_EQ(3, source.position());
}

TEST(Membuf, GrowsInStepsOf256)
{
    membuf b;
    b.resize(0);
    EXPECT_EQ(0, b.capacity());
    EXPECT_EQ(nullptr, b.data());
    b.resize(10);
    EXPECT_EQ(256, b.capacity());
    b.resize(0);
    EXPECT_EQ(256, b.capacity());
    b.resize(257);
    EXPECT_EQ(512, b.capacity());

    membuf appended;
    for (int i = 0; i < 300; ++i)
        appended.append(static_cast<unsigned char>(i));
    EXPECT_EQ(300, appended.size());
    EXPECT_EQ(512, appended.capacity());
    // Index 299 holds 299 - 256 = 43, because append stores one byte.
    EXPECT_EQ(299 & 0xFF, appended.data()[299]);
    appended.shrink();
    EXPECT_EQ(300, appended.capacity());
    EXPECT_EQ(44, appended.data()[44]);
}
