#pragma once

#include <cstddef>
#include <cstring>

#include "engine/VizMemory.h"
#include "engine/core/fast_atof.h"
#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/io/IFileReadCallBack.h"
#include "engine/io/IVizXMLReader.h"

namespace viz
{
namespace io
{

//! The pull parser over a whole text held in memory, in 8-bit (char) or
//! 32-bit (wchar_t) characters. The text always ends in a zero character and
//! every scan stops at the first zero, so no input makes a scan leave the
//! block.
template <class char_type, class super_class>
class CXMLReaderImpl : public IVizXMLReader<char_type, super_class>
{
    static_assert(sizeof(char_type) == 1 || sizeof(char_type) == 4,
                  "readers are 8-bit or 32-bit wide");
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
                  "32-bit text is kept in the machine's order, taken as little-endian");

public:
    //! Reads the whole text through callback, which stays the caller's. An
    //! unreadable or empty source gives a reader that reports no nodes.
    explicit CXMLReaderImpl(IFileReadCallBack* callback)
        : TextData(nullptr), ReadPos(nullptr), TextBegin(nullptr), TextSize(0), NodeType(EXN_NONE),
          SourceFormat(ETF_ASCII), ParserFormat(sizeof(char_type) == 1 ? ETF_UTF8 : ETF_UTF32_LE),
          EmptyElement(false), TextEnd(nullptr)
    {
        if (callback)
            readFile(callback);

        // Each entry: the replacement, then the name that follows the '&'.
        SpecialCharacters.push_back(core::string<char_type>("&amp;"));
        SpecialCharacters.push_back(core::string<char_type>("<lt;"));
        SpecialCharacters.push_back(core::string<char_type>(">gt;"));
        SpecialCharacters.push_back(core::string<char_type>("\"quot;"));
        SpecialCharacters.push_back(core::string<char_type>("'apos;"));

        ReadPos = TextBegin;
    }

    ~CXMLReaderImpl() override { delete[] TextData; }

    CXMLReaderImpl(const CXMLReaderImpl&) = delete;
    CXMLReaderImpl& operator=(const CXMLReaderImpl&) = delete;

    bool read() override
    {
        if (EmptyElement) {
            // An empty element is reported a second time, as its own end.
            NodeType = EXN_ELEMENT_END;
            Attributes.set_used(0);
            EmptyElement = false;
            return true;
        }
        if (!TextData || ReadPos >= TextEnd)
            return false;
        return parseCurrentNode();
    }

    EXML_NODE getNodeType() const override { return NodeType; }

    s32 getAttributeCount() const override { return static_cast<s32>(Attributes.size()); }

    const char_type* getAttributeName(s32 idx) const override
    {
        if (static_cast<u32>(idx) >= Attributes.size())
            return nullptr;
        return Attributes[static_cast<u32>(idx)].Name.c_str();
    }

    const char_type* getAttributeValue(s32 idx) const override
    {
        if (static_cast<u32>(idx) >= Attributes.size())
            return nullptr;
        return Attributes[static_cast<u32>(idx)].Value.c_str();
    }

    const char_type* getAttributeValue(const char_type* name) const override
    {
        const XMLAttribute* attr = getAttributeByName(name);
        return attr ? attr->Value.c_str() : nullptr;
    }

    const char_type* getAttributeValueSafe(const char_type* name) const override
    {
        const XMLAttribute* attr = getAttributeByName(name);
        return attr ? attr->Value.c_str() : EmptyText.c_str();
    }

    s32 getAttributeValueAsInt(const char_type* name) const override
    {
        return toInt(getAttributeValueAsFloat(name));
    }

    s32 getAttributeValueAsInt(s32 idx) const override
    {
        return toInt(getAttributeValueAsFloat(idx));
    }

    f32 getAttributeValueAsFloat(const char_type* name) const override
    {
        return toFloat(getAttributeValue(name));
    }

    f32 getAttributeValueAsFloat(s32 idx) const override { return toFloat(getAttributeValue(idx)); }

    const char_type* getNodeName() const override { return NodeName.c_str(); }
    const char_type* getNodeData() const override { return NodeName.c_str(); }
    bool isEmptyElement() const override { return EmptyElement; }
    ETEXT_FORMAT getSourceFormat() const override { return SourceFormat; }
    ETEXT_FORMAT getParserFormat() const override { return ParserFormat; }

private:
    struct XMLAttribute
    {
        core::string<char_type> Name;
        core::string<char_type> Value;
    };

