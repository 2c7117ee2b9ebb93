/*
 * Checks how an attribute list is written as XML and read back. Lists are written either into
 * memory, where the bytes are decoded to text and compared or searched, or into a temporary file
 * that is then read into a second list. Other tests parse short documents held in memory to pin
 * down what happens with absent, malformed or oversized parts. The fixture owns the list under
 * test, and the helpers pair each created file, writer and reader with a drop, so reference counts
 * decide when a file is closed. Reading replaces the list's contents, so one test can read several
 * documents in turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/io/CAttributes.h"
#include "engine/io/CXMLWriter.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IVizXMLReader.h"
#include "engine/io/IWriteFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemoryWriteFile.h"
#include "tests/support/XmlTextEncoder.h"

using namespace viz;
using namespace viz::io;

namespace
{

// What a writer put into memory, as text (one character per 32-bit unit).
std::u32string writtenText(CAttributes* list, bool header = false, const wchar_t* element = nullptr)
{
    // The writer takes its own reference to the file, so dropping the writer leaves the file alive
    // through the reference held here. That is what allows the bytes to be inspected afterwards.
    test::MemoryWriteFile* file = new test::MemoryWriteFile();
    CXMLWriter* writer = new CXMLWriter(file);
    EXPECT_TRUE(list->write(writer, header, element));
    writer->drop();
    // This refers to the file's own buffer, so the file may be dropped only after the loop has
    // finished.
    const std::vector<uint8_t>& b = file->bytes();
    std::u32string text;
    // Four bytes, lowest first, form one character: FF FE 00 00 becomes 0xFEFF. Comparing i + 3
    // with the size avoids the unsigned wrap that size() - 3 would give on empty output. The top
    // byte is widened to unsigned first because shifting an int into its sign bit is not portable.
    for (size_t i = 0; i + 3 < b.size(); i += 4)
        text += static_cast<char32_t>(b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) |
                                      (static_cast<uint32_t>(b[i + 3]) << 24));
    file->drop();
    return text;
}

// A wide reader over the document, stored as UTF-32 little-endian.
IXMLReader* readerOver(const std::u32string& document, std::vector<uint8_t>& storage)
{
    // The bytes belong to the caller, who has to keep the vector unchanged until the reader is
    // dropped, since the file is created over its data.
    storage = test::encodeXmlText(document, ETF_UTF32_LE);
    IReadFile* file = createMemoryReadFile(storage.data(), static_cast<s32>(storage.size()),
                                           "attributes.xml", false);
    IXMLReader* reader = createIXMLReader(file);
    // The reader holds its own reference, so after this drop it alone keeps the file alive. The
    // caller must drop the reader.
    file->drop();
    return reader;
}

// GoogleTest builds a new fixture object for each test, so no attributes carry over from one test
// to the next.
class AttributeListXML : public ::testing::Test
{
protected:
    // Runs after a failed ASSERT too, so the list is released even when a test body returns early.
    void TearDown() override { list->drop(); }

    // Returns what the list's read returned, so a test can expect failure as well as success. The
    // storage is local and outlives the reader, which is dropped before the return.
    bool readDocument(const std::u32string& document, bool currentOnly = false,
                      const wchar_t* element = nullptr)
    {
        std::vector<uint8_t> storage;
        IXMLReader* reader = readerOver(document, storage);
        // In this mode the list examines the node the reader already stands on, so the reader is
        // first moved onto the root element. The documents passed this way have no XML header,
        // which makes the root the first node.
        if (currentOnly)
            reader->read();
        const bool ok = list->read(reader, currentOnly, element);
        reader->drop();
        return ok;
    }

    CAttributes* list = new CAttributes(nullptr);
};

// The null entry marks the end, as no length is passed along with the array. "high" therefore has
// index 1.
const c8* const Literals[] = {"low", "high", nullptr};

} // namespace

TEST_F(AttributeListXML, EmptyListIsStartAndClosingTag)
{
    // Lines end in a carriage return alone, and an empty list still gets separate start and
    // closing tags. A given element name replaces the default in both tags.
    EXPECT_EQ(U"<attributes>\r</attributes>\r", writtenText(list));
    EXPECT_EQ(U"<set>\r</set>\r", writtenText(list, false, L"set"));
}

TEST_F(AttributeListXML, ValuesAreEmptyElementsNamedByType)
{
    list->addInt("count", 5);
    list->addBool("on", true);
    EXPECT_EQ(U"<attributes>\r"
              U"\t<int name=\"count\" value=\"5\" />\r"
              U"\t<bool name=\"on\" value=\"true\" />\r"
              U"</attributes>\r",
              writtenText(list));

    // The byte order mark appears only when a header is asked for; the exact comparison above
    // would fail if it were written without one.
    const std::u32string withHeader = writtenText(list, true);
    EXPECT_EQ(U'\xFEFF', withHeader[0]);
    EXPECT_NE(std::u32string::npos, withHeader.find(U"<?xml"));
}

TEST_F(AttributeListXML, StringArraysCarryCountAndNumberedValues)
{
    core::array<core::stringw> strings;
    strings.push_back(core::stringw(L"first"));
    // The quote inside the text has to be escaped, because the written values are themselves
    // enclosed in double quotes.
    strings.push_back(core::stringw(L"se\"cond"));
    list->addArray("names", strings);
    const std::u32string text = writtenText(list);
    EXPECT_NE(std::u32string::npos,
              text.find(U"<stringwarray name=\"names\" count=\"2\" value0=\"first\" "
                        U"value1=\"se&quot;cond\" />"));

    // The list still holds "names" at this point. A count of 1 afterwards shows that reading
    // replaced the old entry instead of adding a second one.
    ASSERT_TRUE(readDocument(text));
    ASSERT_EQ(1u, list->getAttributeCount());
    const core::array<core::stringw> back = list->getAttributeAsArray("names");
    ASSERT_EQ(2u, back.size());
    EXPECT_STREQ(L"first", back[0].c_str());
    EXPECT_STREQ(L"se\"cond", back[1].c_str());
}

TEST_F(AttributeListXML, EverySavableTypeRoundTripsThroughAFile)
{
    const std::string path = ::testing::TempDir() + "attributes_roundtrip.xml";
    CAttributes* out = new CAttributes(nullptr);
    core::CMatrix4<f32> m(core::IdentityMatrix);
    // The cells get 0, 0.5, 1 and so on up to 7.5. All sixteen differ, so a swapped row or column
    // would show in the comparison after reading.
    for (u32 i = 0; i < 16; ++i)
        m[i] = static_cast<f32>(i) * 0.5f;
    core::array<core::stringw> strings;
    strings.push_back(core::stringw(L"a"));
    strings.push_back(core::stringw(L""));
    const u8 bytes[] = {1, 2};
    int object = 0;

    out->addInt("int", -12);
    out->addFloat("float", 2.25f);
    out->addString("string", "text & <more>");
    out->addString("wide", L"wide text");
    out->addBool("bool", true);
    out->addEnum("enum", "high", Literals);
    // Alpha comes first in this constructor: 128 is alpha, then red 255, green 64 and blue 0, as
    // the getters confirm below.
    out->addColor("color", video::SColor(128, 255, 64, 0));
    out->addColorf("colorf", video::SColorf(0.5f, 0.25f, 1.f, 0.75f));
    out->addBinary("binary", bytes, 2);
    out->addVector3d("vector", core::vector3df(1.5f, -2.f, 3.f));
    out->addPosition2d("position", core::position2di(-4, 8));
    out->addRect("rect", core::rect<s32>(1, 2, 320, 480));
    out->addMatrix("matrix", m);
    out->addQuaternion("quaternion", core::quaternion(0.f, 0.5f, 0.f, 0.75f));
    out->addBox3d("box", core::aabbox3df(-1.f, -2.f, -3.f, 4.f, 5.f, 6.f));
    out->addPlane3d("plane", core::plane3df(core::vector3df(0.f, 0.f, 1.f), -2.5f));
    out->addTriangle3d("triangle",
                       core::triangle3df(core::vector3df(1, 2, 3), core::vector3df(4, 5, 6),
                                         core::vector3df(7, 8, 9)));
    out->addLine2d("line2d", core::line2df(1.f, 2.f, 3.f, 4.f));
    out->addLine3d("line3d", core::line3df(1.f, 2.f, 3.f, 4.f, 5.f, 6.f));
    out->addArray("array", strings);
    out->addUserPointer("pointer", &object);
    out->addTexture("texture", nullptr);
    out->addInt("int", 7); // a duplicate name survives too

    IWriteFile* file = createWriteFile(path.c_str(), false);
    ASSERT_NE(nullptr, file);
    IXMLWriter* writer = new CXMLWriter(file);
    // Leaves the writer as the file's only owner, so that dropping the writer closes the file.
    // That must happen before the same path is opened for reading, or some output might still be
    // unwritten.
    file->drop();
    EXPECT_TRUE(out->write(writer, true));
    writer->drop();
    // Taken before the list is dropped. The 23 values include the second "int", so 21 are expected
    // back.
    const u32 written = out->getAttributeCount();
    out->drop();

    IReadFile* in = createReadFile(path.c_str());
    ASSERT_NE(nullptr, in);
    IXMLReader* reader = createIXMLReader(in);
    in->drop();
    EXPECT_TRUE(list->read(reader));
    reader->drop();
    // Comes after the reader has let go of the file, because some platforms refuse to delete a
    // file that is still open.
    std::remove(path.c_str());

    // Binary data and user pointers are written but not read back.
    EXPECT_EQ(written - 2, list->getAttributeCount());
    EXPECT_FALSE(list->existsAttribute("binary"));
    EXPECT_FALSE(list->existsAttribute("pointer"));

    EXPECT_EQ(-12, list->getAttributeAsInt("int"));
    // A lookup by name stops at the first "int", which holds -12. The duplicate can be reached
    // only by position, and it was added last.
    EXPECT_EQ(7, list->getAttributeAsInt(list->getAttributeCount() - 1));
    EXPECT_FLOAT_EQ(2.25f, list->getAttributeAsFloat("float"));
    EXPECT_EQ("text & <more>", std::string(list->getAttributeAsString("string").c_str()));
    // A wide string comes back as a narrow string value holding its text.
    EXPECT_EQ(EAVT_STRING, list->getAttributeType("wide"));
    EXPECT_STREQ(L"wide text", list->getAttributeAsStringW("wide").c_str());
    EXPECT_TRUE(list->getAttributeAsBool("bool"));
    EXPECT_STREQ("high", list->getAttributeAsEnumeration("enum"));
    // The index comes from finding the stored text "high" in the literals supplied with this call.
    EXPECT_EQ(1, list->getAttributeAsEnumeration("enum", Literals));

    const video::SColor c = list->getAttributeAsColor("color");
    EXPECT_EQ(255u, c.getRed());
    EXPECT_EQ(64u, c.getGreen());
    EXPECT_EQ(0u, c.getBlue());
    EXPECT_EQ(128u, c.getAlpha());
    const video::SColorf cf = list->getAttributeAsColorf("colorf");
    EXPECT_FLOAT_EQ(0.25f, cf.g);
    EXPECT_FLOAT_EQ(0.75f, cf.a);

    EXPECT_FLOAT_EQ(1.5f, list->getAttributeAsVector3d("vector").X);
    EXPECT_EQ(-4, list->getAttributeAsPosition2d("position").X);
    EXPECT_EQ(480, list->getAttributeAsRect("rect").LowerRightCorner.Y);
    const core::CMatrix4<f32> mb = list->getAttributeAsMatrix("matrix");
    for (u32 i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m[i], mb[i]);
    EXPECT_FLOAT_EQ(0.5f, list->getAttributeAsQuaternion("quaternion").Y);
    EXPECT_FLOAT_EQ(0.75f, list->getAttributeAsQuaternion("quaternion").W);
    EXPECT_FLOAT_EQ(-3.f, list->getAttributeAsBox3d("box").MinEdge.Z);
    EXPECT_FLOAT_EQ(6.f, list->getAttributeAsBox3d("box").MaxEdge.Z);
    EXPECT_FLOAT_EQ(-2.5f, list->getAttributeAsPlane3d("plane").D);
    EXPECT_FLOAT_EQ(9.f, list->getAttributeAsTriangle3d("triangle").pointC.Z);
    EXPECT_FLOAT_EQ(4.f, list->getAttributeAsLine2d("line2d").end.Y);
    EXPECT_FLOAT_EQ(6.f, list->getAttributeAsLine3d("line3d").end.Z);
    const core::array<core::stringw> back = list->getAttributeAsArray("array");
    ASSERT_EQ(2u, back.size());
    EXPECT_STREQ(L"a", back[0].c_str());
    EXPECT_EQ(EAVT_TEXTURE, list->getAttributeType("texture"));
    // A null texture still keeps its entry and type; only the pointer is empty.
    EXPECT_EQ(nullptr, list->getAttributeAsTexture("texture"));

    // Every value keeps its type (the wide string aside).
    const char* const names[] = {"int", "float", "color", "matrix", "triangle", "array"};
    const E_ATTRIBUTE_VALUE_TYPE types[] = {EAVT_INT,    EAVT_FLOAT,      EAVT_COLOR,
                                            EAVT_MATRIX, EAVT_TRIANGLE3D, EAVT_STRINGW_ARRAY};
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(types[i], list->getAttributeType(names[i])) << names[i];
}

TEST_F(AttributeListXML, MissingPartsReadAsEmptyOrTheStartValue)
{
    // Nine elements give five values: two arrays, the unnamed int, the colour and the quaternion,
    // at indexes 0 to 4. The binary, userPointer, floatlist and unknown elements add nothing.
    ASSERT_TRUE(readDocument(U"<attributes>"
                             U"<stringwarray name='s' count='3' value0='x' value2='z'/>"
                             U"<stringwarray name='none' count='-4'/>"
                             U"<int value='3'/>"
                             U"<color name='c' value='zz'/>"
                             U"<quaternion name='q'/>"
                             U"<binary name='b' value='00'/><userPointer name='p' value='0x1'/>"
                             U"<floatlist name='f' value='1'/><unknown name='u'/>"
                             U"</attributes>"));
    ASSERT_EQ(5u, list->getAttributeCount());
    const core::array<core::stringw> s = list->getAttributeAsArray("s");
    // The count sets the size, and the absent value1 leaves an empty string, so "z" stays at index
    // 2 instead of moving up.
    ASSERT_EQ(3u, s.size());
    EXPECT_STREQ(L"x", s[0].c_str());
    EXPECT_STREQ(L"", s[1].c_str());
    EXPECT_STREQ(L"z", s[2].c_str());
    // A negative count is treated as zero and must not turn into a huge unsigned size.
    EXPECT_EQ(0u, list->getAttributeAsArray("none").size());
    EXPECT_STREQ("", list->getAttributeName(2));
    EXPECT_EQ(3, list->getAttributeAsInt(2));
    // A colour whose text holds no number keeps the colour it started with.
    EXPECT_EQ(0, list->getAttributeAsInt("c"));
    // Empty number text gives zeros, whatever the start value.
    EXPECT_EQ(0.f, list->getAttributeAsQuaternion("q").W);
}

TEST_F(AttributeListXML, HugeStringArrayCountIsCappedWithAWarning)
{
    test::LogCapture log;
    ASSERT_TRUE(readDocument(U"<attributes><stringwarray name='s' count='2000000000' "
                             U"value65535='last' value65536='beyond'/></attributes>"));
    const core::array<core::stringw> s = list->getAttributeAsArray("s");
    // The limit is 65536 entries, so value65535 is the last one read and value65536 is ignored.
    // Entries without a value are empty strings.
    ASSERT_EQ(65536u, s.size());
    EXPECT_STREQ(L"last", s[65535].c_str());
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_EQ(ELL_WARNING, log.lines()[0].Level);
    EXPECT_EQ("s", log.lines()[0].Hint);
}

TEST_F(AttributeListXML, ReadingFollowsTheNodeStream)
{
    // Values inside other elements are read; the first end tag of the list's
    // name ends reading, even nested.
    ASSERT_TRUE(readDocument(U"<scene><attributes><int name='a' value='1'/>"
                             U"<group><float name='b' value='2.5'/></attributes>"
                             U"<int name='c' value='3'/></group></attributes></scene>"));
    EXPECT_EQ(2u, list->getAttributeCount());
    EXPECT_FLOAT_EQ(2.5f, list->getAttributeAsFloat("b"));
    EXPECT_FALSE(list->existsAttribute("c"));

    ASSERT_TRUE(readDocument(U"<values><int name='x' value='9'/></values>", false, L"values"));
    EXPECT_EQ(9, list->getAttributeAsInt("x"));

    // Reading replaces what the list held.
    ASSERT_TRUE(readDocument(U"<attributes><bool name='y' value='true'/></attributes>"));
    EXPECT_EQ(1u, list->getAttributeCount());
    EXPECT_FALSE(list->existsAttribute("x"));
}

TEST_F(AttributeListXML, CurrentElementOnlyNeedsTheListElement)
{
    // This entry shows that a failed read on the wrong element still empties the list.
    list->addInt("old", 1);
    EXPECT_FALSE(readDocument(U"<other><int name='a' value='1'/></other>", true));
    EXPECT_EQ(0u, list->getAttributeCount());
    EXPECT_TRUE(readDocument(U"<attributes><int name='a' value='1'/></attributes>", true));
    EXPECT_EQ(1u, list->getAttributeCount());
}

TEST_F(AttributeListXML, NullReaderOrWriterFails)
{
    list->addInt("kept", 1);
    // A null reader is rejected before the list is cleared, unlike a wrong element, so the
    // existing entry stays.
    EXPECT_FALSE(list->read(nullptr));
    EXPECT_EQ(1u, list->getAttributeCount());
    EXPECT_FALSE(list->write(nullptr));
}

TEST_F(AttributeListXML, HighBytesInNamesSurvive)
{
    // Where char is signed, 0xE9 is -23, and widening it directly would give 0xFFFFFFE9. The name
    // must come back as the same single byte for the lookup to succeed.
    list->addInt("caf\xE9", 4);
    const std::u32string text = writtenText(list);
    ASSERT_TRUE(readDocument(text));
    EXPECT_EQ(4, list->getAttributeAsInt("caf\xE9"));
}
