/*
 * Checks how tab-separated text becomes parallel lists of keys and texts, how a faulty line is
 * reported by its number, and how strings are packed into counted, length-prefixed records.
 */
#include "tools/strings/StringTableWriter.h"

#include <gtest/gtest.h>

using tools::strings::SStringTable;
using tools::strings::StringTableWriter;

TEST(StringTableWriter, ReadsKeysAndSixTextsWithEscapes)
{
    const std::string table =
        "# comment\n"
        "\n"
        "PLAY\tPlay\t\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\tSpielen\tJouer\tGioca\t"
        "Jugar\r\n"
        "TWO_LINES\ta\\nb\ta\\tb\ta\\\\b\t\t\t\n";
    SStringTable out;
    std::string error;
    ASSERT_TRUE(StringTableWriter::parse(table, out, error)) << error;
    // ASSERT ends the test on a mismatch, because the checks below index Texts by key position.
    // The comment line and the blank line add no key.
    ASSERT_EQ(out.Keys, (std::vector<std::string>{"PLAY", "TWO_LINES"}));
    EXPECT_EQ(out.Texts[0][1], "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4");
    EXPECT_EQ(out.Texts[0][5], "Jugar");
    EXPECT_EQ(out.Texts[1][0], "a\nb");
    EXPECT_EQ(out.Texts[1][1], "a\tb");
    EXPECT_EQ(out.Texts[1][2], "a\\b");
    EXPECT_EQ(out.Texts[1][3], "");
}

TEST(StringTableWriter, MalformedLinesAreNamed)
{
    // The key limit is tested on both sides: an empty key and one of 512 bytes are refused.
    struct Case
    {
        std::string Table;
        std::string Error;
    } cases[] = {
        {"A\tb\tc\n", "line 1: a key and six texts expected"},
        {"ok\t1\t2\t3\t4\t5\t6\n\t1\t2\t3\t4\t5\t6\n", "line 2: keys hold 1 to 511 bytes"},
        {std::string(512, 'k') + "\t1\t2\t3\t4\t5\t6\n", "line 1: keys hold 1 to 511 bytes"},
    };
    for (const Case& c : cases) {
        SStringTable out;
        std::string error;
        EXPECT_FALSE(StringTableWriter::parse(c.Table, out, error));
        EXPECT_EQ(error, c.Error);
    }
}

TEST(StringTableWriter, RecordsAreCountedLittleEndian)
{
    // Bytes 0 and 1 hold the count, "ab" has its length at 2 and its text at 4, so the next length
    // starts at 6. 300 is 0x012C, stored as 0x2C, 0x01.
    const std::vector<uint8_t> bytes = StringTableWriter::encode({"ab", std::string(300, 'x')});
    ASSERT_EQ(bytes.size(), 2u + 2 + 2 + 2 + 300);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[4], 'a');
    EXPECT_EQ(bytes[6], 300 & 0xFF);
    EXPECT_EQ(bytes[7], 300 >> 8);
}
