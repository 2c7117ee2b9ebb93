/*
 * Drives the XML writer call by call and compares the exact characters it leaves in a memory file.
 * What matters between calls is the depth, which sets the tabs before tags, and whether text has
 * just been written, which suppresses them before a closing tag. Further tests cover null
 * arguments, a null file and a round trip in which the XML reader parses the written document.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/CXMLWriter.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IVizXMLReader.h"
#include "tests/support/MemoryWriteFile.h"
#include "tests/support/XmlTextEncoder.h"

using namespace viz;
using namespace viz::io;

namespace
{

//! The characters of UTF-32 little-endian bytes.
std::u32string decode(const std::vector<uint8_t>& bytes)
{
    // A count that is no multiple of four fails the test, but decoding goes on; the loop bound
    // then leaves the odd bytes unread.
    EXPECT_EQ(bytes.size() % 4, 0u);
    std::u32string out;
    // The top byte is made unsigned before the shift, because a value of 0x80 or more shifted by
    // 24 does not fit a signed int.
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        out += static_cast<char32_t>(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 |
                                     static_cast<uint32_t>(bytes[i + 3]) << 24);
    return out;
}

// The file lives on the stack: the writer's reference never becomes the last.
struct XMLWriterTest : ::testing::Test
{
    test::MemoryWriteFile File;
    CXMLWriter* Writer = nullptr;

    void SetUp() override { Writer = new CXMLWriter(&File); }
    // The writer goes first, and the count of 1 afterwards shows that it gave its reference back.
    void TearDown() override
    {
        Writer->drop();
        EXPECT_EQ(File.getReferenceCount(), 1);
    }
    std::u32string written() const { return decode(File.bytes()); }
};

} // namespace

TEST_F(XMLWriterTest, DocumentIsWrittenAsUtf32LittleEndianBytes)
{
    Writer->writeXMLHeader();
    Writer->writeElement(L"a", false, L"n", L"<x");
    Writer->writeLineBreak();
    Writer->writeElement(L"b", true);
    Writer->writeLineBreak();
    Writer->writeClosingTag(L"a");

    // A line break is a single "\r". The b element sits at depth one and gets one tab, while the
    // closing tag of a is back at depth zero and gets none.
    const std::u32string body = U"<?xml version=\"1.0\"?>\r<a n=\"&lt;x\">\r\t<b />\r</a>";
    EXPECT_EQ(File.bytes(), test::encodeXmlText(body, ETF_UTF32_LE));
    // The file opens with the UTF-32 little-endian mark, and "<" follows as a full four-byte unit.
    const std::vector<uint8_t> start = {0xFF, 0xFE, 0x00, 0x00, '<', 0x00, 0x00, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(File.bytes().begin(), File.bytes().begin() + 8), start);
}

TEST_F(XMLWriterTest, TextAndAttributeValuesAreEscapedButNotTheApostrophe)
{
    Writer->writeText(L"a&b\"c'd<>");
    Writer->writeElement(L"e", true, L"v", L"&\"'");
    // Comment text is escaped as well, although XML itself does not need it there.
    Writer->writeComment(L"x<y");
    EXPECT_EQ(written(), U"a&amp;b&quot;c'd&lt;&gt;<e v=\"&amp;&quot;'\" /><!--x&lt;y-->");
}

TEST_F(XMLWriterTest, NullPiecesAreLeftOut)
{
    // A pair is written when both halves are present: n lacks its value and v its name, so m="w"
    // alone remains.
    Writer->writeElement(L"a", false, L"n", nullptr, nullptr, L"v", L"m", L"w");
    // An element without a name writes nothing and must not deepen the indentation either.
    Writer->writeElement(nullptr, false, L"x", L"y");
    Writer->writeText(nullptr);
    Writer->writeComment(nullptr);
    Writer->writeClosingTag(nullptr);
    // The depth is still one.
    Writer->writeElement(L"b", true);
    EXPECT_EQ(written(), U"<a m=\"w\">\t<b />");
}

TEST_F(XMLWriterTest, ClosingTagsLineUpUnlessTheyFollowText)
{
    Writer->writeElement(L"a");
    Writer->writeElement(L"b");
    Writer->writeElement(L"c");
    Writer->writeText(L"t");
    Writer->writeClosingTag(L"c");
    Writer->writeComment(L"k");
    Writer->writeClosingTag(L"b");
    Writer->writeElement(L"d");
    Writer->writeClosingTag(L"d");
    Writer->writeClosingTag(L"a");
    // Opening tags get one tab per level: a none, b one, c two. The closing tag of c follows text
    // directly and gets no tabs. A comment counts as text here, so </b> gets none, while </d> at
    // the same depth gets one after its opening tag.
    EXPECT_EQ(written(), U"<a>\t<b>\t\t<c>t</c><!--k--></b>\t<d>\t</d></a>");
}

TEST_F(XMLWriterTest, ArrayPairsStopWithTheShorterArray)
{
    core::array<core::stringw> names;
    core::array<core::stringw> values;
    names.push_back(L"n1");
    names.push_back(L"n2");
    names.push_back(L"n3");
    values.push_back(L"v1");
    values.push_back(L"<");
    // Three names meet two values, so n3 is left out instead of reading past the values.
    Writer->writeElement(L"e", true, names, values);
    Writer->writeElement(nullptr, false, names, values);
    EXPECT_EQ(written(), U"<e n1=\"v1\" n2=\"&lt;\" />");
}

TEST_F(XMLWriterTest, WrittenDocumentReadsBack)
{
    Writer->writeXMLHeader();
    Writer->writeElement(L"list", false, L"name", L"a&b");
    Writer->writeLineBreak();
    Writer->writeElement(L"int", true, L"value", L"-7");
    Writer->writeLineBreak();
    Writer->writeClosingTag(L"list");

    // The memory file wants a pointer to writable bytes, hence the copy, which lives until the end
    // of the test.
    std::vector<uint8_t> bytes = File.bytes();
    IReadFile* file =
        createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), "w", false);
    IXMLReader* reader = createIXMLReader(file);
    file->drop();
    EXPECT_EQ(reader->getSourceFormat(), ETF_UTF32_LE);
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeType(), EXN_UNKNOWN);
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(std::wstring(reader->getNodeName()), L"list");
    EXPECT_EQ(std::wstring(reader->getAttributeValue(L"name")), L"a&b");
    // The break and tab before this element are two white-space characters, few enough for the
    // reader to skip, so no text node comes in between.
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(std::wstring(reader->getNodeName()), L"int");
    EXPECT_EQ(reader->getAttributeValueAsInt(L"value"), -7);
    // This end node belongs to int: an empty element is reported a second time as its own end.
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeType(), EXN_ELEMENT_END);
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeType(), EXN_ELEMENT_END);
    EXPECT_EQ(std::wstring(reader->getNodeName()), L"list");
    EXPECT_FALSE(reader->read());
    reader->drop();
}

TEST(XMLWriter, WriterOverNullFileAcceptsEveryCall)
{
    CXMLWriter* writer = new CXMLWriter(nullptr);
    core::array<core::stringw> names;
    writer->writeXMLHeader();
    writer->writeElement(L"a", false, L"n", L"v");
    writer->writeElement(L"b", true, names, names);
    writer->writeComment(L"c");
    writer->writeText(L"t");
    writer->writeLineBreak();
    writer->writeClosingTag(L"a");
    // drop answers true when the last reference goes, so nothing else holds the writer.
    EXPECT_TRUE(writer->drop());
}
