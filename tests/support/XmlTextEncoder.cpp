/*
 * Encodes one text in the byte layouts an XML reader has to tell apart. encodeXmlText reduces the
 * format to a unit width and a byte order, and putUnit writes the byte-order mark and the
 * characters alike with them.
 */
#include "tests/support/XmlTextEncoder.h"

namespace test
{

namespace
{

void putUnit(std::vector<uint8_t>& out, uint32_t value, int width, bool bigEndian)
{
    // Only the low width bytes are written: 0xFEFF at width 2 gives FE FF in big-endian order and
    // FF FE in little-endian.
    for (int i = 0; i < width; ++i) {
        const int shift = 8 * (bigEndian ? width - 1 - i : i);
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

} // namespace

std::vector<uint8_t> encodeXmlText(const std::u32string& text, viz::io::ETEXT_FORMAT format)
{
    int width = 1;
    bool bigEndian = false;
    switch (format) {
    case viz::io::ETF_UTF16_BE:
        bigEndian = true;
        width = 2;
        break;
    case viz::io::ETF_UTF16_LE:
        width = 2;
        break;
    case viz::io::ETF_UTF32_BE:
        bigEndian = true;
        width = 4;
        break;
    case viz::io::ETF_UTF32_LE:
        width = 4;
        break;
    // ETF_ASCII lands here and keeps one byte per character, which also leaves out the mark.
    default:
        break;
    }

    std::vector<uint8_t> out;
    if (width > 1)
        putUnit(out, 0xFEFF, width, bigEndian);
    // Each character becomes one unit without surrogate pairs, so text for UTF-16 has to stay
    // within 0xFFFF.
    for (char32_t c : text)
        putUnit(out, static_cast<uint32_t>(c), width, bigEndian);
    return out;
}

const std::vector<viz::io::ETEXT_FORMAT>& xmlSourceFormats()
{
    static const std::vector<viz::io::ETEXT_FORMAT> formats = {
        viz::io::ETF_ASCII, viz::io::ETF_UTF16_BE, viz::io::ETF_UTF16_LE, viz::io::ETF_UTF32_BE,
        viz::io::ETF_UTF32_LE};
    return formats;
}

} // namespace test
