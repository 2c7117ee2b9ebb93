/*
 * Builds zip archives in memory, including ones with wrong sizes or missing ends, and checks what
 * the reader lists and opens. The reader finds entries by scanning from one local header to the
 * next, so a size it cannot follow hides whatever comes after. Stored entries open as windows onto
 * the archive, and deflated ones are inflated whole into memory. Entries that cannot be opened
 * give null and one logged error, which a log capture started just before the call picks up.
 * Opened files are dropped by the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/CZipReader.h"
#include "tests/engine/io/IoTestUtil.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/LogCapture.h"

using namespace viz;
using namespace viz::io;

namespace
{

using ZipReaderTest = test::ArchiveReaderTest<CZipReader>;

// Repeatable lower-case text of the given length. The i / 13 term shifts the sequence now and
// then, so a misplaced piece is likely to show. pattern(3) is "aho", from the offsets 0, 7 and 14.
std::string pattern(size_t size)
{
    std::string s;
    for (size_t i = 0; i < size; ++i)
        s += static_cast<char>('a' + (i * 7 + i / 13) % 26);
    return s;
}

TEST_F(ZipReaderTest, StoredEntryIsFoundByFoldedFullPath)
{
    mount(test::ZipBuilder().stored("a/B.txt", "hello").build(), true, false);
    EXPECT_EQ(Reader->findFile("A/b.TXT"), 0);
    EXPECT_EQ(Reader->findFile("B.txt"), -1);
    // With paths kept, the lookup has to be the stored path apart from case: "./" is not resolved
    // and a backslash does not stand for a slash.
    EXPECT_EQ(Reader->findFile("./a/b.txt"), -1);
    EXPECT_EQ(Reader->findFile("a\\b.txt"), -1);

    IReadFile* file = Reader->openFile("a/b.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getSize(), 5);
    EXPECT_STREQ(file->getFileName(), "a/b.txt");
    EXPECT_EQ(test::readAll(file), "hello");
    file->drop();
}

TEST_F(ZipReaderTest, StrippedPathsFindByNameAloneAndNameFilesByKind)
{
    mount(test::ZipBuilder().stored("a/B.txt", "hello").deflated("z/Deep.txt", "world").build(),
          true, true);
    // With paths stripped, everything up to the last slash or backslash is dropped from the
    // lookup, so a wrong folder such as x still finds the entry.
    for (const char* name : {"B.txt", "b.txt", "./b.txt", "x/b.txt", "x\\b.txt"})
        EXPECT_NE(Reader->findFile(name), -1) << name;

    // A window carries the lookup name, an inflated file the stored path.
    IReadFile* stored = Reader->openFile("b.txt");
    IReadFile* inflated = Reader->openFile("deep.txt");
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(inflated, nullptr);
    EXPECT_STREQ(stored->getFileName(), "b.txt");
    EXPECT_STREQ(inflated->getFileName(), "z/deep.txt");
    stored->drop();
    inflated->drop();
}

TEST_F(ZipReaderTest, DeflatedEntryIsInflatedWholeIntoMemory)
{
    const std::string text = pattern(100000);
    mount(test::ZipBuilder().deflated("big.bin", text).deflated("empty", "").build(), false, false);
    IReadFile* file = Reader->openFile("big.bin");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->isAllInMemory());
    // The size has to be right before the next line copies that many bytes from the buffer, hence
    // ASSERT and not EXPECT.
    ASSERT_EQ(file->getSize(), static_cast<s32>(text.size()));
    EXPECT_EQ(std::string(static_cast<const char*>(file->getBuffer()), text.size()), text);
    file->drop();

    file = Reader->openFile("empty");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getSize(), 0);
    file->drop();
}

TEST_F(ZipReaderTest, ExtraFieldsAndDescriptorsPlaceTheData)
{
    // The third value is the method, 0 for stored and 8 for deflated, and a fourth value of true
    // puts a data descriptor behind the data.
    test::SZipEntry extra{"extra.txt", test::bytesOf("after extra"), 0};
    extra.Extra = std::vector<uint8_t>(9, 0xEE);
    test::SZipEntry described{"described.txt", test::bytesOf(pattern(3000)), 8, true};
    test::SZipEntry both{"both.txt", test::bytesOf("stored, described"), 0, true};
    both.Extra = std::vector<uint8_t>(4, 0x11);
    mount(test::ZipBuilder()
              .add(extra)
              .add(described)
              .add(both)
              .stored("last.txt", "still found")
              .build(),
          false, false);

    EXPECT_EQ(content("extra.txt"), "after extra");
    EXPECT_EQ(content("described.txt"), pattern(3000));
    EXPECT_EQ(content("both.txt"), "stored, described");
    // This entry is reached when the scan has stepped correctly over the extra fields, data and
    // descriptors of the three entries before it.
    EXPECT_EQ(content("last.txt"), "still found");
}

TEST_F(ZipReaderTest, UnsupportedMethodLogsAnErrorAndOpensNull)
{
    test::SZipEntry shrunk{"Shrunk.bin", test::bytesOf("xxxx"), 12};
    mount(test::ZipBuilder().add(shrunk).build(), true, false);
    // The capture starts after mounting, so the single line expected below comes from openFile.
    test::LogCapture log;
    EXPECT_EQ(Reader->openFile("shrunk.bin"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].Text, "file has unsupported compression method.");
    // The hint is the folded name, not the "Shrunk.bin" the archive stores.
    EXPECT_EQ(log.lines()[0].Hint, "shrunk.bin");
    EXPECT_EQ(log.lines()[0].Level, ELL_ERROR);
}

TEST_F(ZipReaderTest, OnlyAHeaderRightAfterThe25BytePrefixStartsTheScan)
{
    // Any prefix content reads; a header at offset 0 is looked at from
    // inside, at offset 25, and gives nothing.
    mount(test::ZipBuilder().prefix(std::vector<uint8_t>(25, 0xFF)).stored("a", "1").build(), false,
          false);
    EXPECT_EQ(content("a"), "1");
    // An empty prefix moves the header to offset 0, so the scan starts inside it and finds no
    // entry.
    mount(test::ZipBuilder().prefix({}).stored("a", "1").build(), false, false);
    EXPECT_EQ(Reader->findFile("a"), -1);
}

TEST_F(ZipReaderTest, TruncationKeepsCompleteEntriesAndReadsToTheEnd)
{
    // Leaving out the central directory makes the data of "two" the last bytes of the file, so
    // cuts from the end fall into it.
    const std::vector<uint8_t> whole = test::ZipBuilder()
                                           .centralDirectory(false)
                                           .stored("one", "first")
                                           .stored("two", "0123456789")
                                           .build();
    // The second header starts after the 25-byte prefix, the fixed 30 bytes of the first header,
    // its 3-byte name and 5 bytes of data: 25 + 30 + 3 + 5 = 63.
    const size_t twoHeader = 25 + 30 + 3 + 5;
    struct Case
    {
        size_t Cut;
        bool TwoListed;
        std::string TwoReads;
    };
    // The whole file is 63 + 30 + 3 + 10 = 106 bytes. Cutting 4 leaves six of the ten digits. An
    // entry is listed once its header and name are complete, even when no data follows.
    const std::vector<Case> cases = {
        {whole.size() - 4, true, "012345"}, // inside the data
        {twoHeader + 30 + 3, true, ""},     // right after the name
        {twoHeader + 30 + 1, false, ""},    // inside the name
        {twoHeader + 12, false, ""},        // inside the header
    };
    for (const Case& c : cases) {
        mount(std::vector<uint8_t>(whole.begin(), whole.begin() + c.Cut), false, false);
        EXPECT_EQ(content("one"), "first") << c.Cut;
        EXPECT_EQ(Reader->findFile("two") != -1, c.TwoListed) << c.Cut;
        if (c.TwoListed) {
            EXPECT_EQ(content("two"), c.TwoReads) << c.Cut;
        }
    }
}

TEST_F(ZipReaderTest, HugeSizesGiveFailureAnswers)
{
    // A size with the top bit set must not seek backwards into a loop, and
    // must not be allocated.
    test::SZipEntry stored{"stored", test::bytesOf("tail bytes"), 0};
    // As a signed number this is -16, which would send a relative seek back into the entry just
    // read.
    stored.CompressedSize = 0xFFFFFFF0u;
    stored.UncompressedSize = 0xFFFFFFFFu;
    mount(test::ZipBuilder().add(stored).build(), false, false);
    IReadFile* window = Reader->openFile("stored");
    ASSERT_NE(window, nullptr);
    // The window may run on into the bytes behind the data, so just the ten known ones are
    // compared.
    EXPECT_EQ(test::readAll(window).substr(0, 10), "tail bytes");
    window->drop();

    test::SZipEntry deflated{"deflated", test::bytesOf(pattern(500)), 8};
    // 0x80000000 is one more than a signed 32-bit size can hold, so opening must fail before
    // memory is requested.
    deflated.UncompressedSize = 0x80000000u;
    test::SZipEntry backwards{"backwards", test::bytesOf("x"), 0};
    backwards.CompressedSize = 0xFFFFFF00u;
    mount(test::ZipBuilder().add(deflated).add(backwards).stored("after", "unreachable").build(),
          false, false);
    // The size of "backwards" gives the scan no place to go on, so the entry behind it is not
    // listed, while "deflated" before it is.
    EXPECT_EQ(Reader->findFile("after"), -1);
    test::LogCapture log;
    EXPECT_EQ(Reader->openFile("deflated"), nullptr);
    EXPECT_EQ(log.count("Error decompressing", ELL_ERROR), 1u);
}

TEST_F(ZipReaderTest, InflationThatDoesNotEndTheStreamLogsAndOpensNull)
{
    const std::string text = pattern(5000);
    test::SZipEntry small{"small", test::bytesOf(text), 8};
    small.UncompressedSize = 4000; // the stream holds more than the header says
    test::SZipEntry cut{"cut", test::bytesOf(text), 8};
    cut.CompressedSize = 20; // the stream stops early; last, as the scan follows this size
    test::SZipEntry garbage{"garbage", {0xFF, 0xFF, 0xFF, 0xFF}, 8};
    garbage.RawData = true; // a reserved block type
    mount(test::ZipBuilder().add(small).add(garbage).add(cut).build(), false, false);
    for (const char* name : {"small", "cut", "garbage"}) {
        // A fresh capture for each name keeps the expected count at one.
        test::LogCapture log;
        EXPECT_EQ(Reader->openFile(name), nullptr) << name;
        EXPECT_EQ(log.count("Error decompressing", ELL_ERROR), 1u) << name;
    }
}

TEST_F(ZipReaderTest, StoredWindowIsTheSmallerSizeAndShortStreamsEndInZeros)
{
    test::SZipEntry wide{"wide", test::bytesOf("abcdef"), 0};
    wide.UncompressedSize = 3;
    test::SZipEntry narrow{"narrow", test::bytesOf("ab"), 0};
    narrow.UncompressedSize = 6;
    test::SZipEntry padded{"padded", test::bytesOf("xyz"), 8};
    padded.UncompressedSize = 6;
    mount(test::ZipBuilder().add(wide).add(narrow).add(padded).build(), false, false);
    // The smaller of the two sizes rules a stored entry: min(6, 3) gives "abc", and min(2, 6)
    // gives "ab".
    EXPECT_EQ(content("wide"), "abc");
    EXPECT_EQ(content("narrow"), "ab");
    // The stream ends properly after 3 of 6 bytes, which is accepted, and the rest stays zero. The
    // length 6 is spelled out because a plain string literal would stop at the first zero.
    EXPECT_EQ(content("padded"), std::string("xyz\0\0\0", 6));
}

TEST_F(ZipReaderTest, Zip64EntriesTakeTheirSizesFromTheExtraBlockOrAreRefused)
{
    const std::string text = pattern(700);
    const auto zip64 = [&](uint16_t method) {
        test::SZipEntry e{"big", test::bytesOf(text), method};
        e.Zip64 = true;
        return e;
    };
    // Both 32-bit sizes are set to the value that sends the reader to the zip64 block, while the
    // test chooses the extra field itself.
    const auto marked = [&](std::vector<uint8_t> extra) {
        test::SZipEntry e{"big", test::bytesOf(text), 0};
        e.CompressedSize = e.UncompressedSize = 0xFFFFFFFFu;
        e.Extra = std::move(extra);
        return e;
    };
    // An extra field is a row of blocks, each with a two-byte id, a two-byte length and that many
    // bytes. This one has length 5 and has to be stepped over before the zip64 block with id 1 is
    // found.
    std::vector<uint8_t> afterOtherBlock = {0x55, 0x54, 5, 0, 1, 2, 3, 4, 5};
    const std::vector<uint8_t> sizes = test::zip64ExtraBlock(text.size(), text.size());
    afterOtherBlock.insert(afterOtherBlock.end(), sizes.begin(), sizes.end());
    // Eight bytes hold one 64-bit size, but both sizes together need 16.
    std::vector<uint8_t> shortBlock = {0x01, 0, 8, 0};
    shortBlock.resize(shortBlock.size() + 8, 0);
    // The block claims 16 bytes where 8 follow, so reading it as stated would leave the extra
    // field.
    std::vector<uint8_t> blockPastField = {0x01, 0, 16, 0};
    blockPastField.resize(blockPastField.size() + 8, 0);

    struct Case
    {
        const char* What;
        test::SZipEntry Entry;
        bool Reads; // otherwise refused, and the scan cannot go past it
    };
    const std::vector<Case> cases = {
        {"stored", zip64(0), true},
        {"deflated", zip64(8), true},
        {"block after another", marked(afterOtherBlock), true},
        {"no extra field", marked({}), false},
        {"block without both sizes", marked(shortBlock), false},
        {"block longer than the field", marked(blockPastField), false},
        {"sizes beyond 2 GiB", marked(test::zip64ExtraBlock(1ull << 32, 1ull << 32)), false},
    };
    for (const Case& c : cases) {
        mount(test::ZipBuilder()
                  .stored("before", "first")
                  .add(c.Entry)
                  .stored("after", "next entry")
                  .build(),
              false, false);
        EXPECT_EQ(content("before"), "first") << c.What;
        if (c.Reads) {
            EXPECT_EQ(content("big"), text) << c.What;
            EXPECT_EQ(content("after"), "next entry") << c.What;
            continue;
        }
        // The refused entry is still listed; it fails on opening, with the same message as an
        // unsupported method.
        ASSERT_NE(Reader->findFile("big"), -1) << c.What;
        test::LogCapture log;
        EXPECT_EQ(Reader->openFile("big"), nullptr) << c.What;
        EXPECT_EQ(log.count("file has unsupported compression method.", ELL_ERROR), 1u) << c.What;
        // Without usable sizes the scan cannot tell where the next header starts.
        EXPECT_EQ(Reader->findFile("after"), -1) << c.What;
    }
}

TEST_F(ZipReaderTest, OverlongNameIsCutAndTheRestSkipped)
{
    const std::string name(1500, 'n');
    mount(test::ZipBuilder()
              .stored(name, "long")
              .stored("next", "after")
              .stored("", "nameless")
              .build(),
          false, false);
    // Of the 1500 characters 1023 are kept. The other 477 have to be skipped, or the data would be
    // looked for inside the name and "next" would not be found.
    EXPECT_EQ(content(name.substr(0, 1023).c_str()), "long");
    // The lookup is not shortened, so the full name no longer matches the stored one.
    EXPECT_EQ(Reader->findFile(name.c_str()), -1);
    EXPECT_EQ(content("next"), "after");
    EXPECT_EQ(content(""), "nameless");
}

} // namespace
