#pragma once

#include "engine/io/IXMLWriter.h"

namespace viz
{
namespace io
{

class IWriteFile;

//! Writes XML into a file as UTF-32 little-endian text, keeping only the
//! indentation depth. Over a null file every call does nothing.
class CXMLWriter : public IXMLWriter
{
public:
    explicit CXMLWriter(IWriteFile* file);
    ~CXMLWriter() override;

    CXMLWriter(const CXMLWriter&) = delete;
    CXMLWriter& operator=(const CXMLWriter&) = delete;

    void writeXMLHeader() override;
    void writeElement(const wchar_t* name, bool empty = false, const wchar_t* attr1Name = nullptr,
                      const wchar_t* attr1Value = nullptr, const wchar_t* attr2Name = nullptr,
                      const wchar_t* attr2Value = nullptr, const wchar_t* attr3Name = nullptr,
                      const wchar_t* attr3Value = nullptr, const wchar_t* attr4Name = nullptr,
                      const wchar_t* attr4Value = nullptr, const wchar_t* attr5Name = nullptr,
                      const wchar_t* attr5Value = nullptr) override;
    void writeElement(const wchar_t* name, bool empty, const core::array<core::stringw>& names,
                      const core::array<core::stringw>& values) override;
    void writeComment(const wchar_t* comment) override;
    void writeClosingTag(const wchar_t* name) override;
    void writeText(const wchar_t* text) override;
    void writeLineBreak() override;

private:
    void writeRaw(const wchar_t* text);
    void writeRaw(const wchar_t* text, u32 length);
    void writeTabs(s32 count);
    void writeAttribute(const wchar_t* name, const wchar_t* value);
    //! Writes the text with the escape table applied.
    void writeEscaped(const wchar_t* text);

    IWriteFile* File;
    s32 Tabs;
    bool TextWrittenLast;
};

} // namespace io
} // namespace viz
