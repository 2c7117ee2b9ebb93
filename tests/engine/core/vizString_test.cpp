/*
 * Exercises the narrow and wide string classes through their public interface: where the text is
 * stored, conversions, assignment, cutting, appending, comparing, searching and editing in place.
 * Two helpers carry the checks: one tells from addresses whether the characters lie inside the
 * object, the other copies the text by its stored size for comparison as a std::string. Sizes
 * leave the terminator out, allocated sizes count it. Apart from the shared empty string, each
 * test builds its own objects.
 */
#include "engine/core/vizString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/vizEmptyString.h"

using viz::s32;
using viz::u32;
using viz::core::stringc;
using viz::core::stringw;

namespace
{

// Compares the address of the characters with the byte range of the object itself. A heap block
// lies outside that range, so no access to private members is needed.
template <typename S> bool isInline(const S& s)
{
    const char* text = reinterpret_cast<const char*>(s.c_str());
    const char* self = reinterpret_cast<const char*>(&s);
    return text >= self && text < self + sizeof(S);
}

// Copies size() characters instead of stopping at the terminator, so a wrong stored size shows up
// as a wrong text.
std::string text(const stringc& s)
{
    return std::string(s.c_str(), s.size());
}

TEST(String, ShortTextsStayInsideLongerOnesTakeExactHeapBlock)
{
    struct Case
    {
        u32 length;
        bool inlined;
        u32 allocated;
    };
    // The limit lies between 14 and 15 characters: 14 plus the terminator is 15 and stays inline,
    // 15 needs 16 and goes to the heap. The wide string has to meet the same numbers, so the limit
    // counts characters, not bytes. An inline string reports length plus one, not the capacity of
    // its buffer.
    const std::vector<Case> cases = {
        {0, true, 1}, {1, true, 2}, {14, true, 15}, {15, false, 16}, {40, false, 41}};
    for (const Case& c : cases) {
        const std::string source(c.length, 'x');
        stringc s(source.c_str());
        EXPECT_EQ(isInline(s), c.inlined) << c.length;
        EXPECT_EQ(s.allocated_size(), c.allocated) << c.length;
        EXPECT_EQ(s.size(), c.length);
        EXPECT_EQ(text(s), source);

        stringw w;
        w = source.c_str();
        EXPECT_EQ(isInline(w), c.inlined) << c.length;
        EXPECT_EQ(w.allocated_size(), c.allocated) << c.length;
    }
}

TEST(String, ReassignmentMovesBetweenHeapAndInlineStorage)
{
    stringc s("a text well beyond the inline buffer");
    ASSERT_FALSE(isInline(s));
    // A short text leaves the heap block for the inline buffer; 6 is five letters and the
    // terminator.
    s = "short";
    EXPECT_TRUE(isInline(s));
    EXPECT_EQ(s.allocated_size(), 6u);
    EXPECT_EQ(text(s), "short");

    stringc copy(s);
    copy = stringc("another text beyond the inline buffer");
    EXPECT_EQ(copy.allocated_size(), 38u);
    s = copy;
    EXPECT_EQ(text(s), "another text beyond the inline buffer");
    // Assignment copies the characters: sharing one block would let a change to one string reach
    // the other.
    EXPECT_NE(s.c_str(), copy.c_str());
}

TEST(String, NullTextEmptiesTheString)
{
    // One start text is inline and one is on the heap, so null is assigned over both kinds of
    // storage.
    for (const char* start : {"tiny", "a text well beyond the inline buffer"}) {
        stringc s(start);
        s = static_cast<const char*>(nullptr);
        EXPECT_EQ(s.size(), 0u);
        EXPECT_STREQ(s.c_str(), "");
        // Appending shows that the emptied string still has usable storage.
        s.append("again");
        EXPECT_EQ(text(s), "again");
    }
    const stringc fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.size(), 0u);
}

TEST(String, AssigningOwnTextOrPartOfItIsSafe)
{
    for (const char* start : {"inline text", "a text well beyond the inline buffer"}) {
        const std::string expected(start);
        stringc s(start);
        const stringc& alias = s;
        s = alias;
        EXPECT_EQ(text(s), expected);
        s = s.c_str();
        EXPECT_EQ(text(s), expected);
        // The source points into the string's own buffer, so the characters must be moved before
        // that storage is overwritten or released. "inline text" becomes "line text".
        s = s.c_str() + 2;
        EXPECT_EQ(text(s), expected.substr(2));
    }
}

