#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"

namespace viz
{
namespace io
{

//! A streaming XML writer: each call writes its piece at once, in 32-bit
//! little-endian characters. Callers place their own line breaks.
class IXMLWriter : public virtual IReferenceCounted
{
public:
    virtual ~IXMLWriter() {}

    //! The byte-order mark, the XML declaration and a line break.
    virtual void writeXMLHeader() = 0;

    //! Writes the tag at the current depth; an opening (not empty) tag goes
    //! one deeper. Pairs with a null name or value are left out.
    virtual void
    writeElement(const wchar_t* name, bool empty = false, const wchar_t* attr1Name = nullptr,
                 const wchar_t* attr1Value = nullptr, const wchar_t* attr2Name = nullptr,
                 const wchar_t* attr2Value = nullptr, const wchar_t* attr3Name = nullptr,
                 const wchar_t* attr3Value = nullptr, const wchar_t* attr4Name = nullptr,
                 const wchar_t* attr4Value = nullptr, const wchar_t* attr5Name = nullptr,
                 const wchar_t* attr5Value = nullptr) = 0;

    //! As above, with the pairs taken index by index while both arrays last.
    virtual void writeElement(const wchar_t* name, bool empty,
                              const core::array<core::stringw>& names,
                              const core::array<core::stringw>& values) = 0;

    virtual void writeComment(const wchar_t* comment) = 0;

    //! Lines up with its opening tag, unless it follows text directly.
    virtual void writeClosingTag(const wchar_t* name) = 0;

    //! Writes the text with '&', '<', '>' and '"' escaped.
    virtual void writeText(const wchar_t* text) = 0;

    //! One carriage return.
    virtual void writeLineBreak() = 0;
};

} // namespace io
} // namespace viz
