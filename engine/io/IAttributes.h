#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/io/IAttribute.h"
#include "engine/io/IVizXMLReader.h"
#include "engine/io/IXMLWriter.h"

namespace viz
{
namespace video
{
class ITexture;
} // namespace video

namespace io
{

//! Flags of SAttributeReadWriteOptions.
enum E_ATTRIBUTE_READ_WRITE_FLAGS
{
    //! Writing or reading for an editor.
    EARWF_FOR_EDITOR = 2
};

//! Options handed to every serializeAttributes and deserializeAttributes.
struct SAttributeReadWriteOptions
{
    s32 Flags = 0;
};

//! An ordered list of named, typed values. Values keep the order in which
//! they were added; names need not be unique, and every lookup by name finds
//! the first value of that name (exact, case-sensitive; a null name finds
//! none). The list converts nothing itself: a typed get or set on an existing
//! value goes to that value, which converts into its own type. A set on a
//! missing name appends a value of the operation's type; a set by index
//! never creates one. The final bool of every add has no effect.
class IAttributes : public virtual IReferenceCounted
{
public:
    virtual u32 getAttributeCount() const = 0;
    //! Null for an invalid index; valid while the value stays in the list.
    virtual const c8* getAttributeName(s32 index) const = 0;
    //! EAVT_UNKNOWN when the value is missing.
    virtual E_ATTRIBUTE_VALUE_TYPE getAttributeType(const c8* attributeName) const = 0;
    virtual E_ATTRIBUTE_VALUE_TYPE getAttributeType(s32 index) const = 0;
    //! "unknown" when the value is missing.
    virtual const wchar_t* getAttributeTypeString(const c8* attributeName) const = 0;
    virtual const wchar_t* getAttributeTypeString(s32 index) const = 0;
    virtual bool existsAttribute(const c8* attributeName) const = 0;
    //! Index of the first value of that name, or -1.
    virtual s32 findAttribute(const c8* attributeName) const = 0;
    virtual void clear() = 0;

    //! Replaces the list's values by those of one XML element (null element
    //! name: "attributes"). With readCurrentElementOnly the reader must be on
    //! that element.
    virtual bool read(IXMLReader* reader, bool readCurrentElementOnly = false,
                      const wchar_t* elementName = nullptr) = 0;
    //! Writes the list as one XML element (null element name: "attributes").
    virtual bool write(IXMLWriter* writer, bool writeXMLHeader = false,
                       const wchar_t* elementName = nullptr) = 0;

    virtual void addInt(const c8* attributeName, s32 value, bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, s32 value) = 0;
    virtual s32 getAttributeAsInt(const c8* attributeName) const = 0;
    virtual s32 getAttributeAsInt(s32 index) const = 0;
    virtual void setAttribute(s32 index, s32 value) = 0;

    virtual void addFloat(const c8* attributeName, f32 value, bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, f32 value) = 0;
    virtual f32 getAttributeAsFloat(const c8* attributeName) const = 0;
    virtual f32 getAttributeAsFloat(s32 index) const = 0;
    virtual void setAttribute(s32 index, f32 value) = 0;

    virtual void addString(const c8* attributeName, const c8* value, bool flag = false) = 0;
    //! A null value removes the value of that name, if there is one.
    virtual void setAttribute(const c8* attributeName, const c8* value) = 0;
    virtual core::stringc getAttributeAsString(const c8* attributeName) const = 0;
    //! Copies the text and its terminator into target, which must have room
    //! for all of it; prefer the bounded form below.
    virtual void getAttributeAsString(const c8* attributeName, c8* target) const = 0;
    virtual core::stringc getAttributeAsString(s32 index) const = 0;
    virtual void setAttribute(s32 index, const c8* value) = 0;

    virtual void addString(const c8* attributeName, const wchar_t* value, bool flag = false) = 0;
    //! A null value removes the value of that name, if there is one.
    virtual void setAttribute(const c8* attributeName, const wchar_t* value) = 0;
    virtual core::stringw getAttributeAsStringW(const c8* attributeName) const = 0;
    //! As the narrow form: target must have room for the whole text.
    virtual void getAttributeAsStringW(const c8* attributeName, wchar_t* target) const = 0;
    virtual core::stringw getAttributeAsStringW(s32 index) const = 0;
    virtual void setAttribute(s32 index, const wchar_t* value) = 0;

