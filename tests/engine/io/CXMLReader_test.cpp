/*
 * Feeds XML documents to the wide and the narrow reader and compares the nodes they report with
 * expected lists. Most documents are encoded in each source format first, so that one list checks
 * the conversion and the parser together. Text is brought to 32-bit characters before comparing,
 * which lets both readers share the expected values. The remaining tests look at single answers:
 * source format, character conversion, attribute lookup, numbers and the release of the file.
 * Bytes become a memory file, the file a reader, and the reader is dropped by the test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/IReadFile.h"
#include "engine/io/IVizXMLReader.h"
#include "tests/support/XmlTextEncoder.h"

using namespace viz;
using namespace viz::io;

namespace
{

// A copy of what a reader reports for one node, free of the reader's character type. It stays
// valid when the reader moves on, so a whole document can be collected and compared at once.
struct Node
{
    EXML_NODE Type;
    std::u32string Name;
    std::vector<std::pair<std::u32string, std::u32string>> Attributes;
    bool Empty;

    bool operator==(const Node& o) const
    {
        return Type == o.Type && Name == o.Name && Attributes == o.Attributes && Empty == o.Empty;
    }
};

// googletest uses this to print nodes when a comparison fails. Characters outside ASCII are shown
// as a question mark, so two different names can look alike in the message although they compare
// unequal.
std::ostream& operator<<(std::ostream& os, const Node& n)
{
    os << "{type " << n.Type << ", name \"";
    for (char32_t c : n.Name)
        os << (c < 0x80 ? static_cast<char>(c) : '?');
    return os << "\", " << n.Attributes.size() << " attributes, empty " << n.Empty << "}";
}

// A null pointer gives the empty string, so a missing name and an empty one compare equal. Plain
// char may be signed, in which case byte 0xE9 would come out as 0xFFFFFFE9; the node lists
// therefore keep to ASCII.
template <class C> std::u32string text(const C* s)
{
    std::u32string out;
    for (; s && *s; ++s)
        out += static_cast<char32_t>(static_cast<uint32_t>(*s));
    return out;
}

// Collects nodes until read() answers false. Names and attributes are copied before the next read,
// since the accessors answer for the current node.
template <class C> std::vector<Node> readAll(IVizXMLReader<C, IReferenceCounted>* reader)
{
    std::vector<Node> nodes;
    // A bound well above any test document keeps a looping reader from hanging the test.
    while (nodes.size() < 100 && reader->read()) {
        Node n{reader->getNodeType(), text(reader->getNodeName()), {}, reader->isEmptyElement()};
        // Only elements own attributes; other nodes leave the last element's in place.
        for (s32 i = 0; n.Type == EXN_ELEMENT && i < reader->getAttributeCount(); ++i)
            n.Attributes.emplace_back(text(reader->getAttributeName(i)),
                                      text(reader->getAttributeValue(i)));
        nodes.push_back(n);
    }
    return nodes;
}

// The readers take the whole file when created, so the bytes need not outlive them.
IReadFile* memoryFile(const std::vector<uint8_t>& bytes)
{
    // The vector keeps its bytes, so the file is created without taking them over.
    return createMemoryReadFile(const_cast<uint8_t*>(bytes.data()), static_cast<s32>(bytes.size()),
                                "test.xml", false);
}

IXMLReader* wideReader(const std::vector<uint8_t>& bytes)
{
    IReadFile* file = memoryFile(bytes);
    IXMLReader* reader = createIXMLReader(file);
    file->drop();
    return reader;
}

IXMLReaderUTF8* narrowReader(const std::vector<uint8_t>& bytes)
{
    IReadFile* file = memoryFile(bytes);
    IXMLReaderUTF8* reader = createIXMLReaderUTF8(file);
    file->drop();
    return reader;
}

// Characters go over byte for byte, so escapes such as \xE9 reach the reader unchanged.
std::vector<uint8_t> bytesOf(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Meant for ASCII: a char with a negative value would widen to a huge character.
std::u32string wide(const std::string& s)
{
    return std::u32string(s.begin(), s.end());
}

//! Nodes of an ASCII document read by both readers from every source format;
//! each reading must agree with the expected list.
void expectNodesInEveryFormat(const std::string& document, const std::vector<Node>& expected)
{
    for (ETEXT_FORMAT format : test::xmlSourceFormats()) {
        SCOPED_TRACE("format " + std::to_string(format) + ": " + document);
        const std::vector<uint8_t> bytes = test::encodeXmlText(wide(document), format);

        IXMLReader* w = wideReader(bytes);
        // ASSERT_NE leaves this helper but not the test that called it, so the caller's loop goes
        // on with its next document.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getSourceFormat(), format);
        // The wide reader parses in wchar_t, which the tests take to be four bytes wide with the
        // low byte first.
        EXPECT_EQ(w->getParserFormat(), ETF_UTF32_LE);
        EXPECT_EQ(readAll(w), expected);
        // Reading again after the end has to keep answering false.
        EXPECT_FALSE(w->read());
        w->drop();

        IXMLReaderUTF8* n = narrowReader(bytes);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getSourceFormat(), format);
        EXPECT_EQ(n->getParserFormat(), ETF_UTF8);
        EXPECT_EQ(readAll(n), expected);
        n->drop();
    }
}

// An expected element. When empty is true the reader reports the element and then an end node of
// the same name, so the list needs a node(EXN_ELEMENT_END, name) right after it.
Node element(const std::string& name, std::vector<std::pair<std::string, std::string>> attrs = {},
             bool empty = false)
{
    Node n{EXN_ELEMENT, wide(name), {}, empty};
    for (auto& a : attrs)
        n.Attributes.emplace_back(wide(a.first), wide(a.second));
    return n;
}

Node node(EXML_NODE type, const std::string& name)
{
    return Node{type, wide(name), {}, false};
}

} // namespace

TEST(XMLReader, FiveSourceFormatsGiveTheSameNodes)
{
    const std::string document = "<?xml version=\"1.0\"?>\r\n"
                                 "<!-- note -->\n"
                                 "<scene name=\"a &amp; b\" id = '7'>\n  "
                                 "<node x='1'/>"
                                 "<![CDATA[x<y]]>"
                                 "text &lt;here&gt;"
                                 "</scene>";
    // The "\r\n" after the declaration and the "\n" after the comment are short enough to be
    // skipped, while the three characters "\n  " inside the scene make a text node. The
    // declaration has an empty name because no node came before it.
    expectNodesInEveryFormat(document,
                             {node(EXN_UNKNOWN, ""), node(EXN_COMMENT, " note "),
                              element("scene", {{"name", "a & b"}, {"id", "7"}}),
                              node(EXN_TEXT, "\n  "), element("node", {{"x", "1"}}, true),
                              node(EXN_ELEMENT_END, "node"), node(EXN_CDATA, "x<y"),
                              node(EXN_TEXT, "text <here>"), node(EXN_ELEMENT_END, "scene")});
}

TEST(XMLReader, NodesFollowTheMarkupRules)
{
    struct Case
    {
        std::string Document;
        std::vector<Node> Expected;
    };
    // Anything opened by "<!" that is not CDATA is cut like a comment: two characters go after
    // "<!" and two before the closing bracket. "<!--hello-->" thus gives "hello", while "<!DOCTYPE
    // d [...'x'>]>" loses "DO" in front and ">]" at the back. A closing tag takes everything up to
    // its bracket as the name, so "</a b >" is named "a b ". References by number, unknown names
    // and a name without its semicolon stay in the text as written.
    const std::vector<Case> cases = {
        // Entities: the five names only, the last character always kept.
        {"<t>a&amp;b</t>", {element("t"), node(EXN_TEXT, "a&b"), node(EXN_ELEMENT_END, "t")}},
        {"<t>x &lt;y&gt;</t>", {element("t"), node(EXN_TEXT, "x <y>"), node(EXN_ELEMENT_END, "t")}},
        {"<t>&quot;&apos;x</t>",
         {element("t"), node(EXN_TEXT, "\"'x"), node(EXN_ELEMENT_END, "t")}},
        {"<t>&nosuch;&#65;&lt</t>",
         {element("t"), node(EXN_TEXT, "&nosuch;&#65;&lt"), node(EXN_ELEMENT_END, "t")}},
        {"<t>x&amp;</t>", {element("t"), node(EXN_TEXT, "x&"), node(EXN_ELEMENT_END, "t")}},
        // Up to two white-space characters between tags are skipped, more are text.
        {"<a>  </a>", {element("a"), node(EXN_ELEMENT_END, "a")}},
        {"<a>\r\n</a>", {element("a"), node(EXN_ELEMENT_END, "a")}},
        {"<a>   </a>", {element("a"), node(EXN_TEXT, "   "), node(EXN_ELEMENT_END, "a")}},
        {"<a>x</a>", {element("a"), node(EXN_TEXT, "x"), node(EXN_ELEMENT_END, "a")}},
        // A declaration keeps the previous node's name.
        {"<a/><?xml version='1.0'?>",
         {element("a", {}, true), node(EXN_ELEMENT_END, "a"), node(EXN_UNKNOWN, "a")}},
        {"<!--hello--><![CDATA[a<b]]>", {node(EXN_COMMENT, "hello"), node(EXN_CDATA, "a<b")}},
        // Nested brackets stay inside a document type.
        {"<!DOCTYPE d [<!ENTITY e 'x'>]><d/>",
         {node(EXN_COMMENT, "CTYPE d [<!ENTITY e 'x'"), element("d", {}, true),
          node(EXN_ELEMENT_END, "d")}},
        {"<!>", {node(EXN_COMMENT, "")}},
        // Attributes: entities in values, spaces and either quote, the other quote inside.
        {"<e a = 'x&lt;' b=\"it's\" / >",
         {element("e", {{"a", "x<"}, {"b", "it's"}}, true), node(EXN_ELEMENT_END, "e")}},
        {"</a b >", {node(EXN_ELEMENT_END, "a b ")}},
        // Text after the last tag is dropped.
        {"<a>tail", {element("a")}},
    };
    for (const Case& c : cases)
        expectNodesInEveryFormat(c.Document, c.Expected);
}

// Input may stop at any point, and the reader still has to report a node or the end without
// running past its text. An unclosed comment loses its last two characters as if they were the
// closing dashes, so "<!-- abc" gives " a", whereas unclosed CDATA gives an empty node. The space
// in "<a /" matters: it yields a named, empty element and its end, while "<a/" yields an element
// without a name.
TEST(XMLReader, TruncatedMarkupEndsTheNodesCleanly)
{
    struct Case
    {
        std::string Document;
        std::vector<Node> Expected;
    };
    // An element whose attributes run into the end keeps the previous name.
    const std::vector<Case> cases = {
        {"<p/><a x='1", {element("p", {}, true), node(EXN_ELEMENT_END, "p"), element("p")}},
        {"<a x='1' y", {element("", {{"x", "1"}})}},
        {"<a x='1'", {element("", {{"x", "1"}})}},
        {"<a", {element("")}},
        {"<a/", {element("")}},
        {"<a /", {element("a", {}, true), node(EXN_ELEMENT_END, "a")}},
        {"<", {element("")}},
        {"</a", {node(EXN_ELEMENT_END, "a")}},
        {"<?xml", {node(EXN_UNKNOWN, "")}},
        {"<!-- abc", {node(EXN_COMMENT, " a")}},
        {"<![CDATA[abc]]", {node(EXN_CDATA, "")}},
        {"<![CD", {node(EXN_CDATA, "")}},
        {"plain text", {}},
    };
    for (const Case& c : cases)
        expectNodesInEveryFormat(c.Document, c.Expected);
}

TEST(XMLReader, PartialLastUnitIsPaddedAndReadingStopsAtTheEnd)
{
    const std::u32string document = U"<a x='1'/>b";
    for (ETEXT_FORMAT format : {ETF_UTF16_BE, ETF_UTF16_LE, ETF_UTF32_BE, ETF_UTF32_LE}) {
        const std::vector<uint8_t> whole = test::encodeXmlText(document, format);
        // This relies on the enumeration listing both UTF-32 formats after the UTF-16 ones.
        const size_t unit = format >= ETF_UTF32_BE ? 4 : 2;
        // Cut the trailing text unit short by every possible amount.
        for (size_t cut = 1; cut < unit; ++cut) {
            SCOPED_TRACE("format " + std::to_string(format) + ", cut " + std::to_string(cut));
            const std::vector<uint8_t> bytes(whole.begin(), whole.end() - cut);
            // The b is text after the last tag, which is dropped, so the nodes are the same
            // whichever part of it is missing. The UTF-16 formats are cut by 1 byte and the UTF-32
            // ones by 1, 2 and 3.
            const std::vector<Node> expected = {element("a", {{"x", "1"}}, true),
                                                node(EXN_ELEMENT_END, "a")};
            IXMLReader* w = wideReader(bytes);
            EXPECT_EQ(readAll(w), expected);
            w->drop();
            IXMLReaderUTF8* n = narrowReader(bytes);
            EXPECT_EQ(readAll(n), expected);
            n->drop();
        }
    }

    // A mark cut inside itself still names the format; the text is empty.
    IXMLReader* w = wideReader({0xFF, 0xFE, 0x00});
    // FF FE alone would mark UTF-16. Padding the third byte with a zero gives FF FE 00 00, the
    // mark of little-endian UTF-32.
    EXPECT_EQ(w->getSourceFormat(), ETF_UTF32_LE);
    EXPECT_FALSE(w->read());
    w->drop();
}

TEST(XMLReader, EmptyFileGivesNoNodesAndNullFileNoReader)
{
    IXMLReader* w = wideReader({});
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->read());
    // The node type keeps its starting value when no read has succeeded.
    EXPECT_EQ(w->getNodeType(), EXN_NONE);
    w->drop();

    IXMLReaderUTF8* n = narrowReader({});
    ASSERT_NE(n, nullptr);
    EXPECT_FALSE(n->read());
    n->drop();

    EXPECT_EQ(createIXMLReader(nullptr), nullptr);
    EXPECT_EQ(createIXMLReaderUTF8(nullptr), nullptr);
}

TEST(XMLReader, ReaderReleasesItsFile)
{
    const std::vector<uint8_t> bytes = bytesOf("<a/>");
    IReadFile* file = memoryFile(bytes);
    IXMLReader* reader = createIXMLReader(file);
    // The count is back to the test's own reference before anything is read, so the parsing below
    // works from the reader's own copy of the text.
    EXPECT_EQ(file->getReferenceCount(), 1);
    file->drop();
    EXPECT_TRUE(reader->read());
    reader->drop();
}

TEST(XMLReader, Utf8MarkIsReadAsThreeCharacters)
{
    IXMLReaderUTF8* n = narrowReader(bytesOf("\xEF\xBB\xBF<a/>"));
    EXPECT_EQ(n->getSourceFormat(), ETF_ASCII);
    ASSERT_TRUE(n->read());
    // The mark is not stripped. Its three characters stand before the first tag and are not white
    // space, so they come out as a text node ahead of the element.
    EXPECT_EQ(n->getNodeType(), EXN_TEXT);
    EXPECT_STREQ(n->getNodeData(), "\xEF\xBB\xBF");
    n->drop();
}

TEST(XMLReader, CharactersAreWidenedOrCutAsTheReaderIsWide)
{
    // 16-bit units zero-extend in the wide reader and keep their low byte in
    // the narrow one; 8-bit bytes widen as signed values.
    const std::vector<uint8_t> utf16 = test::encodeXmlText(U"<a v='\u0141\u00E9'/>", ETF_UTF16_LE);
    IXMLReader* w = wideReader(utf16);
    ASSERT_TRUE(w->read());
    // Both characters fit one UTF-16 unit, and the wide reader keeps their values as they are.
    EXPECT_EQ(std::wstring(w->getAttributeValue(0)), std::wstring(L"\u0141\u00E9"));
    w->drop();
    IXMLReaderUTF8* n = narrowReader(utf16);
    ASSERT_TRUE(n->read());
    // U+0141 keeps its low byte 0x41, which is "A", and U+00E9 keeps 0xE9.
    EXPECT_STREQ(n->getAttributeValue(0), "A\xE9");
    n->drop();

    IXMLReader* w8 = wideReader(bytesOf("<a v='\xE9'/>"));
    ASSERT_TRUE(w8->read());
    // Byte 0xE9 is 233 unsigned and 233 - 256 = -23 signed; the sign is kept when it widens.
    EXPECT_EQ(w8->getAttributeValue(0)[0], static_cast<wchar_t>(-23));
    w8->drop();
}

TEST(XMLReader, AttributeLookupsAnswerNullOutOfRange)
{
    IXMLReader* w = wideReader(bytesOf("<e name='n' Name='N' n2=''/>"));
    ASSERT_TRUE(w->read());
    EXPECT_EQ(w->getAttributeCount(), 3);
    EXPECT_EQ(w->getAttributeName(-1), nullptr);
    EXPECT_EQ(w->getAttributeName(3), nullptr);
    EXPECT_EQ(w->getAttributeValue(3), nullptr);
    EXPECT_EQ(std::wstring(w->getAttributeValue(L"Name")), L"N");
    // Names match whole and with case: "nam" does not find "name", and "Name" and "name" are two
    // attributes.
    EXPECT_EQ(w->getAttributeValue(L"nam"), nullptr);
    // The cast picks the lookup by name; a bare nullptr would not say which character pointer is
    // meant as clearly as the typed one does.
    EXPECT_EQ(w->getAttributeValue(static_cast<const wchar_t*>(nullptr)), nullptr);
    // The safe form answers an empty string where the plain one answers null, so its result can be
    // used directly.
    EXPECT_EQ(std::wstring(w->getAttributeValueSafe(L"missing")), L"");
    EXPECT_EQ(std::wstring(w->getAttributeValueSafe(L"name")), L"n");
    // The second report of an empty element carries no attributes.
    ASSERT_TRUE(w->read());
    EXPECT_EQ(w->getNodeType(), EXN_ELEMENT_END);
    EXPECT_EQ(w->getAttributeCount(), 0);
    EXPECT_EQ(w->getAttributeValue(L"name"), nullptr);
    w->drop();
}

TEST(XMLReader, NumbersAreReadAsDecimals)
{
    struct Case
    {
        std::string Value;
        f32 Float;
        s32 Int;
    };
    // An exponent counts after a decimal point, as in 3.25e-2, but "1e5" stops at the e and gives
    // 1. A leading plus is not taken, so "+2" gives 0, and "0x10" ends after its first zero.
    // Integers are the float cut towards zero: -2.9 becomes -2.
    const std::vector<Case> cases = {
        {"-12.5", -12.5f, -12},
        {"3.25e-2", 0.0325f, 0},
        {"7", 7.f, 7},
        {"-2.9", -2.9f, -2},
        {"1e5", 1.f, 1},
        {"+2", 0.f, 0},
        {"0x10", 0.f, 0},
        {"", 0.f, 0},
        // Beyond the integer range the integer is held at its ends.
        {"3.0e20", 3.0e20f, INT_MAX},
        {"-3.0e20", -3.0e20f, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        const std::vector<uint8_t> bytes = bytesOf("<e v='" + c.Value + "'/>");
        IXMLReader* w = wideReader(bytes);
        ASSERT_TRUE(w->read());
        EXPECT_FLOAT_EQ(w->getAttributeValueAsFloat(L"v"), c.Float);
        // A literal 0 selects the index overload, as int is an exact match and a pointer would
        // need a conversion.
        EXPECT_FLOAT_EQ(w->getAttributeValueAsFloat(0), c.Float);
        EXPECT_EQ(w->getAttributeValueAsInt(L"v"), c.Int);
        EXPECT_EQ(w->getAttributeValueAsInt(0), c.Int);
        EXPECT_EQ(w->getAttributeValueAsFloat(L"missing"), 0.f);
        // The element has one attribute, so index 1 is out of range and reads as 0.
        EXPECT_EQ(w->getAttributeValueAsInt(1), 0);
        w->drop();

        IXMLReaderUTF8* n = narrowReader(bytes);
        ASSERT_TRUE(n->read());
        EXPECT_FLOAT_EQ(n->getAttributeValueAsFloat("v"), c.Float);
        EXPECT_EQ(n->getAttributeValueAsInt(0), c.Int);
        n->drop();
    }
}