TEST(String, NarrowCharactersWidenAsSignedBytes)
{
    const stringc narrow("\xE9");
    const stringw wide(narrow);
    ASSERT_EQ(wide.size(), 1u);
    // 0xE9 is 233 as an unsigned byte and 233 - 256 = -23 as a signed one. The sign is carried
    // into the wide character, so the result is not the code point U+00E9.
    EXPECT_EQ(wide[0], static_cast<wchar_t>(-23));

    stringw assigned;
    assigned = "A\xE9";
    EXPECT_EQ(assigned[1], static_cast<wchar_t>(-23));

    const stringc back(stringw(L"plain"));
    EXPECT_EQ(text(back), "plain");
    EXPECT_TRUE(stringw(L"abc") == L"abc");
}

TEST(String, SubStringCutsAtBothEnds)
{
    struct Case
    {
        s32 begin;
        s32 length;
        const char* expected;
    };
    // A start outside the text or a length of zero or less gives an empty string; {-100, 200} is
    // not shifted to the front although the range would reach into the text. A length that is too
    // large is cut at the end, and with {5, 0x7FFFFFFF} a plain begin + length would overflow s32.
    const std::vector<Case> cases = {{0, 5, "hello"},
                                     {6, 100, "world"},
                                     {4, 3, "o w"},
                                     {10, 1, "d"},
                                     {11, 1, ""},
                                     {3, 0, ""},
                                     {3, -2, ""},
                                     {-1, 3, ""},
                                     {-100, 200, ""},
                                     {0, 0x7FFFFFFF, "hello world"},
                                     {5, 0x7FFFFFFF, " world"}};
    const stringc s("hello world");
    for (const Case& c : cases)
        EXPECT_EQ(text(s.subString(c.begin, c.length)), c.expected) << c.begin << "," << c.length;
}

TEST(String, NumbersBecomeDecimalText)
{
    EXPECT_EQ(text(stringc(0u)), "0");
    EXPECT_EQ(text(stringc(4294967295u)), "4294967295");
    EXPECT_EQ(text(stringc(-17)), "-17");
    // Floating point values get six decimals, trailing zeros included.
    EXPECT_EQ(text(stringc(2.5)), "2.500000");

    stringc s("n=");
    s += 42u;
    s += ' ';
    s += 1.25f;
    s += -3;
    EXPECT_EQ(text(s), "n=42 1.250000-3");

    // A number becomes digits, not a character code or a length: "12" followed by "0.500000" reads
    // "120.500000".
    stringw w(12u);
    w += 0.5f;
    EXPECT_TRUE(w == L"120.500000");
}

TEST(String, AppendGrowsAndHandlesItsOwnText)
{
    stringc s("abc");
    s.append(stringc("defghijklmnopq"));
    EXPECT_EQ(text(s), "abcdefghijklmnopq");
    // 3 + 14 characters and the terminator make 18, so this growth is exact.
    EXPECT_EQ(s.allocated_size(), 18u);

    // The text doubles to 34 characters, which outgrows the 18 allocated; the source must stay
    // readable while its own block is replaced.
    s.append(s);
    EXPECT_EQ(text(s), "abcdefghijklmnopqabcdefghijklmnopq");

    stringc t("0123456789abcd");
    // 14 characters fill the inline buffer, so adding "abcd" moves the text to the heap while the
    // source still points into the old storage.
    t.append(t.c_str() + 10);
    EXPECT_EQ(text(t), "0123456789abcdabcd");

    stringc u;
    // The count is an upper bound: "xyz" with 2 adds "xy", "q" with 5 stops at the terminator, and
    // null adds nothing.
    u.append("xyz", 2);
    u.append("q", 5);
    u.append(static_cast<const char*>(nullptr));
    EXPECT_EQ(text(u), "xyq");

    std::string expected;
    stringc chars;
    for (int i = 0; i < 100; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        chars.append(c);
        expected += c;
    }
    EXPECT_EQ(text(chars), expected);
    // Only a lower bound is checked, since growth by single characters may reserve more than the
    // 101 needed.
    EXPECT_GE(chars.allocated_size(), 101u);

    EXPECT_EQ(text(stringc("ab") + stringc("cd") + "ef"), "abcdef");
}

TEST(String, ComparesElementWise)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool equal;
        bool less;
    };
    // A text that is a prefix of the other sorts first, so "ab" is less than "abc" but not the
    // reverse. Otherwise the first differing character decides, whatever the lengths.
    const std::vector<Case> cases = {{"abc", "abc", true, false}, {"abc", "abd", false, true},
                                     {"ab", "abc", false, true},  {"abc", "ab", false, false},
                                     {"", "a", false, true},      {"b", "abc", false, false}};
    for (const Case& c : cases) {
        const stringc a(c.a);
        const stringc b(c.b);
        EXPECT_EQ(a == b, c.equal) << c.a << " " << c.b;
        EXPECT_EQ(a != b, !c.equal) << c.a << " " << c.b;
        EXPECT_EQ(a == c.b, c.equal) << c.a << " " << c.b;
        EXPECT_EQ(a < b, c.less) << c.a << " " << c.b;
    }
    EXPECT_FALSE(stringc("x") == static_cast<const char*>(nullptr));
}