    virtual void addBinary(const c8* attributeName, const void* data, s32 dataSizeInBytes,
                           bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, const void* data, s32 dataSizeInBytes) = 0;
    //! Writes nothing when the value is missing.
    virtual void getAttributeAsBinaryData(const c8* attributeName, void* outData,
                                          s32 maxSizeInBytes) const = 0;
    virtual void getAttributeAsBinaryData(s32 index, void* outData, s32 maxSizeInBytes) const = 0;
    virtual void setAttribute(s32 index, const void* data, s32 dataSizeInBytes) = 0;

    virtual void addArray(const c8* attributeName, core::array<core::stringw> value,
                          bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, core::array<core::stringw> value) = 0;
    virtual core::array<core::stringw> getAttributeAsArray(const c8* attributeName) const = 0;
    virtual core::array<core::stringw> getAttributeAsArray(s32 index) const = 0;
    virtual void setAttribute(s32 index, core::array<core::stringw> value) = 0;

    virtual void addBool(const c8* attributeName, bool value, bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, bool value) = 0;
    virtual bool getAttributeAsBool(const c8* attributeName) const = 0;
    virtual bool getAttributeAsBool(s32 index) const = 0;
    virtual void setAttribute(s32 index, bool value) = 0;

    //! literals is a list of texts ending with a null entry.
    virtual void addEnum(const c8* attributeName, const c8* enumValue,
                         const c8* const* enumerationLiterals, bool flag = false) = 0;
    //! Adds the enumeration with empty text, then sets it to the literal of
    //! that index.
    virtual void addEnum(const c8* attributeName, s32 enumValue,
                         const c8* const* enumerationLiterals, bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, const c8* enumValue,
                              const c8* const* enumerationLiterals) = 0;
    //! The enumeration text, or null.
    virtual const c8* getAttributeAsEnumeration(const c8* attributeName) const = 0;
    //! Index of the value's text among the literals (exact), or -1.
    virtual s32 getAttributeAsEnumeration(const c8* attributeName,
                                          const c8* const* enumerationLiteralsToUse) const = 0;
    virtual s32 getAttributeAsEnumeration(s32 index,
                                          const c8* const* enumerationLiteralsToUse) const = 0;
    virtual const c8* getAttributeAsEnumeration(s32 index) const = 0;
    //! Replaces outLiterals by an enumeration's literals; leaves it as it is
    //! for a missing value or one of another type.
    virtual void
    getAttributeEnumerationLiteralsOfEnumeration(const c8* attributeName,
                                                 core::array<core::stringc>& outLiterals) const = 0;
    virtual void
    getAttributeEnumerationLiteralsOfEnumeration(s32 index,
                                                 core::array<core::stringc>& outLiterals) const = 0;
    virtual void setAttribute(s32 index, const c8* enumValue,
                              const c8* const* enumerationLiterals) = 0;

    virtual void addColor(const c8* attributeName, video::SColor value, bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, video::SColor color) = 0;
    virtual video::SColor getAttributeAsColor(const c8* attributeName) const = 0;
    virtual video::SColor getAttributeAsColor(s32 index) const = 0;
    virtual void setAttribute(s32 index, video::SColor color) = 0;

    virtual void addColorf(const c8* attributeName, video::SColorf value, bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, video::SColorf color) = 0;
    virtual video::SColorf getAttributeAsColorf(const c8* attributeName) const = 0;
    virtual video::SColorf getAttributeAsColorf(s32 index) const = 0;
    virtual void setAttribute(s32 index, video::SColorf color) = 0;

    virtual void addVector3d(const c8* attributeName, core::vector3df value, bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, core::vector3df v) = 0;
    virtual core::vector3df getAttributeAsVector3d(const c8* attributeName) const = 0;
    virtual core::vector3df getAttributeAsVector3d(s32 index) const = 0;
    virtual void setAttribute(s32 index, core::vector3df v) = 0;

    virtual void addPosition2d(const c8* attributeName, core::position2di value,
                               bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, core::position2di v) = 0;
    virtual core::position2di getAttributeAsPosition2d(const c8* attributeName) const = 0;
    virtual core::position2di getAttributeAsPosition2d(s32 index) const = 0;
    virtual void setAttribute(s32 index, core::position2di v) = 0;

