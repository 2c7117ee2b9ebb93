/*
 * Checks the window that createLimitReadFile lays over part of another file. Positions in the
 * window count from its own start, but it reads at the base file's current position, so moving the
 * base changes what the window reads next. Bytes equal to their offsets show where a read came
 * from.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/IReadFile.h"

using namespace viz;

namespace
{

// A 200-byte file whose byte i is i; a window of 5 made at position 100.
class LimitReadFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 200; ++i)
            Bytes[i] = static_cast<char>(i);
        Base = io::createMemoryReadFile(Bytes, 200, "base", false);
        // The seek must come before the window is made, which takes its start from this position.
        Base->seek(100);
        Window = io::createLimitReadFile("entry", Base, 5);
    }
    void TearDown() override
    {
        Window->drop();
        Base->drop();
    }

    char Bytes[200];
    io::IReadFile* Base = nullptr;
    io::IReadFile* Window = nullptr;
};

} // namespace

TEST_F(LimitReadFile, WindowStartsAtTheFilesPosition)
{
    EXPECT_EQ(Window->getPos(), 0);
    EXPECT_EQ(Window->getSize(), 5);
    EXPECT_STREQ(Window->getFileName(), "entry");
    EXPECT_EQ(Window->getBuffer(), nullptr);
    EXPECT_FALSE(Window->isAllInMemory());
}

// Relative seeks are held to the window, while absolute ones outside it are refused: seek(6)
// returns false and the position stays 5. Position 5 itself, just past the last byte, is allowed.
TEST_F(LimitReadFile, ReadsAndSeeksAreBoundedByTheWindow)
{
    EXPECT_TRUE(Window->seek(100, true)); // stops at the end instead of failing
    EXPECT_EQ(Window->getPos(), 5);
    ASSERT_TRUE(Window->seek(0));
    char buf[10] = {};
    EXPECT_EQ(Window->read(buf, 10), 5);
    EXPECT_EQ(buf[0], 100);
    EXPECT_EQ(buf[4], 104);
    EXPECT_EQ(Window->getPos(), 5);
    EXPECT_FALSE(Window->seek(6));
    EXPECT_EQ(Window->getPos(), 5);
    EXPECT_TRUE(Window->seek(5));
    EXPECT_FALSE(Window->seek(-1));
    EXPECT_TRUE(Window->seek(-100, true)); // and at the start
    EXPECT_EQ(Window->getPos(), 0);
}

TEST_F(LimitReadFile, SharedPositionMovedElsewhereIsPutBackByAnAbsoluteSeek)
{
    char buf[10] = {};
    Base->seek(102);
    // The window covers 100 to 104, so from 102 only three of the ten bytes asked for remain.
    EXPECT_EQ(Window->read(buf, 10), 3); // reads on from the new position
    EXPECT_EQ(buf[0], 102);

    Base->seek(50); // before the window: nothing of it is read
    EXPECT_EQ(Window->read(buf, 10), 0);
    ASSERT_TRUE(Window->seek(1));
    EXPECT_EQ(Window->read(buf, 1), 1);
    EXPECT_EQ(buf[0], 101);
}

TEST(LimitReadFileWithoutFile, ReadsNothing)
{
    io::IReadFile* window = io::createLimitReadFile(nullptr, nullptr, 10);
    char buf[4];
    EXPECT_EQ(window->read(buf, 4), 0);
    // Without a base file even a seek to 0 fails.
    EXPECT_FALSE(window->seek(0));
    EXPECT_STREQ(window->getFileName(), "");
    window->drop();
}
