// Runs both XML readers over arbitrary bytes, touching every accessor of
// every node they report.
#include "tests/fuzz/FuzzTarget.h"

#include <string>

#include "engine/io/IReadFile.h"
#include "engine/io/IVizXMLReader.h"
#include "tests/support/XmlTextEncoder.h"

using namespace viz;
using namespace viz::io;

namespace
{

// Parses the same bytes with a wide-character reader and a UTF-8 one, and feeds what they report
// into a volatile sum so that the calls are not optimised away. One template drains either reader
// to its end and then drops it. The strings are measured by a helper that counts a null pointer as
// empty.
template <class C> size_t length(const C* text)
{
    size_t n = 0;
    while (text && text[n])
        ++n;
    return n;
}

template <class C> void drain(IVizXMLReader<C, IReferenceCounted>* reader, const C* probeName)
{
    if (!reader)
        return;
    volatile size_t sink = 0;
    while (reader->read()) {
        sink = sink + reader->getNodeType() + length(reader->getNodeName()) +
               length(reader->getNodeData()) + reader->isEmptyElement();
        const s32 count = reader->getAttributeCount();
        // Starts one below the first index and ends one past the last, so the accessors also meet
        // indexes that name no attribute, and the lookups by name get whatever name came back.
        for (s32 i = -1; i <= count; ++i) {
            const C* name = reader->getAttributeName(i);
            sink = sink + length(name) + length(reader->getAttributeValue(i)) +
                   length(reader->getAttributeValue(name)) +
                   length(reader->getAttributeValueSafe(name)) +
                   static_cast<size_t>(reader->getAttributeValueAsInt(i)) +
                   static_cast<size_t>(reader->getAttributeValueAsFloat(name) != 0.f);
        }
        sink = sink + static_cast<size_t>(reader->getAttributeValueAsInt(probeName));
    }
    sink = sink + reader->getSourceFormat() + reader->getParserFormat();
    // The reader passed in is released here, so the caller must not use it again.
    reader->drop();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The length is passed on as a signed 32-bit number, which a larger size would not fit.
    if (size > 0x7FFFFFFF)
        return 0;
    IReadFile* file =
        createMemoryReadFile(const_cast<uint8_t*>(data), static_cast<s32>(size), "fuzz.xml", false);
    drain(createIXMLReader(file), L"v");
    // Both readers share this file object, so it is rewound before the second one starts.
    file->seek(0);
    drain(createIXMLReaderUTF8(file), "v");
    file->drop();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    const std::u32string documents[] = {
        U"<?xml version=\"1.0\"?>\r<attributes>\r\t<int name=\"count\" value=\"-12.5\" />\r"
        U"\t<string name=\"s\" value=\"a&amp;b &lt;&gt;&quot;&apos;\" />\r</attributes>",
        U"<!DOCTYPE d [<!ENTITY e 'x'>]><d a = 'x' b=\"y\"><!-- note -->"
        U"<![CDATA[a<b]]>text &#65; &nosuch;</d>",
        U"<scene>\n   <node v='3.25e-2'/>\n</scene >tail",
        U"<a x='1",
        U"<![CDATA[abc]]",
        U"<!-- open <",
        U"</a",
    };
    std::vector<std::vector<uint8_t>> seeds;
    // Each document is stored once per source format, so the cut-off ones reach the decoder in
    // every encoding listed.
    for (const std::u32string& document : documents)
        for (ETEXT_FORMAT format : test::xmlSourceFormats())
            seeds.push_back(test::encodeXmlText(document, format));
    return seeds;
}
