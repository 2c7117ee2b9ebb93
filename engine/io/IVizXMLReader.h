#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace io
{

class IReadFile;

//! The kind of node a reader stands on.
enum EXML_NODE
{
    //! Before the first read.
    EXN_NONE = 0,
    //! An opening tag, or the whole of an empty element.
    EXN_ELEMENT,
    //! A closing tag, or the second report of an empty element.
    EXN_ELEMENT_END,
    EXN_TEXT,
    //! Any '<!' construct that is not CDATA, a document type included.
    EXN_COMMENT,
    EXN_CDATA,
    //! Any '<?' construct, the XML declaration included.
    EXN_UNKNOWN
};

//! Text formats of a file and of a reader.
enum ETEXT_FORMAT
{
    //! 8-bit text without a byte-order mark.
    ETF_ASCII = 0,
    ETF_UTF8,
    ETF_UTF16_BE,
    ETF_UTF16_LE,
    ETF_UTF32_BE,
    ETF_UTF32_LE
};

//! A forward-only pull parser: each read moves to the next node. Every text
//! it returns points into the reader and lives until the next read.
template <class char_type, class super_class> class IVizXMLReader : public super_class
{
public:
    virtual ~IVizXMLReader() {}

    //! Moves to the next node; false at the end of the text.
    virtual bool read() = 0;
    virtual EXML_NODE getNodeType() const = 0;
    virtual s32 getAttributeCount() const = 0;
    //! Null when idx is not below the count (negative included).
    virtual const char_type* getAttributeName(s32 idx) const = 0;
    virtual const char_type* getAttributeValue(s32 idx) const = 0;
    //! The first attribute of exactly that name, or null.
    virtual const char_type* getAttributeValue(const char_type* name) const = 0;
    //! As getAttributeValue, but the empty text instead of null.
    virtual const char_type* getAttributeValueSafe(const char_type* name) const = 0;
    //! The float value truncated toward zero.
    virtual s32 getAttributeValueAsInt(const char_type* name) const = 0;
    virtual s32 getAttributeValueAsInt(s32 idx) const = 0;
    //! The value read as a decimal number; 0 when the attribute is absent.
    virtual f32 getAttributeValueAsFloat(const char_type* name) const = 0;
    virtual f32 getAttributeValueAsFloat(s32 idx) const = 0;
    //! An element's name, or the content of a text, comment or CDATA node.
    virtual const char_type* getNodeName() const = 0;
    virtual const char_type* getNodeData() const = 0;
    virtual bool isEmptyElement() const = 0;
    virtual ETEXT_FORMAT getSourceFormat() const = 0;
    virtual ETEXT_FORMAT getParserFormat() const = 0;
};

//! The wide reader (32-bit characters).
typedef IVizXMLReader<wchar_t, IReferenceCounted> IXMLReader;
//! The narrow reader (8-bit characters; multi-byte sequences are not decoded).
typedef IVizXMLReader<c8, IReferenceCounted> IXMLReaderUTF8;

//! Reads the whole file and releases it before returning. Null for a null
//! file; an unreadable file gives a reader that reports no nodes.
IXMLReader* createIXMLReader(IReadFile* file);
IXMLReaderUTF8* createIXMLReaderUTF8(IReadFile* file);

} // namespace io
} // namespace viz
