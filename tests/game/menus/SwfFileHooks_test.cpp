/*
 * Checks the movie player's file hooks: writing reports success but leaves the file empty, and
 * opening is confined to the application's folder and to reading.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "swf/base/file_hooks.h"
#include "tests/support/GameTest.h"

TEST(SwfFileHooks, WritingReportsEveryByteAndChangesNoFile)
{
    const std::string path = ::testing::TempDir() + "swf_file_hooks_write";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fs_write_func("abcde", 5, file), 5);
    std::fclose(file);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);
}

namespace
{

class SwfFileOpenTest : public test::GameTest
{
};

} // namespace

TEST_F(SwfFileOpenTest, MoviesOpenBelowTheContentFolderForReadingOnly)
{
    // Names are taken relative to data2. "../fonts/a.ttf" leaves data2 but stays within the
    // application folder and opens; "../../secret.txt" climbs out of it and is refused.
    writeFile(AppDir + "data2/gfx/2d/Menu/a.S", std::string("FWS"));
    writeFile(AppDir + "fonts/a.ttf", std::string("FWS"));
    struct Case
    {
        const char* name;
        bool opens;
    } cases[] = {{"gfx/2d/Menu/a.S", true},   {"./gfx//2d/Menu/a.S", true},
                 {"../fonts/a.ttf", true},    {"gfx/2d/Menu/missing.S", false},
                 {"../../secret.txt", false}, {"/etc/passwd", false},
                 {"gfx/../../../x", false},   {"", false}};
    for (const Case& c : cases) {
        // The mode asks for writing too; the handle must still be read-only.
        void* file = fs_open_func(c.name, "r+");
        EXPECT_EQ(file != nullptr, c.opens) << c.name;
        if (!file)
            continue;
        // Four zeroed bytes, so the three that are read end in a terminator.
        char buffer[4] = {};
        EXPECT_EQ(fs_read_func(buffer, -5, file), 0);
        EXPECT_EQ(fs_read_func(buffer, 3, file), 3);
        EXPECT_EQ(std::string(buffer), "FWS");
        // Opened for reading: a write through the C library fails.
        EXPECT_EQ(std::fwrite("x", 1, 1, static_cast<std::FILE*>(file)), 0u);
        fs_close_func(file);
    }
    EXPECT_TRUE(logged("refused to open ../../secret.txt"));
}