    virtual void addRect(const c8* attributeName, core::rect<s32> value, bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, core::rect<s32> v) = 0;
    virtual core::rect<s32> getAttributeAsRect(const c8* attributeName) const = 0;
    virtual core::rect<s32> getAttributeAsRect(s32 index) const = 0;
    virtual void setAttribute(s32 index, core::rect<s32> v) = 0;

    virtual void addMatrix(const c8* attributeName, const core::CMatrix4<f32>& v,
                           bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, const core::CMatrix4<f32>& v) = 0;
    virtual core::CMatrix4<f32> getAttributeAsMatrix(const c8* attributeName) const = 0;
    virtual core::CMatrix4<f32> getAttributeAsMatrix(s32 index) const = 0;
    virtual void setAttribute(s32 index, const core::CMatrix4<f32>& v) = 0;

    virtual void addQuaternion(const c8* attributeName, core::quaternion v, bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, core::quaternion v) = 0;
    virtual core::quaternion getAttributeAsQuaternion(const c8* attributeName) const = 0;
    virtual core::quaternion getAttributeAsQuaternion(s32 index) const = 0;
    virtual void setAttribute(s32 index, core::quaternion v) = 0;

    virtual void addBox3d(const c8* attributeName, core::aabbox3df v, bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, core::aabbox3df v) = 0;
    virtual core::aabbox3df getAttributeAsBox3d(const c8* attributeName) const = 0;
    virtual core::aabbox3df getAttributeAsBox3d(s32 index) const = 0;
    virtual void setAttribute(s32 index, core::aabbox3df v) = 0;

    virtual void addPlane3d(const c8* attributeName, core::plane3df v, bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, core::plane3df v) = 0;
    virtual core::plane3df getAttributeAsPlane3d(const c8* attributeName) const = 0;
    virtual core::plane3df getAttributeAsPlane3d(s32 index) const = 0;
    virtual void setAttribute(s32 index, core::plane3df v) = 0;

    virtual void addTriangle3d(const c8* attributeName, core::triangle3df v, bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, core::triangle3df v) = 0;
    virtual core::triangle3df getAttributeAsTriangle3d(const c8* attributeName) const = 0;
    virtual core::triangle3df getAttributeAsTriangle3d(s32 index) const = 0;
    virtual void setAttribute(s32 index, core::triangle3df v) = 0;

    virtual void addLine2d(const c8* attributeName, core::line2df v, bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, core::line2df v) = 0;
    virtual core::line2df getAttributeAsLine2d(const c8* attributeName) const = 0;
    virtual core::line2df getAttributeAsLine2d(s32 index) const = 0;
    virtual void setAttribute(s32 index, core::line2df v) = 0;

    virtual void addLine3d(const c8* attributeName, core::line3df v, bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, core::line3df v) = 0;
    virtual core::line3df getAttributeAsLine3d(const c8* attributeName) const = 0;
    virtual core::line3df getAttributeAsLine3d(s32 index) const = 0;
    virtual void setAttribute(s32 index, core::line3df v) = 0;

    virtual void addTexture(const c8* attributeName, video::ITexture* texture,
                            bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, video::ITexture* texture) = 0;
    virtual video::ITexture* getAttributeAsTexture(const c8* attributeName) const = 0;
    virtual video::ITexture* getAttributeAsTexture(s32 index) const = 0;
    virtual void setAttribute(s32 index, video::ITexture* texture) = 0;

    virtual void addUserPointer(const c8* attributeName, void* userPointer, bool flag = false) = 0;
    virtual void setAttribute(const c8* attributeName, void* userPointer) = 0;
    virtual void* getAttributeAsUserPointer(const c8* attributeName) const = 0;
    virtual void* getAttributeAsUserPointer(s32 index) const = 0;
    virtual void setAttribute(s32 index, void* userPointer) = 0;

    //! Copies at most targetSize - 1 characters of the text and a terminator
    //! into target (nothing when targetSize is 0); for a missing value, only
    //! the terminator.
    virtual void getAttributeAsString(const c8* attributeName, c8* target,
                                      u32 targetSize) const = 0;
    virtual void getAttributeAsStringW(const c8* attributeName, wchar_t* target,
                                       u32 targetSize) const = 0;

    virtual ~IAttributes() {}
};

} // namespace io
} // namespace viz
