/*
 * Builds pak archives in memory, mounts them and checks which entries the reader lists and what
 * their bytes read back as. The lookups after a mount concern the archive just mounted, so one
 * test can go through several archives in turn. Damaged directories are covered too: entries whose
 * place or length makes no sense refuse to open, while good ones beside them still read. Files
 * from openFile belong to the test, which drops them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/CPakReader.h"
#include "tests/engine/io/IoTestUtil.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ByteWriter.h"

using namespace viz;
using namespace viz::io;

namespace
{

using PakReaderTest = test::ArchiveReaderTest<CPakReader>;

TEST_F(PakReaderTest, NamesAreFoldedAndStrippedAsAsked)
{
    struct Case
    {
        bool IgnorePaths;
        const char* Lookup;
        const char* WindowName;
    };
    for (const Case& c :
         {Case{false, "textures/wall.png", "textures/wall.png"}, Case{true, "Wall.PNG", "wall.png"},
          Case{true, "x\\wall.png", "wall.png"}}) {
        // The first flag folds case and the second strips paths. With both set, "x\wall.png" finds
        // Textures/Wall.png, because the lookup and the stored name both shrink to wall.png.
        mount(test::PakBuilder().add("Textures/Wall.png", "bricks").add("other", "-").build(), true,
              c.IgnorePaths);
        IReadFile* file = Reader->openFile(c.Lookup);
        ASSERT_NE(file, nullptr) << c.Lookup;
        EXPECT_STREQ(file->getFileName(), c.WindowName);
        EXPECT_EQ(file->getSize(), 6);
        EXPECT_EQ(test::readAll(file), "bricks");
        file->drop();
    }
    // Without folding, the stored capitals no longer match a lower-case lookup.
    mount(test::PakBuilder().add("Textures/Wall.png", "bricks").build(), false, false);
    EXPECT_EQ(Reader->findFile("textures/wall.png"), -1);
}

TEST_F(PakReaderTest, DirectoryFormsAcceptedAsRead)
{
    // Twelve bytes: tag "P", directory at 12, length 0.
    test::ByteWriter empty;
    empty.text("Pxxx").u32(12).u32(0);
    mount(empty.data());
    EXPECT_EQ(Reader->findFile(""), -1);

    // A second byte "A" is enough; 130 bytes of directory are two entries.
    mount(test::PakBuilder()
              .tag("xAxx")
              .add("one", "1")
              .add("two", "22")
              .add("three", "333")
              .directoryLength(130)
              .build());
    // An entry takes 64 bytes, so 130 hold two with 2 left over; "three" is in the file but past
    // the stated length.
    EXPECT_EQ(content("one"), "1");
    EXPECT_EQ(content("two"), "22");
    EXPECT_EQ(Reader->findFile("three"), -1);

    // A name filling all 56 bytes has no terminator in the file.
    const std::string longName(56, 'L');
    mount(test::PakBuilder().add(longName, "full").add("next", "n").build());
    EXPECT_EQ(content(longName.c_str()), "full");
    EXPECT_EQ(content("next"), "n");

    // The P in third place does not count; neither the first byte nor the second fits.
    mount(test::PakBuilder().tag("ZIP!").add("one", "1").build());
    EXPECT_EQ(Reader->findFile("one"), -1);
}

TEST_F(PakReaderTest, HostileDirectoriesGiveOnlyWhatTheFileHolds)
{
    // A length far beyond the file reads the entries that are there.
    mount(test::PakBuilder().add("a", "A").directoryLength(0xFFFFFFC0u).build());
    EXPECT_EQ(content("a"), "A");

    mount(test::PakBuilder().add("a", "A").directoryOffset(-64).build());
    EXPECT_EQ(Reader->findFile("a"), -1);

    test::SPakEntry negativePos{"neg-pos", test::bytesOf("x"), -5};
    test::SPakEntry negativeLen{"neg-len", test::bytesOf("x"), std::nullopt, -1};
    // 0x7ffffff0 + 0x100 is past the largest signed 32-bit value, so a plain signed sum would wrap
    // below zero.
    test::SPakEntry overflow{"overflow", test::bytesOf("x"), 0x7ffffff0, 0x100};
    test::SPakEntry beyond{"beyond", test::bytesOf("x"), 100000, 4};
    mount(test::PakBuilder()
              .add(negativePos)
              .add(negativeLen)
              .add(overflow)
              .add(beyond)
              .add("good", "fine")
              .build());
    for (const char* name : {"neg-pos", "neg-len", "overflow", "beyond"})
        EXPECT_EQ(Reader->openFile(name), nullptr) << name;
    EXPECT_EQ(content("good"), "fine");
}

} // namespace
