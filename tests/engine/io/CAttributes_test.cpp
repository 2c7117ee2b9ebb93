/*
 * Checks the attribute list in memory: how values are found, added, converted, removed and read
 * when absent. A set by name changes the first match or appends a new value, while a set by index
 * touches existing entries only. An existing value keeps its type and converts whatever it is
 * given, and getters convert the other way, so one entry can answer for several types. The tests
 * build on the order in which values were added, because indexes follow it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/io/CAttributes.h"
#include "engine/io/CFileSystem.h"

using namespace viz;
using namespace viz::io;

namespace
{

// A new list is created for each test and released in TearDown, so indexes start at zero in every
// test body.
class AttributeList : public ::testing::Test
{
protected:
    void TearDown() override { list->drop(); }

    CAttributes* list = new CAttributes(nullptr);
};

// The closing null marks the end for code that walks the literals. Their indexes are 0, 1 and 2.
const c8* const EnumLiterals[] = {"alpha", "beta", "gamma", nullptr};

} // namespace

TEST_F(AttributeList, DuplicateNamesAreKeptAndTheFirstIsFound)
{
    list->addInt("n", 1);
    list->addInt("n", 2);
    EXPECT_EQ(2u, list->getAttributeCount());
    EXPECT_EQ(1, list->getAttributeAsInt("n"));
    EXPECT_EQ(0, list->findAttribute("n"));
    EXPECT_EQ(2, list->getAttributeAsInt(1));
    // Only the first match is changed: index 0 goes from 1 to 5 while index 1 keeps its 2.
    list->setAttribute("n", 5);
    EXPECT_EQ(5, list->getAttributeAsInt(0));
    EXPECT_EQ(2, list->getAttributeAsInt(1));
}

TEST_F(AttributeList, LookupIsExactAndCaseSensitive)
{
    list->addInt("Name", 1);
    // The differing case makes this a new name, so the set appends instead of changing "Name".
    list->setAttribute("name", 2);
    EXPECT_EQ(2u, list->getAttributeCount());
    EXPECT_EQ(1, list->getAttributeAsInt("Name"));
    EXPECT_FALSE(list->existsAttribute("Nam"));
    EXPECT_FALSE(list->existsAttribute("Name "));

    // A null name matches nothing, not even the empty name; a set with it
    // appends a value named "".
    list->addInt("", 3);
    EXPECT_EQ(-1, list->findAttribute(nullptr));
    EXPECT_EQ(2, list->findAttribute(""));
    list->setAttribute(static_cast<const c8*>(nullptr), 4);
    // The null name did not match the empty name at index 2, so a fourth entry was added at index
    // 3.
    EXPECT_EQ(4u, list->getAttributeCount());
    EXPECT_STREQ("", list->getAttributeName(3));
}

TEST_F(AttributeList, SetConvertsIntoTheExistingType)
{
    list->addInt("i", 1);
    // Leading space is skipped and parsing stops at the first character that is not part of the
    // number, giving 42. The entry stays an int.
    list->setAttribute("i", " 42abc");
    EXPECT_EQ(EAVT_INT, list->getAttributeType("i"));
    EXPECT_EQ(42, list->getAttributeAsInt("i"));
    // The fraction is cut off, not rounded. The text read next is "2" because it is made from the
    // stored int, not from the float passed in.
    list->setAttribute("i", 2.9f);
    EXPECT_EQ(2, list->getAttributeAsInt("i"));
    EXPECT_EQ("2", std::string(list->getAttributeAsString("i").c_str()));

    list->addColor("c", video::SColor(255, 1, 2, 3));
    // Two hex digits per channel, alpha first: 255, 1, 2, 3 become ff, 01, 02, 03.
    EXPECT_EQ(L"ff010203", std::wstring(list->getAttributeAsStringW("c").c_str()));
    // The colour takes true as the number 1 and stays a colour.
    list->setAttribute("c", true);
    EXPECT_EQ(EAVT_COLOR, list->getAttributeType("c"));
    EXPECT_EQ(1, list->getAttributeAsInt("c"));
}

TEST_F(AttributeList, NullStringRemovesTheValue)
{
    list->addInt("a", 1);
    list->addFloat("b", 2.f);
    list->addBool("c", true);
    // The cast selects the narrow string overload, as a bare nullptr would fit several pointer
    // types. Removing the middle entry moves "c" from index 2 to 1, so indexes saved earlier no
    // longer hold.
    list->setAttribute("b", static_cast<const c8*>(nullptr));
    ASSERT_EQ(2u, list->getAttributeCount());
    EXPECT_FALSE(list->existsAttribute("b"));
    EXPECT_STREQ("a", list->getAttributeName(0));
    EXPECT_STREQ("c", list->getAttributeName(1));

    list->setAttribute("c", static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ(1u, list->getAttributeCount());
    // Removing a name that is not there neither fails nor creates an entry, in either width.
    list->setAttribute("missing", static_cast<const c8*>(nullptr));
    list->setAttribute("missing", static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ(1u, list->getAttributeCount());

    // Strings of either width are added in their own width.
    list->setAttribute("n", "narrow");
    list->setAttribute("w", L"wide");
    EXPECT_EQ(EAVT_STRING, list->getAttributeType("w"));
    EXPECT_EQ(L"wide", std::wstring(list->getAttributeAsStringW("w").c_str()));
}

TEST_F(AttributeList, MissingValuesGiveEachFamilysDefault)
{
    // With one entry in the list, index 0 is the only valid one, so 1, 5, 7 and -1 below are all
    // out of range.
    list->addInt("present", 1);
    EXPECT_EQ(EAVT_UNKNOWN, list->getAttributeType("x"));
    EXPECT_STREQ(L"unknown", list->getAttributeTypeString("x"));
    EXPECT_EQ(EAVT_UNKNOWN, list->getAttributeType(1));
    EXPECT_STREQ(L"unknown", list->getAttributeTypeString(-1));
    EXPECT_EQ(nullptr, list->getAttributeName(1));
    EXPECT_EQ(0, list->getAttributeAsInt("x"));
    EXPECT_EQ(0.f, list->getAttributeAsFloat("x"));
    EXPECT_EQ(0u, list->getAttributeAsString("x").size());
    EXPECT_EQ(0u, list->getAttributeAsStringW(7).size());
    EXPECT_EQ(0u, list->getAttributeAsArray("x").size());
    EXPECT_FALSE(list->getAttributeAsBool("x"));
    EXPECT_EQ(nullptr, list->getAttributeAsEnumeration("x"));
    EXPECT_EQ(0u, list->getAttributeAsColor("x").getAlpha());
    // The two colour types differ when missing: SColor reads with alpha 0, SColorf with alpha 1.
    EXPECT_FLOAT_EQ(1.f, list->getAttributeAsColorf("x").a);
    EXPECT_FLOAT_EQ(0.f, list->getAttributeAsColorf("x").r);
    // The missing quaternion has Y = 1 and W = 0, so it is not the identity, whose only nonzero
    // part is W = 1.
    const core::quaternion q = list->getAttributeAsQuaternion("x");
    EXPECT_EQ(0.f, q.X);
    EXPECT_EQ(1.f, q.Y);
    EXPECT_EQ(0.f, q.W);
    const core::plane3df p = list->getAttributeAsPlane3d(5);
    EXPECT_EQ(1.f, p.Normal.Y);
    EXPECT_EQ(0.f, p.D);
    // The distance is negative zero. The comparison above cannot show this, because -0 and 0
    // compare equal; only the sign bit tells them apart.
    EXPECT_TRUE(std::signbit(p.D));
    EXPECT_TRUE(list->getAttributeAsMatrix("x").getDefinitelyIdentityMatrix());
    EXPECT_EQ(0.f, list->getAttributeAsBox3d("x").MaxEdge.X);
    EXPECT_EQ(0.f, list->getAttributeAsLine2d("x").end.X);
    EXPECT_EQ(0.f, list->getAttributeAsLine3d("x").end.Z);
    EXPECT_EQ(nullptr, list->getAttributeAsTexture("x"));
    EXPECT_EQ(nullptr, list->getAttributeAsUserPointer(-1));

    // Filled with 7 so that any write would show: a missing value leaves the caller's buffer
    // untouched.
    u8 buffer[2] = {7, 7};
    list->getAttributeAsBinaryData("x", buffer, 2);
    EXPECT_EQ(7, buffer[0]);
}

TEST_F(AttributeList, SetByIndexNeverCreates)
{
    list->addInt("a", 1);
    // Index 1 is one past the end. A set by name would append here, but an index gives no name to
    // create an entry under.
    list->setAttribute(1, 7);
    list->setAttribute(-1, 7);
    list->setAttribute(1, "x");
    list->setAttribute(-1, core::vector3df(1.f, 2.f, 3.f));
    EXPECT_EQ(1u, list->getAttributeCount());
    EXPECT_EQ(1, list->getAttributeAsInt(0));
    list->setAttribute(0, 7);
    EXPECT_EQ(7, list->getAttributeAsInt("a"));
}

TEST_F(AttributeList, NullUserPointerIsStillAValue)
{
    // Unlike a null string, which removes an entry, a null void pointer is stored as a value. The
    // cast decides which of the two happens.
    list->setAttribute("p", static_cast<void*>(nullptr));
    EXPECT_TRUE(list->existsAttribute("p"));
    EXPECT_EQ(EAVT_USER_POINTER, list->getAttributeType(0));
}

TEST_F(AttributeList, EnumerationsAgainstLiteralLists)
{
    list->addEnum("e", "beta", EnumLiterals);
    // Giving an index stores the literal at that position, so 2 reads back as "gamma".
    list->addEnum("n", 2, EnumLiterals);
    list->addString("s", "gamma");
    EXPECT_STREQ("beta", list->getAttributeAsEnumeration("e"));
    EXPECT_EQ(1, list->getAttributeAsEnumeration("e", EnumLiterals));
    EXPECT_STREQ("gamma", list->getAttributeAsEnumeration(1));
    EXPECT_EQ(2, list->getAttributeAsEnumeration(1, EnumLiterals));
    EXPECT_EQ(-1, list->getAttributeAsEnumeration("e", nullptr));
    EXPECT_EQ(-1, list->getAttributeAsEnumeration("x", EnumLiterals));
    // A string value has no enumeration text.
    EXPECT_EQ(-1, list->getAttributeAsEnumeration("s", EnumLiterals));
    // The new text is accepted although no literal matches it. The comparison is case sensitive,
    // so asking for its index gives -1.
    list->setAttribute("e", "BETA", EnumLiterals);
    EXPECT_EQ(-1, list->getAttributeAsEnumeration("e", EnumLiterals));

    core::array<core::stringc> out;
    // The marker shows which calls touch the array. The string entry and the invalid index 9 leave
    // it alone, while the enumeration replaces its contents: three literals, not four entries.
    out.push_back(core::stringc("keep"));
    list->getAttributeEnumerationLiteralsOfEnumeration("s", out);
    list->getAttributeEnumerationLiteralsOfEnumeration(9, out);
    ASSERT_EQ(1u, out.size());
    list->getAttributeEnumerationLiteralsOfEnumeration(1, out);
    ASSERT_EQ(3u, out.size());
    EXPECT_STREQ("alpha", out[0].c_str());

    // An existing value of another type is handed the enumeration, which a
    // string value ignores.
    list->setAttribute("s", "delta", EnumLiterals);
    EXPECT_EQ(EAVT_STRING, list->getAttributeType("s"));
    EXPECT_EQ("gamma", std::string(list->getAttributeAsString("s").c_str()));
    // With no entry of this name, the set adds an enumeration, and "alpha" is at index 0.
    list->setAttribute("new", "alpha", EnumLiterals);
    EXPECT_EQ(0, list->getAttributeAsEnumeration("new", EnumLiterals));
}

TEST_F(AttributeList, StringBuffersBoundedAndUnbounded)
{
    list->addString("s", "hello");
    c8 big[16];
    // No size is passed here, so the buffer must have room for the whole text and its terminator.
    // A missing value writes an empty string.
    list->getAttributeAsString("s", big);
    EXPECT_STREQ("hello", big);
    list->getAttributeAsString("missing", big);
    EXPECT_STREQ("", big);

    c8 small[4] = {'x', 'x', 'x', 'x'};
    // The size includes the terminator, so 4 leaves room for three characters, "hel".
    list->getAttributeAsString("s", small, 4);
    EXPECT_STREQ("hel", small);
    list->getAttributeAsString("missing", small, 4);
    EXPECT_STREQ("", small);
    // The previous call left a terminator here. Putting the marker back proves that a size of 0
    // writes nothing at all, not even a terminator.
    small[0] = 'x';
    list->getAttributeAsString("s", small, 0);
    EXPECT_EQ('x', small[0]);

    wchar_t wide[3];
    // The size counts wide characters, not bytes: 3 holds "he" and the terminator.
    list->getAttributeAsStringW("s", wide, 3);
    EXPECT_STREQ(L"he", wide);
    wchar_t wideBig[8];
    list->getAttributeAsStringW("s", wideBig);
    EXPECT_STREQ(L"hello", wideBig);
}

TEST_F(AttributeList, CompoundFamiliesRoundTrip)
{
    list->addVector3d("v", core::vector3df(1.f, 2.f, 3.f));
    list->addPosition2d("p", core::position2di(4, 5));
    list->addRect("r", core::rect<s32>(1, 2, 3, 4));
    list->addBox3d("b", core::aabbox3df(1, 2, 3, 4, 5, 6));
    list->addTriangle3d("t", core::triangle3df(core::vector3df(0, 0, 0), core::vector3df(1, 0, 0),
                                               core::vector3df(0, 1, 0)));
    list->addLine2d("l", core::line2df(1, 2, 3, 4));
    const u8 data[] = {0xDE, 0xAD};
    list->addBinary("bin", data, 2);
    core::array<core::stringw> strings;
    strings.push_back(core::stringw(L"x"));
    list->addArray("arr", strings);

    EXPECT_FLOAT_EQ(3.f, list->getAttributeAsVector3d("v").Z);
    EXPECT_EQ(5, list->getAttributeAsPosition2d("p").Y);
    EXPECT_EQ(4, list->getAttributeAsRect("r").LowerRightCorner.Y);
    EXPECT_FLOAT_EQ(6.f, list->getAttributeAsBox3d("b").MaxEdge.Z);
    // The triangle is read as a plane. Its points all have Z = 0, so the normal lies along the Z
    // axis, and its sign fixes which way this vertex order faces.
    EXPECT_FLOAT_EQ(-1.f, list->getAttributeAsPlane3d("t").Normal.Z);
    EXPECT_FLOAT_EQ(4.f, list->getAttributeAsLine2d("l").end.Y);
    u8 out[2] = {};
    list->getAttributeAsBinaryData("bin", out, 2);
    EXPECT_EQ(0xAD, out[1]);
    // As text, binary data becomes two lower-case hex digits per byte, so DE AD gives "dead".
    EXPECT_EQ("dead", std::string(list->getAttributeAsString("bin").c_str()));
    EXPECT_EQ(1u, list->getAttributeAsArray("arr").size());
    EXPECT_STREQ(L"stringwarray", list->getAttributeTypeString("arr"));

    // Any value answers for any family.
    EXPECT_EQ(1, list->getAttributeAsInt("v"));
    EXPECT_EQ(4, list->getAttributeAsRect("p").LowerRightCorner.X);
}

TEST_F(AttributeList, ClearEmptiesTheList)
{
    list->addInt("a", 1);
    list->addString("b", L"x");
    list->clear();
    EXPECT_EQ(0u, list->getAttributeCount());
    // The list stays usable after clearing, and the old value 1 must not be found under the reused
    // name.
    list->addInt("a", 2);
    EXPECT_EQ(2, list->getAttributeAsInt("a"));
}

TEST(AttributeListCreation, FileSystemHandsOutEmptyLists)
{
    CFileSystem* fs = new CFileSystem();
    IAttributes* list = fs->createEmptyAttributes(nullptr);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0u, list->getAttributeCount());
    // The caller receives the only reference, so the file system keeps none and dropping the list
    // here destroys it.
    EXPECT_EQ(1, list->getReferenceCount());
    list->drop();
    fs->drop();
}
