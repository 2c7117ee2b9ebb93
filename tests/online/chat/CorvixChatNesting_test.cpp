/*
 * Checks the counter that bounds how deep the elements of an XMPP stream may nest. A table pairs
 * streams with the expected verdict and, for admitted ones, the depth left at the end. The first
 * test feeds every stream to a fresh counter in pieces of several sizes, so a tag, quoted value,
 * comment or CDATA section can be cut at many places without changing the result. The second test
 * covers the state kept between calls: a refusal lasts until Reset.
 */
#include "online/chat/CorvixChatNesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using vantor::CorvixChatNesting;

namespace
{

const int Max = CorvixChatNesting::kMaxDepth;

std::string repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

//! A stanza whose elements nest so deep, closed again.
std::string stanza(int depth)
{
    // The message element is itself one level, so it holds depth - 1 inner elements: stanza(Max)
    // reaches Max exactly, and stanza(Max + 1) is the smallest one to be refused.
    return "<message from='bob@localhost/r' type='chat'>" + repeat("<a x='1'>", depth - 1) +
           repeat("</a>", depth - 1) + "</message>";
}

//! The headers of a stream (or of its restart) as a server writes them.
const std::string Header =
    "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
    "xmlns:stream='http://etherx.jabber.org/streams' id='s1' from='localhost' version='1.0' "
    "xml:lang='en'>";

struct SCase
{
    const char* Name;
    std::string Stream;
    bool Admitted;
    int Depth; // after the stream, when admitted
};

std::vector<SCase> cases()
{
    const std::string features =
        "<stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'><required/>"
        "</starttls></stream:features>";
    // The stream's own root is not counted, so the header and Max open elements give Max. Quotes
    // decide some cases: in "<x a='/>'>" the "/>" belongs to the value, so each tag stays open and
    // Max + 1 of them are refused. "<!-->" opens a comment without ending it, so the 500 "<a>"
    // after it count for nothing and the depth stays 0.
    return {
        {"just under the bound", Header + stanza(Max - 1), true, 0},
        {"at the bound", Header + stanza(Max), true, 0},
        {"over the bound", Header + stanza(Max + 1), false, 0},
        {"at the bound, left open", Header + repeat("<a>", Max), true, Max},
        {"over the bound without a stream header", stanza(Max + 1), false, 0},
        {"60,000 deep", Header + stanza(60000), false, 0},
        {"the headers of a stream restarted for TLS and after authentication",
         Header + features + "<proceed xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>" + Header +
             features + "<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>" + Header +
             stanza(Max),
         true, 0},
        {"many stanzas, each at the bound", Header + repeat(stanza(Max), 200), true, 0},
        {"self-closing tags",
         Header + "<message>" + repeat("<a/><b x='1'/><c />", 500) + "<d/ ></message>", true, 0},
        {"'>' and '/>' in quoted values",
         Header + "<message a='>' b=\"/>\">" + repeat("<x a='>'/>", 300) +
             repeat("<x a = \"'/>\" b='\"'/>", 300) + stanza(Max - 1) + "</message>",
         true, 0},
        {"a start tag whose value holds '/>' stays open", Header + repeat("<x a='/>'>", Max + 1),
         false, 0},
        {"'<' in a quoted value", Header + "<message a='<b>'/>", false, 0},
        {"'<' inside a tag", Header + "<message <a>", false, 0},
        {"CDATA holding tags and ']]'",
         Header + "<message><body><![CDATA[" + repeat("<a>", 500) + "]] ]>]]]></body>" +
             repeat("<a>", Max - 1),
         true, Max},
        {"comments holding tags and '--'",
         Header + "<!-- " + repeat("<a>", 500) + "-- ->--><message>" + "<!---->" +
             repeat("<a>", Max - 1),
         true, Max},
        {"a comment's end seen only after its opening", Header + "<!-->" + repeat("<a>", 500), true,
         0},
        {"an XML declaration inside a stanza is counted",
         Header + "<message>" + repeat("<?xml version='1.0'?>", Max), false, 0},
        {"other processing instructions open elements",
         Header + repeat("<?foo>", Max) + "<?bar a='1'?>", false, 0},
        {"processing instructions closed again", Header + repeat("<?foo ?><a/></foo>", 500), true,
         0},
        {"stream roots beyond the stream's headers are counted",
         repeat("<stream:stream>", CorvixChatNesting::kHeaders + Max), true, Max},
        {"one more", repeat("<stream:stream>", CorvixChatNesting::kHeaders + Max + 1), false, 0},
        {"the stream's end closes no element",
         Header + repeat("<a>", Max) + repeat("</stream:stream></x:stream>", 10) + "<a>", false, 0},
        {"a declaration holding a tag", Header + "<!DOCTYPE x [<!ELEMENT x ANY>]>", false, 0},
    };
}

} // namespace

// The counter reads each stream whole and in pieces of every size a read or
// a TLS record hands it (Drain's buffer and a full record), with the same
// verdict.
TEST(CorvixChatNesting, CountsTheStreamsElementsAcrossEveryCutOfItsBytes)
{
    for (const SCase& c : cases()) {
        for (size_t piece :
             {size_t(0), size_t(1), size_t(2), size_t(7), size_t(4096), size_t(16384)}) {
            SCOPED_TRACE(std::string(c.Name) + ", pieces of " + std::to_string(piece));
            CorvixChatNesting nesting;
            // Piece 0 stands for the whole stream in one call; a step of 0 would never advance the
            // loop.
            const size_t step = piece ? piece : c.Stream.size();
            bool admitted = true;
            // Feeding ends at the first refusal. The last piece is cut to what is left of the
            // stream, so no call reads past its end.
            for (size_t at = 0; at < c.Stream.size() && admitted; at += step)
                admitted = nesting.Feed(c.Stream.data() + at, std::min(step, c.Stream.size() - at));
            EXPECT_EQ(admitted, c.Admitted);
            EXPECT_EQ(nesting.Refused(), !c.Admitted);
            if (c.Admitted) {
                // The depth is compared for admitted streams alone; the table's 0 for a refused
                // one is a filler.
                EXPECT_EQ(nesting.Depth(), c.Depth);
            }
        }
    }
}

TEST(CorvixChatNesting, ARefusalHoldsUntilReset)
{
    CorvixChatNesting nesting;
    const std::string deep = stanza(Max + 1);
    EXPECT_FALSE(nesting.Feed(deep.data(), deep.size()));
    // The bytes are harmless in themselves and are refused because the call before them was.
    EXPECT_FALSE(nesting.Feed("<a/>", 4));
    nesting.Reset();
    EXPECT_TRUE(nesting.Feed(Header.data(), Header.size()));
    // Zero after the header shows that Reset also cleared the depth and that the open stream root
    // adds no level.
    EXPECT_EQ(nesting.Depth(), 0);
}
