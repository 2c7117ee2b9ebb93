/*
 * Checks the file that createMemoryReadFile lays over a block of memory. Nothing is copied:
 * getBuffer returns the caller's pointer, so the block must outlive the file. The last argument
 * tells the file whether to release the block, and is false for the static array.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/VizMemory.h"
#include "engine/io/IReadFile.h"

using namespace viz;

namespace
{

char Ten[] = "0123456789";

} // namespace

TEST(MemoryReadFile, ReadsStopAtTheEnd)
{
    io::IReadFile* file = io::createMemoryReadFile(Ten, 10, "ten", false);
    char buf[8] = {};
    ASSERT_TRUE(file->seek(8));
    EXPECT_EQ(file->read(buf, 4), 2);
    EXPECT_EQ(std::string(buf, 2), "89");
    EXPECT_EQ(file->getPos(), 10);
    EXPECT_EQ(file->read(buf, 4), 0);
    EXPECT_EQ(file->read(buf, UINT_MAX), 0); // position + count must not wrap
    EXPECT_STREQ(file->getFileName(), "ten");
    EXPECT_TRUE(file->isAllInMemory());
    file->drop();
}

TEST(MemoryReadFile, SeeksStayWithinTheBlock)
{
    io::IReadFile* file = io::createMemoryReadFile(Ten, 10, nullptr, false);
    EXPECT_STREQ(file->getFileName(), "");
    // Position 10, just past the last byte, is valid. Unlike in the window file, a relative seek
    // that would leave the block is refused and moves nothing: 10 + 1 and 10 - 11 fail, 10 - 10
    // reaches 0.
    EXPECT_TRUE(file->seek(10));
    EXPECT_FALSE(file->seek(11));
    EXPECT_EQ(file->getPos(), 10);
    EXPECT_FALSE(file->seek(1, true));
    EXPECT_FALSE(file->seek(-1)); // never before the block
    EXPECT_FALSE(file->seek(-11, true));
    EXPECT_EQ(file->getPos(), 10);
    EXPECT_TRUE(file->seek(-10, true));
    EXPECT_EQ(file->getPos(), 0);
    file->drop();
}

TEST(MemoryReadFile, BufferIsTheWholeBlockWithThePositionApart)
{
    io::IReadFile* file = io::createMemoryReadFile(Ten, 10, "x", false);
    file->seek(3);
    s32 pos = -1;
    EXPECT_EQ(file->getBuffer(&pos), Ten);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(file->getBuffer(), Ten);
    s32 size = -5;
    // Asking by the file's own name still gives no external buffer, and the size is left
    // untouched.
    EXPECT_EQ(file->getExternalBuffer("x", &size), nullptr);
    EXPECT_EQ(size, -5);
    file->drop();
}

TEST(MemoryReadFile, NullBlockIsEmptyAndOwnedBlockIsReleased)
{
    io::IReadFile* empty = io::createMemoryReadFile(nullptr, 100, "null", false);
    char buf[4];
    // The size given with a null block is ignored: 100 becomes 0.
    EXPECT_EQ(empty->getSize(), 0);
    EXPECT_EQ(empty->read(buf, 4), 0);
    empty->drop();

    // The leak checker reports it if the owned block is not released.
    c8* block = new (viz::EMH_DEFAULT) c8[64];
    io::createMemoryReadFile(block, 64, "owned", true)->drop();
}
