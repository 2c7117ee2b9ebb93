/*
 * Tests the UTF-8 decoder and encoder on their own and against each other. decodeAll steps through
 * a zero-terminated text and notes each code with the bytes it consumed, so a test sees both the
 * value and how the cursor moved. The encoder cases are decoded again, which ties the two
 * directions together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "swf/base/utf8.h"

using namespace swfplayer;

namespace
{

// Decodes the text until 0: the codes and the bytes each step consumed.
std::vector<std::pair<uint32_t, int>> decodeAll(const char* text)
{
    std::vector<std::pair<uint32_t, int>> steps;
    const char* cursor = text;
    for (;;) {
        const char* before = cursor;
        const uint32_t code = decode_next_unicode_character(&cursor);
        // The end must leave the cursor on the terminator, so a final 0 normally comes with a
        // length of 0. A sequence cut short by the terminator also answers 0 but has consumed its
        // bytes, as {0, 2} below.
        steps.push_back({code, static_cast<int>(cursor - before)});
        if (code == 0)
            return steps;
    }
}

} // namespace

TEST(Utf8, DecodesWellFormedSequencesOfEveryLength)
{
    struct SCase
    {
        const char* bytes;
        uint32_t code;
        int length;
    };
    // Each continuation byte adds six bits: for c3 a9 the lead gives 3 and the next byte 0x29, so
    // (3 << 6) | 0x29 = 0xE9. Forms of five and six bytes are decoded too.
    const SCase cases[] = {
        {"A", 0x41, 1},
        {"\xc3\xa9", 0xE9, 2},
        {"\xe2\x82\xac", 0x20AC, 3},
        {"\xf0\x90\x8d\x88", 0x10348, 4},
        {"\xf8\x88\x80\x80\x80", 0x200000, 5},
        {"\xfc\x84\x80\x80\x80\x80", 0x4000000, 6},
    };
    for (const SCase& c : cases) {
        const auto steps = decodeAll(c.bytes);
        ASSERT_EQ(2u, steps.size()) << c.bytes;
        EXPECT_EQ(c.code, steps[0].first);
        EXPECT_EQ(c.length, steps[0].second);
        EXPECT_EQ(0u, steps[1].first);
        EXPECT_EQ(0, steps[1].second); // the terminator is not consumed
    }
}

TEST(Utf8, MalformedFormsDecodeToReplacementAndMoveOn)
{
    struct SCase
    {
        const char* bytes;
        std::vector<std::pair<uint32_t, int>> steps;
    };
    // A complete but forbidden sequence is consumed whole and gives one 0xFFFD. When a
    // continuation is missing only the lead goes, so the A after it is still decoded. That literal
    // is split in two because A is a hexadecimal digit and would join the escape before it.
    const SCase cases[] = {
        {"\xc0\x80", {{0xFFFD, 2}, {0, 0}}},         // overlong zero
        {"\xe0\x80\xaf", {{0xFFFD, 3}, {0, 0}}},     // overlong slash
        {"\xf0\x80\x80\xaf", {{0xFFFD, 4}, {0, 0}}}, // overlong in four bytes
        {"\xed\xa0\x80", {{0xFFFD, 3}, {0, 0}}},     // surrogate
        {"\xed\xbf\xbf", {{0xFFFD, 3}, {0, 0}}},     // last surrogate
        {"\xef\xbf\xbe", {{0xFFFD, 3}, {0, 0}}},     // U+FFFE
        {"\xef\xbf\xbf", {{0xFFFD, 3}, {0, 0}}},     // U+FFFF
        {"\xe2\x82", {{0, 2}}},                      // cut by the terminator
        {"\xe2"
         "A",
         {{0xFFFD, 1}, {0x41, 1}, {0, 0}}},               // continuation missing
        {"\x80z", {{0xFFFD, 1}, {'z', 1}, {0, 0}}},       // stray continuation
        {"\xfe\xff", {{0xFFFD, 1}, {0xFFFD, 1}, {0, 0}}}, // never leading bytes
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.steps, decodeAll(c.bytes)) << testing::PrintToString(c.bytes);
}

TEST(Utf8, EncodesByCodeRange)
{
    struct SCase
    {
        uint32_t code;
        std::vector<uint8_t> bytes;
    };
    // 0x80 splits into 2 and 0, giving C2 80. Surrogates are encoded like other codes. Six bytes
    // carry at most 31 bits, so 0x80000000 writes nothing and leaves the index alone.
    const SCase cases[] = {
        {0x7F, {0x7F}},
        {0x80, {0xC2, 0x80}},
        {0x20AC, {0xE2, 0x82, 0xAC}},
        {0xD800, {0xED, 0xA0, 0x80}},
        {0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}},
        {0x200000, {0xF8, 0x88, 0x80, 0x80, 0x80}},
        {0x7FFFFFFF, {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}},
        {0x80000000, {}},
    };
    for (const SCase& c : cases) {
        // Room for the longest case: one byte skipped by the starting index, six bytes of code and
        // the terminator the decoder needs.
        char buffer[8] = {};
        int index = 1;
        encode_unicode_character(buffer, &index, c.code);
        EXPECT_EQ(1 + static_cast<int>(c.bytes.size()), index) << std::hex << c.code;
        EXPECT_EQ(c.bytes, std::vector<uint8_t>(buffer + 1, buffer + index));
        if (!c.bytes.empty() && c.code < 0x80000000) {
            buffer[index] = 0;
            const char* cursor = buffer + 1;
            const uint32_t back = decode_next_unicode_character(&cursor);
            // The decoder refuses surrogates, so 0xD800 comes back as 0xFFFD while the other codes
            // return unchanged.
            EXPECT_EQ(c.code >= 0xD800 && c.code <= 0xDFFF ? 0xFFFDu : c.code, back);
        }
    }
}
