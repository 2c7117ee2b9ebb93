/*
 * Fixes the conversion rules of the attribute kinds by example: a test builds a concrete
 * attribute, writes it through one kind's setter and reads it back through getters of its own and
 * other kinds. Table-driven tests keep one attribute across their rows, so a row also shows that
 * new input replaces what the row before it left. Expected values cover parsing, truncation,
 * saturation, case rules and the defaults given when no conversion exists. Library strings are
 * turned into standard ones before they are compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/io/CBinaryAttribute.h"
#include "engine/io/CBoolAttribute.h"
#include "engine/io/CEnumAttribute.h"
#include "engine/io/CFloatAttribute.h"
#include "engine/io/CIntAttribute.h"
#include "engine/io/CStringAttribute.h"
#include "engine/io/CStringWArrayAttribute.h"
#include "engine/io/CUserPointerAttribute.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::io;

namespace
{

// Copies up to the first terminator, so a zero character inside the string would cut the compared
// text short.
std::string asStd(const core::stringc& s)
{
    return std::string(s.c_str());
}

std::wstring wide(const core::stringw& s)
{
    return std::wstring(s.c_str());
}

} // namespace

// Leading blanks and one sign are accepted, then digits up to the first other character. Text
// without digits right after the sign gives 0, which is why "- 4" is 0 and not -4.
TEST(AttributeValues, IntegerFromTextReadsLeadingDigitsOnly)
{
    struct Case
    {
        const char* text;
        s32 expected;
    };
    // Text beyond the 32-bit range saturates: "99999999999" becomes 2147483647. The minimum is
    // written as -2147483647 - 1 because 2147483648 alone does not fit a 32-bit int.
    const Case cases[] = {
        {"42", 42},
        {" 42abc", 42},
        {"\t-17x", -17},
        {"+5", 5},
        {"abc", 0},
        {"", 0},
        {"3.9", 3},
        {"- 4", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    // No row expects the starting 9, so a setString that did nothing would fail at the first row.
    test::Ref<CIntAttribute> value(new CIntAttribute("i", 9));
    for (const Case& c : cases) {
        value->setString(c.text);
        EXPECT_EQ(c.expected, value->getInt()) << c.text;
    }
    // The last row left the minimum value, so reading 0 proves that null text is stored as zero
    // and not ignored.
    value->setString(static_cast<const c8*>(nullptr));
    EXPECT_EQ(0, value->getInt());
}

TEST(AttributeValues, IntegerConvertsToOtherKinds)
{
    test::Ref<CIntAttribute> value(new CIntAttribute("i", -7));
    EXPECT_EQ("-7", asStd(value->getString()));
    EXPECT_EQ(L"-7", wide(value->getStringW()));
    EXPECT_FLOAT_EQ(-7.f, value->getFloat());
    EXPECT_TRUE(value->getBool());
    value->setInt(0);
    EXPECT_EQ("0", asStd(value->getString()));
    EXPECT_FALSE(value->getBool());
}

// A plain C++ cast of NaN or of an out-of-range float to an integer is undefined, so these results
// must come from explicit handling. 3e9 lies above 2147483647 and saturates there.
TEST(AttributeValues, FloatToIntegerTruncatesSaturatesAndMapsNaNToZero)
{
    struct Case
    {
        f32 in;
        s32 expected;
    };
    const Case cases[] = {
        {2.9f, 2},
        {-2.9f, -2},
        {3e9f, 2147483647},
        {-3e9f, -2147483647 - 1},
        {std::numeric_limits<f32>::infinity(), 2147483647},
        {std::numeric_limits<f32>::quiet_NaN(), 0},
    };
    test::Ref<CIntAttribute> integer(new CIntAttribute("i", 5));
    test::Ref<CFloatAttribute> real(new CFloatAttribute("f", 0.f));
    for (const Case& c : cases) {
        // The integer attribute converts while being set; the float attribute below holds the
        // float and converts when read. Both paths must agree.
        integer->setFloat(c.in);
        EXPECT_EQ(c.expected, integer->getInt()) << c.in;
        real->setFloat(c.in);
        EXPECT_EQ(c.expected, real->getInt()) << c.in;
    }
}

// Differs from the integer reader: a leading blank gives 0 here. An exponent counts only after a
// decimal point, so "1.5e2" is 150 while "1e5" stops at the e and gives 1.
TEST(AttributeValues, FloatFromTextFollowsTheDecimalReader)
{
    struct Case
    {
        const char* text;
        f32 expected;
    };
    const Case cases[] = {
        {"1.5e2", 150.f}, {"1e5", 1.f},         {" 1.5", 0.f}, {"-.5", -0.5f},
        {"2.", 2.f},      {"3.25e-2", 0.0325f}, {"abc", 0.f},  {"-7", -7.f},
    };
    test::Ref<CFloatAttribute> value(new CFloatAttribute("f", 9.f));
    for (const Case& c : cases) {
        value->setString(c.text);
        EXPECT_FLOAT_EQ(c.expected, value->getFloat()) << c.text;
    }
}

TEST(AttributeValues, FloatTextHasSixDecimals)
{
    struct Case
    {
        f32 in;
        const char* text;
    };
    // The format is fixed, not shortest: 0.0000001 loses its digits, yet its negative keeps the
    // minus sign.
    const Case cases[] = {{1.5f, "1.500000"},
                          {-0.5f, "-0.500000"},
                          {100.f, "100.000000"},
                          {0.0000001f, "0.000000"},
                          {-0.0000001f, "-0.000000"}};
    test::Ref<CFloatAttribute> value(new CFloatAttribute("f", 0.f));
    for (const Case& c : cases) {
        value->setFloat(c.in);
        EXPECT_EQ(c.text, asStd(value->getString()));
    }
}

TEST(AttributeValues, BoolTextIsExactlyTrue)
{
    struct Case
    {
        const char* text;
        bool expected;
    };
    const Case cases[] = {{"true", true}, {"True", false},  {"TRUE", false},
                          {"1", false},   {"true ", false}, {"", false}};
    test::Ref<CBoolAttribute> value(new CBoolAttribute("b", false));
    for (const Case& c : cases) {
        // Starts from the opposite value, so text that was ignored would leave the wrong answer
        // and fail the row.
        value->setBool(!c.expected);
        value->setString(c.text);
        EXPECT_EQ(c.expected, value->getBool()) << c.text;
    }
    value->setBool(true);
    EXPECT_EQ("true", asStd(value->getString()));
    EXPECT_EQ(1, value->getInt());
    // NaN compares unequal to zero and therefore counts as true; only zero gives false.
    value->setFloat(std::numeric_limits<f32>::quiet_NaN());
    EXPECT_TRUE(value->getBool());
    value->setFloat(0.f);
    EXPECT_EQ(L"false", wide(value->getStringW()));
}

// More lenient than the bool attribute, which rejects "TRUE". The whole text must still match, so
// "truex" is false.
TEST(AttributeValues, StringReadsAsBoolIgnoringCaseInBothWidths)
{
    test::Ref<CStringAttribute> w(new CStringAttribute("w", L"TRUE"));
    test::Ref<CStringAttribute> n(new CStringAttribute("n", "tRuE"));
    test::Ref<CStringAttribute> other(new CStringAttribute("o", "truex"));
    EXPECT_TRUE(w->getBool());
    EXPECT_TRUE(n->getBool());
    EXPECT_FALSE(other->getBool());
}

// An attribute built from narrow text stays narrow and one built from wide text stays wide,
// whichever setter is used later. Numbers are stored as text and parsed again on reading.
TEST(AttributeValues, StringKeepsItsWidth)
{
    test::Ref<CStringAttribute> n(new CStringAttribute("n", "x"));
    n->setInt(-7);
    EXPECT_EQ("-7", asStd(n->getString()));
    n->setFloat(0.25f);
    EXPECT_EQ("0.250000", asStd(n->getString()));
    EXPECT_FLOAT_EQ(0.25f, n->getFloat());

    // Bytes above 127 widen as signed values; narrowing keeps the low 8 bits.
    test::Ref<CStringAttribute> w(new CStringAttribute("w", L""));
    w->setString("\xE9t\xE9");
    // 0xE9 is 233, which as a signed byte is 233 - 256 = -23.
    EXPECT_EQ(static_cast<wchar_t>(-23), w->getStringW()[0]);
    EXPECT_EQ("\xE9t\xE9", asStd(w->getString()));
    // The literal is split because a hex escape swallows every hex digit after it; joined, the 7
    // would become part of the character. Narrowing 0x1E9 leaves 0xE9.
    n->setString(L"\x1E9"
                 L"7");
    EXPECT_EQ("\xE9"
              "7",
              asStd(n->getString()));
    w->setString(L" 12z");
    EXPECT_EQ(12, w->getInt());
}

// Null is accepted by the setter and by the constructor, and in both cases gives an empty string.
TEST(AttributeValues, NullTextIsEmptyText)
{
    test::Ref<CStringAttribute> n(new CStringAttribute("n", "x"));
    n->setString(static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ("", asStd(n->getString()));
    test::Ref<CStringAttribute> none(new CStringAttribute("n", static_cast<const c8*>(nullptr)));
    EXPECT_EQ(0u, none->getString().size());
}

TEST(AttributeValues, BinaryIsLowerCaseHexadecimal)
{
    const u8 bytes[] = {0x0F, 0xA0};
    test::Ref<CBinaryAttribute> value(new CBinaryAttribute("b", bytes, 2));
    EXPECT_EQ("0fa0", asStd(value->getString()));
    EXPECT_EQ(EAVT_BINARY, value->getType());
    EXPECT_STREQ(L"binary", value->getTypeString());

    struct Case
    {
        const char* text;
        s32 max;
        u8 expected[4];
    };
    const Case cases[] = {
        {"0fa0", 4, {0x0F, 0xA0, 0, 0}},
        {"FF", 4, {0, 0, 0, 0}},             // upper case is not a digit
        {"abc", 4, {0xAB, 0xC0, 0, 0}},      // a lone last digit is the high half
        {"01020304", 2, {1, 2, 0x55, 0x55}}, // never past the maximum
    };
    for (const Case& c : cases) {
        value->setString(c.text);
        // The 0x55 fill tells written zeros from untouched bytes. Short text is padded with zeros
        // up to the maximum, while bytes past the maximum keep 0x55.
        u8 out[4] = {0x55, 0x55, 0x55, 0x55};
        value->getBinary(out, c.max);
        EXPECT_EQ(0, std::memcmp(c.expected, out, 4)) << c.text;
    }
    u8 untouched = 0x55;
    value->getBinary(&untouched, 0);
    EXPECT_EQ(0x55, untouched);
    // The last row's text is still stored, so the empty result shows that a zero count clears it.
    value->setBinary(bytes, 0);
    EXPECT_EQ("", asStd(value->getString()));
}

// The bytes go as hexadecimal into the narrow text, which getBinary reads back. The wide text is
// not touched, so after setBinary the two texts of one attribute differ.
TEST(AttributeValues, WideStringEncodesBinaryInItsNarrowText)
{
    const u8 bytes[] = {0x12, 0x34};
    test::Ref<CStringAttribute> w(new CStringAttribute("w", L"keep"));
    w->setBinary(bytes, 2);
    u8 out[2] = {};
    w->getBinary(out, 2);
    EXPECT_EQ(0x12, out[0]);
    EXPECT_EQ(0x34, out[1]);
    EXPECT_EQ(L"keep", wide(w->getStringW()));
}

TEST(AttributeValues, EnumerationMatchesLiteralsIgnoringCase)
{
    // The list ends at the null pointer, and a literal's position in it is its integer value.
    const c8* const literals[] = {"one", "two", nullptr};
    test::Ref<CEnumAttribute> value(new CEnumAttribute("e", "TWO", literals));
    EXPECT_EQ(1, value->getInt());
    EXPECT_FLOAT_EQ(1.f, value->getFloat());
    // The text is kept as it was given; matching does not replace it with the literal's spelling
    // "two".
    EXPECT_STREQ("TWO", value->getEnum());

    // Unknown text gives -1, and since that is not zero it reads as true.
    value->setString("three");
    EXPECT_EQ(-1, value->getInt());
    EXPECT_TRUE(value->getBool());
    // Index 5 is past the two literals, so the stored text becomes empty.
    value->setInt(5);
    EXPECT_STREQ("", value->getEnum());
    value->setInt(0);
    EXPECT_EQ("one", asStd(value->getString()));
    EXPECT_FALSE(value->getBool());
    // 1.7 truncates to index 1, whose literal is "two".
    value->setFloat(1.7f);
    EXPECT_EQ(L"two", wide(value->getStringW()));
}

TEST(AttributeValues, EnumerationLiteralsAccumulateOverSetEnum)
{
    const c8* const first[] = {"a", "b", "c", nullptr};
    const c8* const second[] = {"x", "y", nullptr};
    test::Ref<CEnumAttribute> value(new CEnumAttribute("e", "b", first));
    ASSERT_EQ(3u, value->getLiterals().size());
    // The earlier literals are cut to the new count and the new ones follow.
    value->setEnum("y", second);
    // Three old literals are cut to two, the length of the new list, and two are appended: a, b,
    // x, y. "y" is therefore found at 3, not at 1.
    const core::array<core::stringc>& lits = value->getLiterals();
    ASSERT_EQ(4u, lits.size());
    EXPECT_EQ("a", asStd(lits[0]));
    EXPECT_EQ("b", asStd(lits[1]));
    EXPECT_EQ("x", asStd(lits[2]));
    EXPECT_EQ("y", asStd(lits[3]));
    EXPECT_EQ(3, value->getInt());
    // A null list leaves the literals alone and changes only the text.
    value->setEnum("q", nullptr);
    EXPECT_EQ(4u, value->getLiterals().size());
    EXPECT_STREQ("q", value->getEnum());

    test::Ref<CEnumAttribute> empty(new CEnumAttribute("e", nullptr, nullptr));
    EXPECT_EQ(-1, empty->getInt());
    EXPECT_STREQ("", empty->getEnum());
}

TEST(AttributeValues, UserPointerTextIsPointerWide)
{
    test::Ref<CUserPointerAttribute> value(new CUserPointerAttribute("p", nullptr));
    value->setString("0x1f");
    EXPECT_EQ(reinterpret_cast<void*>(0x1f), value->getUserPointer());
    value->setString("1f");
    EXPECT_EQ(reinterpret_cast<void*>(0x1f), value->getUserPointer());
    // The overload without an argument gives no text; the one that fills a caller's buffer, used
    // below, writes the address.
    EXPECT_EQ("", asStd(value->getString()));
    EXPECT_EQ(0x1f, value->getInt());
    EXPECT_TRUE(value->getBool());

    // A 64-bit address survives its own text.
    int object = 0;
    value->setUserPointer(&object);
    char text[32];
    value->getString(text);
    // Cleared first, so the final match can only come from parsing the text.
    value->setUserPointer(nullptr);
    value->setString(text);
    EXPECT_EQ(&object, value->getUserPointer());
}

TEST(AttributeValues, StringArrayHasNoTextForm)
{
    core::array<core::stringw> strings;
    strings.push_back(core::stringw(L"a"));
    strings.push_back(core::stringw(L"b"));
    test::Ref<CStringWArrayAttribute> value(new CStringWArrayAttribute("s", strings));
    // Added after construction: the attribute still holds two strings, so it copied the array.
    strings.push_back(core::stringw(L"c"));
    EXPECT_EQ(2u, value->getArray().size());
    value->setString("x");
    EXPECT_EQ(0u, value->getStringW().size());
    value->setArray(strings);
    ASSERT_EQ(3u, value->getArray().size());
    EXPECT_EQ(L"c", wide(value->getArray()[2]));
}

// Reading a kind that the attribute cannot convert to gives a fixed default: identity matrix,
// opaque white, null pointers.
TEST(AttributeValues, UnconvertibleKindsGiveTheDefaults)
{
    test::Ref<CBoolAttribute> b(new CBoolAttribute("b", true));
    EXPECT_TRUE(b->getMatrix().getDefinitelyIdentityMatrix());
    const video::SColor c = b->getColor();
    EXPECT_EQ(255u, c.getRed());
    EXPECT_EQ(255u, c.getAlpha());
    const video::SColorf cf = b->getColorf();
    EXPECT_FLOAT_EQ(1.f, cf.r);
    EXPECT_FLOAT_EQ(1.f, cf.a);
    EXPECT_EQ(nullptr, b->getEnum());
    EXPECT_EQ(nullptr, b->getTexture());

    // Six numbers that look like a box are still not parsed; the default box from -1 to 1 comes
    // back.
    test::Ref<CStringAttribute> s(new CStringAttribute("s", "1, 2, 3, 4, 5, 6"));
    const core::aabbox3df box = s->getBBox();
    EXPECT_FLOAT_EQ(-1.f, box.MinEdge.X);
    EXPECT_FLOAT_EQ(1.f, box.MaxEdge.Z);
    const core::plane3df plane = s->getPlane();
    EXPECT_FLOAT_EQ(1.f, plane.Normal.Y);
    // signbit also sees the sign of a negative zero, which a comparison with 0 would miss.
    EXPECT_TRUE(std::signbit(plane.D));
    const core::quaternion q = s->getQuaternion();
    EXPECT_FLOAT_EQ(1.f, q.W);
    const core::line3df line = s->getLine3d();
    EXPECT_FLOAT_EQ(1.f, line.end.Z);
    // Setting an unsupported kind is ignored and leaves the text as it was.
    s->setVector(core::vector3df(1.f, 2.f, 3.f));
    EXPECT_EQ("1, 2, 3, 4, 5, 6", asStd(s->getString()));
}
