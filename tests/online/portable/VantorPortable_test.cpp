/*
 * Pins down the results of the portable helpers: cutting one field out of a separated string, the
 * null and limit handling of the string functions, and the numbered file handles. The field table
 * runs each row through three extractors, which must agree on the text. The file test fills the
 * handle table, frees one slot and then reuses it, so its steps depend on their order.
 */
#include "online/portable/VantorPortable.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/OnlineTest.h"

using namespace vantor;

namespace
{

struct SField
{
    const char* Source;
    int Field;
    char Separator;
    const char* Text;
    // Position in Source of the field's first character, or -1 when the field is empty or absent:
    // in "a||c", field 2 starts at 3 while field 1 gives -1.
    int Index;
};

class FieldExtraction : public ::testing::TestWithParam<SField>
{
};

} // namespace

TEST_P(FieldExtraction, FindsTheFieldAndItsFirstIndex)
{
    const SField& c = GetParam();
    char out[32];
    EXPECT_EQ(QV_API_PARSE_DATA(c.Source, out, sizeof(out), c.Field, c.Separator), c.Index);
    EXPECT_STREQ(out, c.Text);
    EXPECT_EQ(getValue(c.Source, out, sizeof(out), c.Field, c.Separator), 0);
    EXPECT_STREQ(out, c.Text);
    // The allocating extractor hands over a new[] string even when the field is absent, so the
    // caller frees it each time.
    char* made = nullptr;
    EXPECT_EQ(QV_API_PARSE_DATA_NEW(c.Source, &made, c.Field, c.Separator), c.Index);
    EXPECT_STREQ(made, c.Text);
    delete[] made;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FieldExtraction,
    ::testing::Values(SField{"f|16|r|s", 0, '|', "f", 0}, SField{"f|16|r|s", 1, '|', "16", 2},
                      // Two adjacent separators hold an empty field.
                      SField{"a||c", 1, '|', "", -1}, SField{"a||c", 2, '|', "c", 3},
                      // Beyond the last field, and the empty field after a trailing one.
                      SField{"a|b", 3, '|', "", -1}, SField{"a|b|", 2, '|', "", -1},
                      SField{"key: value", 1, ':', " value", 4}));

TEST(FieldExtraction, LongerFieldsAreCutToTheOutput)
{
    char out[4];
    // Four bytes hold three characters and the terminator, yet the result is still the field's
    // start, 2.
    EXPECT_EQ(QV_API_PARSE_DATA("x|abcdefgh|y", out, sizeof(out), 1, '|'), 2);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(QV_API_PARSE_DATA(nullptr, out, sizeof(out), 0, '|'), -1);
    EXPECT_STREQ(out, "");
}

TEST(PortableStrings, BehaveAsSpecified)
{
    EXPECT_EQ(QV_API_STRICMP("ABcd", "abXY", 2), 0);
    EXPECT_NE(QV_API_STRICMP("ABcd", "abXY", -1), 0);
    EXPECT_EQ(QV_API_STRICMP(nullptr, "a", -1), -1);
    char key[] = "  key ";
    EXPECT_STREQ(QV_API_STRTRIM(key), "key ");
    // A last argument of 1 finds the first separator, 0 the last one.
    EXPECT_STREQ(QV_API_STRCHR("a:b:c", ':', 1), ":b:c");
    EXPECT_STREQ(QV_API_STRCHR("a:b:c", ':', 0), ":c");
    char fill[] = "abcdef";
    EXPECT_STREQ(QV_API_STRNSET(fill, 'x', 2), "xxcdef");
    EXPECT_STREQ(QV_API_STRNSET(fill, 'y', 0), "xxcdef");
    EXPECT_STREQ(QV_API_STRSET(fill, '-'), "------");
    EXPECT_EQ(QV_API_ATOI(nullptr), 0);
    EXPECT_EQ(QV_API_ATOI("42"), 42);
    char* copy = QV_API_STRNEW("text");
    EXPECT_STREQ(copy, "text");
    delete[] copy;
}

class PortableFiles : public test::OnlineTest
{
};

TEST_F(PortableFiles, EightSlotsAreShared)
{
    const std::string path = SaveDir + "f.bin";
    writeFile(path, std::string("0123456789"));
    int handles[8];
    for (int i = 0; i < 8; ++i) {
        handles[i] = QV_API_FILE_OPEN(path.c_str(), "rb");
        // Handles run from 1 to 8, which leaves 0 to mean failure.
        EXPECT_EQ(handles[i], i + 1);
    }
    EXPECT_EQ(QV_API_FILE_OPEN(path.c_str(), "rb"), 0);
    QV_API_FILE_CLOSE(handles[3]);
    EXPECT_EQ(QV_API_FILE_OPEN(path.c_str(), "rb"), 4);
    // A half-read file reports its length and is back at its start.
    char half[5];
    EXPECT_EQ(QV_API_FILE_READ(half, 1, 5, handles[0]), 5);
    EXPECT_EQ(QV_API_FILE_GET_LENGTH(handles[0]), 10);
    char first = 0;
    EXPECT_EQ(QV_API_FILE_READ(&first, 1, 1, handles[0]), 1);
    EXPECT_EQ(first, '0');
    // Handles that hold no file do nothing.
    EXPECT_EQ(QV_API_FILE_READ(half, 1, 5, 0), 0);
    EXPECT_EQ(QV_API_FILE_READ(half, 1, 5, 9), 0);
    QV_API_FILE_CLOSE_ALL();
    // With the slots free again, 0 here comes from the absent file and not from a full table.
    EXPECT_EQ(QV_API_FILE_OPEN((SaveDir + "missing").c_str(), "rb"), 0);
}
