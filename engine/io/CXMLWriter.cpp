/*
 * Builds XML text piece by piece and sends it straight to the file, without checking that tags
 * match. Public calls return early without a file, then pass through the private raw writers,
 * which use the file unchecked. Names go out unescaped, while attribute values, text and comments
 * are escaped first. Opening and closing tags share a depth counter and a flag for text just
 * written, so the caller must close elements in reverse order and add line breaks itself.
 */
#include "engine/io/CXMLWriter.h"

#include "engine/io/IWriteFile.h"

namespace viz
{
namespace io
{

namespace
{

struct XMLSpecialCharacters
{
    wchar_t Character;
    const wchar_t* Symbol;
};

} // namespace

// The apostrophe is written as it is.
const XMLSpecialCharacters XMLWSChar[] = {
    {L'&', L"&amp;"}, {L'<', L"&lt;"}, {L'>', L"&gt;"}, {L'"', L"&quot;"}, {0, nullptr}};

CXMLWriter::CXMLWriter(IWriteFile* file) : File(file), Tabs(0), TextWrittenLast(false)
{
    // This reference is held until the destructor drops it, so the file outlives the writer's use
    // of it.
    if (File)
        File->grab();
}

CXMLWriter::~CXMLWriter()
{
    if (File)
        File->drop();
}

void CXMLWriter::writeXMLHeader()
{
    if (!File)
        return;
    const wchar_t mark = 0xFEFF;
    // The mark is a single character with no terminator, so its length must be given.
    writeRaw(&mark, 1);
    writeRaw(L"<?xml version=\"1.0\"?>");
    writeLineBreak();
    TextWrittenLast = false;
}

void CXMLWriter::writeElement(const wchar_t* name, bool empty, const wchar_t* attr1Name,
                              const wchar_t* attr1Value, const wchar_t* attr2Name,
                              const wchar_t* attr2Value, const wchar_t* attr3Name,
                              const wchar_t* attr3Value, const wchar_t* attr4Name,
                              const wchar_t* attr4Value, const wchar_t* attr5Name,
                              const wchar_t* attr5Value)
{
    if (!File || !name)
        return;
    writeTabs(Tabs);
    writeRaw(L"<");
    writeRaw(name);
    // A pair with a null name or value is skipped, and later pairs are still written.
    writeAttribute(attr1Name, attr1Value);
    writeAttribute(attr2Name, attr2Value);
    writeAttribute(attr3Name, attr3Value);
    writeAttribute(attr4Name, attr4Value);
    writeAttribute(attr5Name, attr5Value);
    if (empty) {
        writeRaw(L" />");
    } else {
        writeRaw(L">");
        ++Tabs;
    }
    TextWrittenLast = false;
}

void CXMLWriter::writeElement(const wchar_t* name, bool empty,
                              const core::array<core::stringw>& names,
                              const core::array<core::stringw>& values)
{
    if (!File || !name)
        return;
    writeTabs(Tabs);
    writeRaw(L"<");
    writeRaw(name);
    // The shorter array sets the count: three names and two values give two attributes.
    for (u32 i = 0; i < names.size() && i < values.size(); ++i)
        writeAttribute(names[i].c_str(), values[i].c_str());
    if (empty) {
        writeRaw(L" />");
    } else {
        writeRaw(L">");
        ++Tabs;
    }
    TextWrittenLast = false;
}

void CXMLWriter::writeComment(const wchar_t* comment)
{
    if (!File || !comment)
        return;
    writeRaw(L"<!--");
    writeText(comment);
    writeRaw(L"-->");
}

void CXMLWriter::writeClosingTag(const wchar_t* name)
{
    if (!File || !name)
        return;
    // Lowering the depth first lines the tag up with its opening one: an element opened at depth 1
    // raises it to 2, and closing returns to 1 and writes one tab. Directly after text no tabs are
    // written, as they would become part of the content.
    --Tabs;
    if (Tabs > 0 && !TextWrittenLast)
        writeTabs(Tabs);
    writeRaw(L"</");
    writeRaw(name);
    writeRaw(L">");
    TextWrittenLast = false;
}

void CXMLWriter::writeText(const wchar_t* text)
{
    if (!File || !text)
        return;
    writeEscaped(text);
    TextWrittenLast = true;
}

void CXMLWriter::writeLineBreak()
{
    if (!File)
        return;
    writeRaw(L"\r");
}

void CXMLWriter::writeRaw(const wchar_t* text)
{
    u32 length = 0;
    while (text[length])
        ++length;
    writeRaw(text, length);
}

void CXMLWriter::writeRaw(const wchar_t* text, u32 length)
{
    // Characters go out as they lie in memory: 32-bit little-endian units.
    if (length)
        File->write(text, length * static_cast<u32>(sizeof(wchar_t)));
}

void CXMLWriter::writeTabs(s32 count)
{
    for (s32 i = 0; i < count; ++i)
        writeRaw(L"\t", 1);
}

void CXMLWriter::writeAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name || !value)
        return;
    writeRaw(L" ");
    writeRaw(name);
    writeRaw(L"=\"");
    writeEscaped(value);
    writeRaw(L"\"");
}

// One pass over the input keeps inserted symbols from being escaped again: a<b becomes a&lt;b.
void CXMLWriter::writeEscaped(const wchar_t* text)
{
    core::stringw escaped;
    for (const wchar_t* c = text; *c; ++c) {
        // The search ends at the table's zero entry, which means the character is copied
        // unchanged.
        const XMLSpecialCharacters* entry = XMLWSChar;
        while (entry->Character && entry->Character != *c)
            ++entry;
        if (entry->Character)
            escaped += entry->Symbol;
        else
            escaped += *c;
    }
    writeRaw(escaped.c_str(), escaped.size());
}

} // namespace io
} // namespace viz
