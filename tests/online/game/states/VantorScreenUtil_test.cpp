/*
 * Checks the helpers that online screens use for base64, language codes, names in fixed buffers,
 * translated formats and the terms stamp's file name. Most tests walk a table of inputs and
 * expected results, with null, empty and malformed input among them. The base64 functions hand out
 * a new[] buffer that the caller must delete[], and report null input as a null buffer with length
 * -1.
 */
#include "online/game/states/VantorScreenUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// A length of -1 is taken as 0, as size_t(-1) would ask for a gigantic string.
std::string decoded(const char* text, int length)
{
    unsigned char* out = nullptr;
    int n = 0;
    base64_decode(text, length, out, n);
    std::string result(reinterpret_cast<const char*>(out), size_t(n > 0 ? n : 0));
    delete[] out;
    return result;
}

} // namespace

TEST(Base64, EncodesAsTheStandardSaysWithATerminator)
{
    // The inputs leave 1, 2 or 0 bytes over after groups of three, which gives two, one or no '='
    // at the end.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        char* out = nullptr;
        int n = 0;
        base64_encode(reinterpret_cast<const unsigned char*>(c.first.data()), int(c.first.size()),
                      out, n);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(n, int(c.second.size())) << c.first;
        EXPECT_EQ(std::string(out), c.second) << c.first; // terminated after n
        EXPECT_EQ(decoded(out, n), c.first);
        delete[] out;
    }
}

TEST(Base64, DecodesExactlyTheBytesOfAbcAbAndA)
{
    const struct
    {
        const char* Text;
        int Size;
    } cases[] = {{"YWJj", 3}, {"YWI=", 2}, {"YQ==", 1}};
    // Four characters carry three bytes, less one for each '=': "YWI=" gives 3 - 1 = 2.
    for (const auto& c : cases) {
        unsigned char* out = new unsigned char[4]; // released by the decoder
        int n = 0;
        base64_decode(c.Text, int(std::strlen(c.Text)), out, n);
        EXPECT_EQ(n, c.Size) << c.Text;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(n)),
                  std::string("abc", size_t(c.Size)));
        delete[] out;
    }
}

TEST(Base64, ShortAndBrokenInputNeverReadsOutsideOrSizesBelowZero)
{
    // Each input is its own heap copy, so a read before or after it is seen.
    const struct
    {
        const char* Text;
        std::string Bytes;
    } cases[] = {
        {"=", ""},     {"A", ""},     {"==", ""},
        {"QQ", "A"},   {"QUI", "AB"}, {"QUJDR", "ABC"},
        {"a==", ""},   {"ab=", "i"},  {"!!!!", std::string(3, '\0')},
        {"Q!==", "@"},
    };
    // Missing padding is accepted: "QQ" holds 12 bits and gives one byte, while the fifth
    // character of "QUJDR" has only 6 bits and is dropped. Unknown characters count as 0, so
    // "Q!==" gives 16 * 4 = 64, which is '@'.
    for (const auto& c : cases) {
        const size_t length = std::strlen(c.Text);
        std::vector<char> copy(c.Text, c.Text + length);
        EXPECT_EQ(decoded(copy.data(), int(length)), c.Bytes) << c.Text;
    }
    // This pointer was never allocated, so null text must replace it without releasing it.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    int n = 7;
    base64_decode(nullptr, 4, out, n);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(n, -1);
    // Empty text is no failure: the buffer exists, holds a single 0 and still has to be freed.
    base64_decode("", 0, out, n);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(out[0], 0);
    delete[] out;
    char* text = nullptr;
    base64_encode(nullptr, 3, text, n);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(n, -1);
}