    typedef core::string<char_type> string_type;

    static bool isWhiteSpace(char_type c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    static string_type makeString(const char_type* begin, const char_type* end)
    {
        return string_type(begin, static_cast<u32>(end - begin));
    }

    //! Reads the source into one block, detects its format from the byte-order
    //! mark and converts the text after the mark to the reader's width.
    bool readFile(IFileReadCallBack* callback)
    {
        const s32 size = callback->getSize();
        if (size <= 0)
            return false;

        // Whole 32-bit units plus one zero unit, counted in 64 bits: a text of
        // any width, also one cut inside a unit, ends in a zero character.
        const u64 bytes = ((static_cast<u64>(size) + 3u) & ~static_cast<u64>(3u)) + 4u;
        char_type* block =
            new (EMH_DEFAULT) char_type[static_cast<std::size_t>(bytes / sizeof(char_type))];
        if (!block)
            return false;
        std::memset(block, 0, static_cast<std::size_t>(bytes));
        if (callback->read(block, size) <= 0) {
            delete[] block;
            return false;
        }

        u8* raw = reinterpret_cast<u8*>(block);
        u32 unit = 1;
        bool bigEndian = false;
        if (raw[0] == 0x00 && raw[1] == 0x00 && raw[2] == 0xFE && raw[3] == 0xFF) {
            SourceFormat = ETF_UTF32_BE;
            unit = 4;
            bigEndian = true;
        } else if (raw[0] == 0xFF && raw[1] == 0xFE && raw[2] == 0x00 && raw[3] == 0x00) {
            SourceFormat = ETF_UTF32_LE;
            unit = 4;
        } else if (raw[0] == 0xFE && raw[1] == 0xFF) {
            SourceFormat = ETF_UTF16_BE;
            unit = 2;
            bigEndian = true;
        } else if (raw[0] == 0xFF && raw[1] == 0xFE) {
            SourceFormat = ETF_UTF16_LE;
            unit = 2;
        } else {
            SourceFormat = ETF_ASCII;
        }

        // The mark is never part of the text.
        const std::size_t first = unit > 1 ? 1 : 0;
        const std::size_t units = static_cast<std::size_t>(bytes / unit);
        const std::size_t count = units - first;

        if (unit == sizeof(char_type)) {
            // Same width: the block itself holds the text.
            if (bigEndian)
                for (std::size_t i = first; i < units; ++i) {
                    u8* u = raw + i * unit;
                    if (!u[0] && !u[1] && !u[2] && !u[3])
                        break;
                    const u8 b0 = u[0], b1 = u[1];
                    u[0] = u[3];
                    u[1] = u[2];
                    u[2] = b1;
                    u[3] = b0;
                }
            TextData = block;
            TextBegin = block + first;
        } else {
            char_type* text = new (EMH_DEFAULT) char_type[count];
            if (!text) {
                delete[] block;
                return false;
            }
            for (std::size_t i = 0; i < count; ++i)
                text[i] = convertUnit(raw + (first + i) * unit, unit, bigEndian);
            delete[] block;
            TextData = text;
            TextBegin = text;
        }
        TextSize = static_cast<u32>(count);

        // The text ends at its first zero character; the last one is always zero.
        const char_type* last = TextBegin + (count - 1);
        TextEnd = TextBegin;
        while (TextEnd < last && *TextEnd)
            ++TextEnd;
        return true;
    }

    //! One unit of the source at the reader's width: 8-bit text widens as
    //! signed bytes, 16-bit units zero-extend, the narrow reader keeps the
    //! low 8 bits.
    static char_type convertUnit(const u8* p, u32 unit, bool bigEndian)
    {
        if (unit == 1)
            return static_cast<char_type>(static_cast<s8>(p[0]));
        u32 value = 0;
        for (u32 b = 0; b < unit; ++b)
            value |= static_cast<u32>(p[bigEndian ? unit - 1 - b : b]) << (8 * b);
        if (sizeof(char_type) == 1)
            return static_cast<char_type>(static_cast<s8>(value & 0xFF));
        return static_cast<char_type>(value);
    }

    //! Reads the node at ReadPos; false when only trailing text is left.
    bool parseCurrentNode()
    {
        const char_type* start = ReadPos;
        const char_type* p = ReadPos;
        while (p < TextEnd && *p != '<')
            ++p;
        if (p >= TextEnd) {
            ReadPos = TextEnd;
            return false;
        }
        if (p > start && setText(start, p)) {
            ReadPos = p;
            return true;
        }

        ++p; // past the '<', so p <= TextEnd
        if (*p == '/')
            parseClosingElement(p + 1);
        else if (*p == '?')
            parseProcessingInstruction(p + 1);
        else if (*p == '!' && p[1] == '[')
            parseCDATA(p);
        else if (*p == '!')
            parseComment(p - 1);
        else
            parseOpeningElement(p);
        return true;
    }

    //! Short white space between tags is skipped; anything else is a node.
    bool setText(const char_type* begin, const char_type* end)
    {
        if (end - begin <= 2) {
            const char_type* c = begin;
            while (c < end && isWhiteSpace(*c))
                ++c;
            if (c == end)
                return false;
        }
        NodeName = replaceSpecialCharacters(makeString(begin, end));
        NodeType = EXN_TEXT;
        return true;
    }

    void parseClosingElement(const char_type* p)
    {
        NodeType = EXN_ELEMENT_END;
        EmptyElement = false;
        Attributes.set_used(0);
        const char_type* begin = p;
        while (p < TextEnd && *p != '>')
            ++p;
        NodeName = makeString(begin, p);
        ReadPos = p < TextEnd ? p + 1 : p;
    }

    void parseProcessingInstruction(const char_type* p)
    {
        NodeType = EXN_UNKNOWN;
        while (p < TextEnd && *p != '>')
            ++p;
        ReadPos = p < TextEnd ? p + 1 : p;
    }

    //! p is on the '!' after the '<'.
    void parseCDATA(const char_type* p)
    {
        NodeType = EXN_CDATA;
        // Over "![CDATA[" in a well-formed section.
        for (int i = 0; i < 8 && p < TextEnd; ++i)
            ++p;
        const char_type* begin = p;
        // Each test only reads past a character that is not the final zero.
        while (p < TextEnd && !(p[0] == ']' && p[1] == ']' && p[2] == '>'))
            ++p;
        if (p >= TextEnd) {
            NodeName = string_type();
            ReadPos = TextEnd;
            return;
        }
        NodeName = makeString(begin, p);
        ReadPos = p + 3;
    }

    //! lt is on the '<'. Nested '<' and '>' pairs stay inside the construct.
    void parseComment(const char_type* lt)
    {
        NodeType = EXN_COMMENT;
        const char_type* p = lt + 2;
        int depth = 1;
        while (p < TextEnd) {
            if (*p == '>') {
                if (--depth == 0)
                    break;
            } else if (*p == '<') {
                ++depth;
            }
            ++p;
        }
        // The name leaves out "<!--" and "--" before the closing '>'; an
        // unclosed construct is taken as closed at the end of the text.
        const std::ptrdiff_t length = (p - lt) - 6;
        NodeName = length > 0 ? string_type(lt + 4, static_cast<u32>(length)) : string_type();
        ReadPos = p < TextEnd ? p + 1 : p;
    }

    void parseOpeningElement(const char_type* p)
    {
        NodeType = EXN_ELEMENT;
        EmptyElement = false;
        Attributes.set_used(0);

        const char_type* nameBegin = p;
        while (p < TextEnd && *p != '>' && !isWhiteSpace(*p))
            ++p;
        const char_type* nameEnd = p;

        for (;;) {
            if (p >= TextEnd) {
                // Unclosed: the element ends here, its name not taken.
                ReadPos = TextEnd;
                return;
            }
            if (*p == '>')
                break;
            if (isWhiteSpace(*p)) {
                ++p;
                continue;
            }
            if (*p == '/') {
                EmptyElement = true;
                ++p;
                break;
            }

            const char_type* attrNameBegin = p;
            while (p < TextEnd && !isWhiteSpace(*p) && *p != '=')
                ++p;
            const char_type* attrNameEnd = p;
            if (p < TextEnd)
                ++p;
            while (p < TextEnd && *p != '"' && *p != '\'')
                ++p;
            if (p >= TextEnd) {
                ReadPos = TextEnd;
                return;
            }
            const char_type quote = *p++;
            const char_type* valueBegin = p;
            while (p < TextEnd && *p != quote)
                ++p;
            if (p >= TextEnd) {
                ReadPos = TextEnd;
                return;
            }

            XMLAttribute attr;
            attr.Name = makeString(attrNameBegin, attrNameEnd);
            attr.Value = replaceSpecialCharacters(makeString(valueBegin, p));
            Attributes.push_back(attr);
            ++p;
        }

        // "<name/>" with no space before the '/'.
        if (nameEnd > nameBegin && nameEnd[-1] == '/') {
            --nameEnd;
            EmptyElement = true;
        }
        NodeName = makeString(nameBegin, nameEnd);
        ReadPos = p < TextEnd ? p + 1 : p;
    }

    //! Replaces the five named entities; anything else after a '&' stays.
    string_type replaceSpecialCharacters(const string_type& text) const
    {
        s32 pos = text.findFirst('&');
        if (pos == -1)
            return text;

        const s32 length = static_cast<s32>(text.size());
        const char_type* chars = text.c_str();
        string_type result;
        s32 done = 0;
        while (pos != -1 && pos < length - 2) {
            s32 match = -1;
            for (u32 i = 0; i < SpecialCharacters.size() && match == -1; ++i)
                if (startsWith(chars + pos + 1, SpecialCharacters[i].c_str() + 1))
                    match = static_cast<s32>(i);

            if (match != -1) {
                const string_type& entity = SpecialCharacters[static_cast<u32>(match)];
                result.append(chars + done, static_cast<u32>(pos - done));
                result.append(entity[0]);
                pos += static_cast<s32>(entity.size());
            } else {
                result.append(chars + done, static_cast<u32>(pos - done + 1));
                pos += 1;
            }
            done = pos;
            pos = text.findNext('&', static_cast<u32>(pos));
        }
        if (done < length)
            result.append(chars + done, static_cast<u32>(length - done));
        return result;
    }

    //! Both are zero-terminated; the first difference, a terminator
    //! included, ends the comparison.
    static bool startsWith(const char_type* text, const char_type* prefix)
    {
        for (; *prefix; ++text, ++prefix)
            if (*text != *prefix)
                return false;
        return true;
    }

    const XMLAttribute* getAttributeByName(const char_type* name) const
    {
        if (!name)
            return nullptr;
        for (u32 i = 0; i < Attributes.size(); ++i)
            if (Attributes[i].Name == name)
                return &Attributes[i];
        return nullptr;
    }

    static f32 toFloat(const char_type* text)
    {
        f32 value = 0.f;
        if (!text)
            return value;
        if constexpr (sizeof(char_type) == 1) {
            core::readDecimal(text, value);
        } else {
            core::stringc narrow;
            for (const char_type* c = text; *c; ++c)
                narrow.append(static_cast<c8>(static_cast<s8>(*c & 0xFF)));
            core::readDecimal(narrow.c_str(), value);
        }
        return value;
    }

    //! Truncates toward zero; values beyond the integer range (a hostile
    //! file's business) are held at its ends instead of overflowing.
    static s32 toInt(f32 value)
    {
        if (value != value)
            return 0;
        if (value >= 2147483648.f)
            return 2147483647;
        if (value <= -2147483648.f)
            return -2147483647 - 1;
        return static_cast<s32>(value);
    }

    char_type* TextData;
    const char_type* ReadPos;
    const char_type* TextBegin;
    u32 TextSize;
    EXML_NODE NodeType;
    ETEXT_FORMAT SourceFormat;
    ETEXT_FORMAT ParserFormat;
    string_type NodeName;
    string_type EmptyText;
    bool EmptyElement;
    core::array<string_type> SpecialCharacters;
    core::array<XMLAttribute> Attributes;
    //! The first zero character of the text, where every scan stops.
    const char_type* TextEnd;
};

// Both readers are built once, in the engine library.
extern template class CXMLReaderImpl<wchar_t, IReferenceCounted>;
extern template class CXMLReaderImpl<c8, IReferenceCounted>;

} // namespace io
} // namespace viz
