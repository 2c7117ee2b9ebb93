#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "swf/base/file_hooks.h"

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