TEST(LanguageTables, CodesAndPictureSets)
{
    const struct
    {
        const char* Code;
        int Index;
    } cases[] = {{"EN", 0}, {"DE", 2}, {"FR", 3}, {"IT", 4},   {"ES", 5},
                 {"en", 0}, {"JP", 0}, {"", 0},   {nullptr, 0}};
    // Codes match only in capitals; unknown, empty and null ones fall back to 0.
    for (const auto& c : cases)
        EXPECT_EQ(getLangIndexFromServer(c.Code), c.Index) << (c.Code ? c.Code : "null");
    // Index 1 shares the pictures of index 0 and is sent as "EN" too, though "EN" reads back as 0.
    // The map is no identity: 5 leads to set 3.
    EXPECT_EQ(ZEZ_LANG_MAP[0], ZEZ_LANG_MAP[1]);
    EXPECT_EQ(ZEZ_LANG_MAP[4], 4);
    EXPECT_EQ(ZEZ_LANG_MAP[5], 3);
    EXPECT_STREQ(LANG_FOR_SERVER[1], "EN");
}

TEST(CopyName, CutsOnACharacterBoundaryAndSaysWhetherItFit)
{
    // Eight characters of two bytes make 16, but only 15 fit beside the terminator. The cut falls
    // at 14, not inside a character; the three-byte case likewise stops at 1 + 4 * 3 = 13.
    const std::string e8 = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";
    const struct
    {
        std::string Name;
        std::string Copy;
        bool Fit;
    } cases[] = {
        {"abcdefghijklmno", "abcdefghijklmno", true},
        {"abcdefghijklmnop", "abcdefghijklmno", false},
        {e8, e8.substr(0, 14), false},
        {"a\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac",
         "a\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        char out[16];
        // The filling makes a missing terminator show up in the comparison.
        std::memset(out, 'x', sizeof(out));
        EXPECT_EQ(copyName(out, sizeof(out), c.Name.c_str()), c.Fit) << c.Name;
        EXPECT_EQ(std::string(out), c.Copy) << c.Name;
    }
    char out[16] = "old";
    // Null empties the buffer like "" does, but returns false.
    EXPECT_FALSE(copyName(out, sizeof(out), nullptr));
    EXPECT_STREQ(out, "");
}

TEST(FormatChecked, TakesExactlyTheExpectedConversionsElseTheValueAlone)
{
    const struct
    {
        const char* Format;
        char Conv;
        int Count;
        const char* Result;
    } cases[] = {
        {"You have %s new messages.", 's', 1, "You have 7 new messages."},
        {"100%% sure: %s", 's', 1, "100% sure: 7"},
        {"%s and %s", 's', 2, "7 and 7"},
        {"%s and %s", 's', 1, "7"},
        {"no conversion", 's', 1, "7"},
        {"%n%s", 's', 1, "7"},
        {"%d", 's', 1, "7"},
        {"%-20s", 's', 1, "7"},
        {"trailing %", 's', 1, "7"},
        {nullptr, 's', 1, "7"},
    };
    // The format is used only if it has exactly Count plain conversions of the type Conv; "%%"
    // isn't counted. With a count of 2, the one value fills both places.
    for (const auto& c : cases) {
        char out[64];
        formatChecked(out, sizeof(out), c.Format, c.Conv, c.Count, "7");
        EXPECT_STREQ(out, c.Result) << (c.Format ? c.Format : "null");
    }
    char out[64];
    // The form for numbers takes the count and the value, without a conversion letter.
    formatChecked(out, sizeof(out), "%d new", 1, 100);
    EXPECT_STREQ(out, "100 new");
    // A system line stays within its 63 characters.
    formatChecked(out, sizeof(out), "%s", 's', 1, std::string(200, 'w').c_str());
    EXPECT_EQ(std::strlen(out), 63u);
}

TEST(TermsStampFile, OnlyForNamesOfLettersDigitsAndUnderscores)
{
    EXPECT_EQ(termsStampFile("bob_2"), "gcTime_bob_2");
    // One character outside the set rejects the whole name instead of being dropped, so "../bob"
    // can't form a path to another directory.
    for (const char* name : {"", "b.b", "../bob", "b b", "b/b"})
        EXPECT_EQ(termsStampFile(name), "") << name;
    EXPECT_EQ(termsStampFile(nullptr), "");
}
