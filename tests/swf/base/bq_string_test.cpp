/*
 * Checks the string type's two storage forms, its cached hash, its comparisons and its UTF-8
 * functions. Texts of up to 14 characters lie inside the object and longer ones on the heap, so
 * several cases sit on both sides of that limit. length counts bytes without the terminator,
 * whereas utf8_char_at and utf8_substring take character indexes. The hash is worked out when
 * needed and kept until the text changes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "swf/base/bq_string.h"

using namespace swfplayer;

namespace
{

bq_string ofLength(int n)
{
    return bq_string(std::string(n, 'x').c_str());
}

} // namespace

TEST(BqString, MovesBetweenInlineAndHeapFormsAtFifteenCharacters)
{
    bq_string s;
    EXPECT_EQ(0, s.length());
    EXPECT_STREQ("", s.c_str());
    EXPECT_STREQ("", bq_string(nullptr).c_str());

    s.resize(14);
    EXPECT_EQ(15, s.capacity()); // inside the object
    // Heap capacities are multiples of 16 with room for the terminator: 15 characters need 16
    // bytes, 16 need 17 and get 32, 32 need 33 and get 48.
    s.resize(15);
    EXPECT_EQ(16, s.capacity());
    s.resize(16);
    EXPECT_EQ(32, s.capacity());
    s.resize(30);
    EXPECT_EQ(32, s.capacity());
    s.resize(31); // 31 characters and the terminator fill 32 bytes
    EXPECT_EQ(32, s.capacity());
    s.resize(32);
    EXPECT_EQ(48, s.capacity());

    bq_string text("abcdefghijklmnopqrstuvwxyz");
    // Shrinking from 26 characters brings the text back into the object, where it must be cut and
    // terminated anew.
    text.resize(14);
    EXPECT_EQ(15, text.capacity());
    EXPECT_STREQ("abcdefghijklmn", text.c_str());
    text.resize(3);
    EXPECT_STREQ("abc", text.c_str());
}

TEST(BqString, AppendingAcrossTheFormsKeepsTheText)
{
    bq_string s("0123456789");
    s += "abcdefghij";
    EXPECT_STREQ("0123456789abcdefghij", s.c_str());
    EXPECT_EQ(20, s.length());
    // Growing to 40 characters needs a larger block than the 32 bytes in use, so the old bytes
    // must stay readable until they have been copied twice.
    s += s; // appending itself
    EXPECT_STREQ("0123456789abcdefghij0123456789abcdefghij", s.c_str());
    s = s.c_str() + 30; // assigning a text inside itself
    EXPECT_STREQ("abcdefghij", s.c_str());

    bq_string copy(ofLength(40));
    bq_string other;
    other = copy;
    EXPECT_EQ(40, other.length());
    EXPECT_TRUE(other == copy);
}

TEST(BqString, HashIsCaseInsensitiveAndCachedOnCopy)
{
    // 5381 is the start value of the hash, so the empty text hashes to it.
    EXPECT_EQ(5381u, bq_string().get_hash());
    EXPECT_EQ(bq_string("AB").get_hash(), bq_string("ab").get_hash());
    // h = (5381 * 33) ^ 'b', then (h * 33) ^ 'a'.
    const uint32_t expected = (((5381u * 33) ^ 'b') * 33) ^ 'a';
    // The text is folded to lower case and taken from its last character to its first, which is
    // why 'b' goes in before 'a'.
    EXPECT_EQ(expected, bq_string("aB").get_hash());
    EXPECT_NE(string_hash_functor<bq_string>()(bq_string("AB")),
              string_hash_functor<bq_string>()(bq_string("ab")));

    bq_string source("SomeName");
    // -1 stands for no cached hash. Copying fills the cache of the source too, and both then hold
    // the same value; a change must put back -1, or lookups would use the hash of the old text.
    EXPECT_EQ(-1, source.get_cached_hash());
    bq_string copy(source);
    EXPECT_NE(-1, source.get_cached_hash());
    EXPECT_EQ(source.get_cached_hash(), copy.get_cached_hash());

    copy += "x";
    EXPECT_EQ(-1, copy.get_cached_hash());
    copy.append_wide_char('y');
    EXPECT_EQ(-1, copy.get_cached_hash());
}

TEST(BqString, CaseInsensitiveTwinComparesWithoutCase)
{
    EXPECT_TRUE(bq_stringi("ABC") == bq_stringi("abc"));
    EXPECT_FALSE(bq_string("ABC") == bq_string("abc"));
    EXPECT_EQ(0, bq_string::stricmp("onEnterFrame", "ONENTERFRAME"));
    // Letters are compared after folding: unfolded, 'a' (97) would come after 'B' (66). A longer
    // text comes after its own prefix.
    EXPECT_LT(bq_string::stricmp("a", "B"), 0);
    EXPECT_GT(bq_string::stricmp("ab", "A"), 0);
    // Only ASCII letters fold.
    EXPECT_NE(0, bq_string::stricmp("\xc3\xa9", "\xc3\x89"));
}

TEST(BqString, CountsAndIndexesUtf8Characters)
{
    // The second argument is a limit in bytes, not in characters.
    EXPECT_EQ(0, bq_string::utf8_char_count("abc", 0));
    EXPECT_EQ(3, bq_string::utf8_char_count("abc", 3));
    EXPECT_EQ(1, bq_string::utf8_char_count("\xc3\xa9", 1)); // starts before byte 1
    EXPECT_EQ(3, bq_string::utf8_char_count("a\xffz", 3));   // a bad byte is one character

    const bq_string s("h\xc3\xa9llo");
    // The accented letter fills bytes 1 and 2 but is one character, so the final 'o' is character
    // 4 although it is byte 5. A negative index reads the first character, an index past the end
    // gives 0, and an invalid byte gives U+FFFD.
    EXPECT_EQ(0xE9u, s.utf8_char_at(1));
    EXPECT_EQ(uint32_t('h'), s.utf8_char_at(-5));
    EXPECT_EQ(uint32_t('o'), s.utf8_char_at(4));
    EXPECT_EQ(0u, s.utf8_char_at(5));
    EXPECT_EQ(0xFFFDu, bq_string("\xff").utf8_char_at(0));
}

TEST(BqString, SubstringsCountCharacters)
{
    struct SCase
    {
        const char* text;
        int start, end;
        const char* expected;
    };
    // The start is included and the end is not. A start equal to the length is still in range and
    // gives an empty text, while 7 in a text of three goes back to 0. For 1..0 the start also
    // becomes 0, and 0..0 is empty.
    const SCase cases[] = {
        {"h\xc3\xa9llo", 1, 3, "\xc3\xa9l"},
        {"h\xc3\xa9llo", 2, 2, ""},
        {"h\xc3\xa9llo", 0, 5, "h\xc3\xa9llo"},
        {"h\xc3\xa9llo", 4, 5, "o"},
        {"abc", 7, 9, "abc"}, // start past the end: from the beginning
        {"abcd", 3, 1, "a"},  // end before start: from the beginning to end
        {"abc", 1, 0, ""},
        {"abc", -2, 2, "ab"},
        {"abc", 3, 4, ""},
    };
    for (const SCase& c : cases)
        EXPECT_STREQ(c.expected, bq_string(c.text).utf8_substring(c.start, c.end).c_str())
            << c.text << " " << c.start << ".." << c.end;
}

TEST(BqString, EncodesAndMapsCharacters)
{
    const uint16_t units[] = {0x41, 0x20AC, 0};
    bq_string s("previous text that is long");
    // The output replaces the earlier text; one byte for 'A' and three for 0x20AC make the length
    // 4.
    bq_string::encode_utf8_from_wchar(&s, units);
    EXPECT_STREQ("A\xe2\x82\xac", s.c_str());
    EXPECT_EQ(4, s.length());

    // These units are a UTF-16 surrogate pair for one character, which would take four bytes if
    // they were joined; here they give six.
    const uint16_t pair[] = {0xD83D, 0xDE00, 0};
    bq_string::encode_utf8_from_wchar(&s, pair);
    EXPECT_STREQ("\xed\xa0\xbd\xed\xb8\x80", s.c_str()); // each unit by itself

    bq_string built;
    built.append_wide_char(0x10348);
    // A zero adds nothing; stored, it would end the C string before the 'z'.
    built.append_wide_char(0);
    built.append_wide_char('z');
    EXPECT_STREQ("\xf0\x90\x8d\x88z", built.c_str());

    const bq_string mixed("MiXed \xc3\xa9 Text");
    EXPECT_STREQ("mixed \xc3\xa9 text", mixed.utf8_to_lower().c_str());
    EXPECT_STREQ("MIXED \xc3\xa9 TEXT", mixed.utf8_to_upper().c_str());
    EXPECT_EQ(-1, mixed.utf8_to_upper().get_cached_hash());
}
