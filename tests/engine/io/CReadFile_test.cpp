/*
 * Writes real files in the temporary directory, reads them back through the disk file classes and
 * checks positions, sizes and failed opens. Files have to be dropped before they are opened again,
 * so that what was written has reached the disk. The tests that write remove their file at the
 * end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"

using namespace viz;

namespace
{

std::string tempPath(const char* name)
{
    return ::testing::TempDir() + name;
}

std::string readAll(const std::string& path)
{
    io::IReadFile* file = io::createReadFile(path.c_str());
    if (!file)
        return "<none>";
    std::string text(static_cast<size_t>(file->getSize()), '\0');
    file->read(&text[0], static_cast<u32>(text.size()));
    file->drop();
    return text;
}

} // namespace

TEST(DiskFiles, WriteThenReadBack)
{
    const std::string path = tempPath("viz-diskfile.bin");
    io::IWriteFile* out = io::createWriteFile(path.c_str(), false);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->write("hello", 5), 5);
    EXPECT_EQ(out->getPos(), 5);
    EXPECT_EQ(std::string(out->getFileName()), path);
    out->drop();

    io::IReadFile* in = io::createReadFile(path.c_str());
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->getSize(), 5);
    EXPECT_EQ(in->getPos(), 0);
    EXPECT_TRUE(in->seek(2));
    // The second seek is relative: 2 + 1 = 3, which leaves two of the five bytes.
    EXPECT_TRUE(in->seek(1, true));
    char buf[8] = {};
    // Asking for 8 bytes gives the 2 that remain, and the zeroed buffer ends the string after
    // them.
    EXPECT_EQ(in->read(buf, 8), 2);
    EXPECT_EQ(std::string(buf), "lo");
    EXPECT_EQ(in->getBuffer(), nullptr);
    EXPECT_FALSE(in->isAllInMemory());
    in->drop();
    std::remove(path.c_str());
}

TEST(DiskFiles, EmptyingAndAppending)
{
    const std::string path = tempPath("viz-append.txt");
    io::IWriteFile* out = io::createWriteFile(path.c_str(), false);
    out->write("abc", 3);
    out->drop();

    out = io::createWriteFile(path.c_str(), true);
    out->seek(0); // appending writes to the end whatever the position
    out->write("de", 2);
    out->drop();
    EXPECT_EQ(readAll(path), "abcde");

    // Opening without append empties the file first; otherwise "xbcde" would be read.
    out = io::createWriteFile(path.c_str(), false);
    out->write("x", 1);
    out->drop();
    EXPECT_EQ(readAll(path), "x");
    std::remove(path.c_str());
}

TEST(DiskFiles, MissingOrUnnamedFilesDoNotOpen)
{
    EXPECT_EQ(io::createReadFile(""), nullptr);
    EXPECT_EQ(io::createReadFile(nullptr), nullptr);
    EXPECT_EQ(io::createReadFile(tempPath("viz-no-such-file").c_str()), nullptr);
    EXPECT_EQ(io::createWriteFile("", false), nullptr);
    EXPECT_EQ(io::createWriteFile(tempPath("no-such-dir/x").c_str(), false), nullptr);
}