TEST(String, FindsCharactersAndTexts)
{
    const stringc s("a.b.c.d");
    EXPECT_EQ(s.findFirst('.'), 1);
    EXPECT_EQ(s.findFirst('z'), -1);
    EXPECT_EQ(s.findNext('.', 2), 3);
    EXPECT_EQ(s.findNext('.', 6), -1);
    EXPECT_EQ(s.findNext('.', 100), -1);
    EXPECT_EQ(s.findLast('.'), 5);
    // The search runs backwards from the given index: index 4 holds 'c', so the dot at 3 is found.
    // A start past the end, as with 100, begins at the last character.
    EXPECT_EQ(s.findLast('.', 4), 3);
    EXPECT_EQ(s.findLast('a', 0), 0);
    EXPECT_EQ(s.findLast('.', 100), 5);
    EXPECT_EQ(stringc().findLast('.'), -1);

    EXPECT_EQ(s.find("b.c"), 2);
    EXPECT_EQ(s.find("c.d"), 4);
    EXPECT_EQ(s.find(".", 4), 5);
    // "c.d" matches up to the end of the text and then runs out; the search must not go on past
    // the terminator.
    EXPECT_EQ(s.find("c.d.e"), -1);
    EXPECT_EQ(s.find("a.b.c.d.e"), -1);
    EXPECT_EQ(s.find(""), -1);
    EXPECT_EQ(s.find(nullptr), -1);
}

TEST(String, CaseAndPrefixComparisons)
{
    stringc s("MiXeD 09 Text");
    s.make_lower();
    EXPECT_EQ(text(s), "mixed 09 text");
    s.make_upper();
    EXPECT_EQ(text(s), "MIXED 09 TEXT");

    EXPECT_TRUE(stringc("Data.PAK").equals_ignore_case(stringc("data.pak")));
    EXPECT_FALSE(stringc("data.pak").equals_ignore_case(stringc("data.pa")));
    // '@' and '`' differ by 0x20 just as upper and lower case letters do, so folding case by that
    // bit alone would wrongly make them equal.
    EXPECT_FALSE(stringc("a@").equals_ignore_case(stringc("a`")));

    const stringc path("textures/wood.png");
    EXPECT_TRUE(path.equalsn("textures/", 9));
    EXPECT_FALSE(path.equalsn("texturez/", 9));
    EXPECT_TRUE(path.equalsn(stringc("tex"), 3));
    // A text shorter than the count does not match a longer one, but it does when the count ends
    // where the text ends.
    EXPECT_FALSE(stringc("te").equalsn("tex", 3));
    EXPECT_TRUE(stringc("te").equalsn("te", 3));
    EXPECT_TRUE(path.equalsn("anything", 0));
}

TEST(String, EditsInPlace)
{
    stringc s("  \t padded text \r\n");
    s.trim();
    EXPECT_EQ(text(s), "padded text");
    stringc blank(" \t ");
    blank.trim();
    EXPECT_EQ(blank.size(), 0u);
    stringc custom("xxhixx");
    custom.trim(stringc("x"));
    EXPECT_EQ(text(custom), "hi");

    // The first erase leaves "added text", the second takes the last 't'; index 100 is out of
    // range and changes nothing.
    s.erase(0);
    s.erase(s.size() - 1);
    s.erase(100);
    EXPECT_EQ(text(s), "added tex");

    s.replace(' ', '_');
    s[0] = 'A';
    EXPECT_EQ(text(s), "Added_tex");

    s.reserve(64);
    EXPECT_EQ(s.allocated_size(), 64u);
    EXPECT_EQ(text(s), "Added_tex");
    // A smaller request does not shrink the block.
    s.reserve(4);
    EXPECT_EQ(s.allocated_size(), 64u);
}

TEST(String, SharedEmptyStringIsEmptyAndInline)
{
    EXPECT_EQ(viz::scene::quake3::vizEmptyStringc.size(), 0u);
    EXPECT_EQ(viz::scene::quake3::vizEmptyStringc.allocated_size(), 1u);
    EXPECT_TRUE(isInline(viz::scene::quake3::vizEmptyStringc));
}

} // namespace
