/*
 * Declares a list of named values of mixed types that can be read from and written to XML. Each
 * kind of value has an add method plus setters and getters by name and by position. The values sit
 * in one array as base-class pointers, so different kinds share a list and typed access goes
 * through the common base. The private helpers look up, append and remove entries, and give the
 * typed methods shared templates for setting by name and reading by position.
 */
#pragma once

#include <type_traits>

#include "engine/core/vizArray.h"
#include "engine/io/IAttributes.h"

namespace viz
{
namespace video
{
// A forward declaration is enough because this header only stores and passes a pointer. Code that
// calls through the pointer needs the full definition.
class IVideoDriver;
} // namespace video

namespace io
{

//! The attribute list. Holds one reference to each value and one to the
//! driver, which it only hands to the texture values it creates.
class CAttributes : public IAttributes
{
public:
    //! The driver may be null.
    explicit CAttributes(video::IVideoDriver* driver = nullptr);
    // Destroying an array of raw pointers gives back none of the references held through them, so
    // the references to the values and the driver need explicit release when the list ends.
    ~CAttributes() override;

    // The defaults repeat those of IAttributes.
    u32 getAttributeCount() const override;
    // Positions are s32 here while getAttributeCount returns u32, so convert the count in a loop
    // to avoid comparing signed with unsigned.
    const c8* getAttributeName(s32 index) const override;
    // Lookups come in pairs, by name and by position. A literal 0 picks the position form, since
    // an exact s32 match beats turning 0 into a null pointer.
    E_ATTRIBUTE_VALUE_TYPE getAttributeType(const c8* attributeName) const override;
    E_ATTRIBUTE_VALUE_TYPE getAttributeType(s32 index) const override;
    const wchar_t* getAttributeTypeString(const c8* attributeName) const override;
    const wchar_t* getAttributeTypeString(s32 index) const override;
    bool existsAttribute(const c8* attributeName) const override;
    // The result has the same signed type the indexed overloads take, so a found position can be
    // passed straight on to them.
    s32 findAttribute(const c8* attributeName) const override;
    void clear() override;
    // Default arguments come from the static type of the caller's pointer, not from the override
    // that runs. If the values here differed from the base, the same call would act differently
    // through IAttributes and through CAttributes.
    bool read(IXMLReader* reader, bool readCurrentElementOnly = false,
              const wchar_t* elementName = nullptr) override;
    // Not const, unlike the getters, so a caller that holds a const list cannot write it out.
    bool write(IXMLWriter* writer, bool writeXMLHeader = false,
               const wchar_t* elementName = nullptr) override;
    void addInt(const c8* attributeName, s32 value, bool flag = false) override;
    // The type of the value argument picks the setAttribute overload. A double such as 0.5
    // converts equally well to s32, f32 and bool, so the call is ambiguous and does not compile;
    // write 0.5f.
    void setAttribute(const c8* attributeName, s32 value) override;
    s32 getAttributeAsInt(const c8* attributeName) const override;
    s32 getAttributeAsInt(s32 index) const override;
    // A position carries no name to add a new value under, so falling back to an add is possible
    // only in the named setters.
    void setAttribute(s32 index, s32 value) override;
    void addFloat(const c8* attributeName, f32 value, bool flag = false) override;
    void setAttribute(const c8* attributeName, f32 value) override;
    f32 getAttributeAsFloat(const c8* attributeName) const override;
    // The indexed getters have the shape valueAt serves: a pointer to a getter plus a result for a
    // missing value. There, std::decay_t keeps missing out of template deduction, so T comes from
    // the getter alone. With an f32 getter a plain 0 then converts to 0.f instead of clashing as
    // s32.
    f32 getAttributeAsFloat(s32 index) const override;
    void setAttribute(s32 index, f32 value) override;
    void addString(const c8* attributeName, const c8* value, bool flag = false) override;
    // A bare nullptr fits the c8, wchar_t, texture and user pointer overloads equally and does not
    // compile. Pass a null of the pointer type that is meant.
    void setAttribute(const c8* attributeName, const c8* value) override;
    core::stringc getAttributeAsString(const c8* attributeName) const override;
    void getAttributeAsString(const c8* attributeName, c8* target) const override;
    core::stringc getAttributeAsString(s32 index) const override;
    void setAttribute(s32 index, const c8* value) override;
    // The prefix of a literal chooses between the two addString forms: L"a" comes here, "a" goes
    // to the c8 form.
    void addString(const c8* attributeName, const wchar_t* value, bool flag = false) override;
    void setAttribute(const c8* attributeName, const wchar_t* value) override;
    core::stringw getAttributeAsStringW(const c8* attributeName) const override;
    void getAttributeAsStringW(const c8* attributeName, wchar_t* target) const override;
    core::stringw getAttributeAsStringW(s32 index) const override;
    void setAttribute(s32 index, const wchar_t* value) override;
    // The data is untyped, so its length must come with it, counted in bytes: four s32 values need
    // 16, not 4.
    void addBinary(const c8* attributeName, const void* data, s32 dataSizeInBytes,
                   bool flag = false) override;
    // The third argument separates this from the enumeration setter: an s32 size selects binary
    // data, a list of literals selects the enumeration.
    void setAttribute(const c8* attributeName, const void* data, s32 dataSizeInBytes) override;
    // No byte count is returned, so the caller must know by other means how much of outData holds
    // data. maxSizeInBytes is the room in outData, not the stored length.
    void getAttributeAsBinaryData(const c8* attributeName, void* outData,
                                  s32 maxSizeInBytes) const override;
    void getAttributeAsBinaryData(s32 index, void* outData, s32 maxSizeInBytes) const override;
    void setAttribute(s32 index, const void* data, s32 dataSizeInBytes) override;
    // The array parameter must match the base declaration exactly. Changing it to a const
    // reference only here would stop it overriding, and the override keyword would reject it.
    void addArray(const c8* attributeName, core::array<core::stringw> value,
                  bool flag = false) override;
    void setAttribute(const c8* attributeName, core::array<core::stringw> value) override;
    core::array<core::stringw> getAttributeAsArray(const c8* attributeName) const override;
    core::array<core::stringw> getAttributeAsArray(s32 index) const override;
    void setAttribute(s32 index, core::array<core::stringw> value) override;
    void addBool(const c8* attributeName, bool value, bool flag = false) override;
    // Passing true comes here, but passing 1 reaches the s32 overload.
    void setAttribute(const c8* attributeName, bool value) override;
    bool getAttributeAsBool(const c8* attributeName) const override;
    bool getAttributeAsBool(s32 index) const override;
    void setAttribute(s32 index, bool value) override;
    // No count travels with the literals, so the end of the list has to be marked in the list
    // itself.
    void addEnum(const c8* attributeName, const c8* enumValue, const c8* const* enumerationLiterals,
                 bool flag = false) override;
    // Takes the choice as a number instead of text. A literal 0 also comes here, because it is
    // already an s32.
    void addEnum(const c8* attributeName, s32 enumValue, const c8* const* enumerationLiterals,
                 bool flag = false) override;
    void setAttribute(const c8* attributeName, const c8* enumValue,
                      const c8* const* enumerationLiterals) override;
    const c8* getAttributeAsEnumeration(const c8* attributeName) const override;
    // Overloads cannot differ by return type alone. The extra list of literals is what selects the
    // numeric result over the text one.
    s32 getAttributeAsEnumeration(const c8* attributeName,
                                  const c8* const* enumerationLiteralsToUse) const override;
    s32 getAttributeAsEnumeration(s32 index,
                                  const c8* const* enumerationLiteralsToUse) const override;
    const c8* getAttributeAsEnumeration(s32 index) const override;
    void getAttributeEnumerationLiteralsOfEnumeration(
        const c8* attributeName, core::array<core::stringc>& outLiterals) const override;
    void getAttributeEnumerationLiteralsOfEnumeration(
        s32 index, core::array<core::stringc>& outLiterals) const override;
    void setAttribute(s32 index, const c8* enumValue,
                      const c8* const* enumerationLiterals) override;
    void addColor(const c8* attributeName, video::SColor value, bool flag = false) override;
    void setAttribute(const c8* attributeName, video::SColor color) override;
    video::SColor getAttributeAsColor(const c8* attributeName) const override;
    video::SColor getAttributeAsColor(s32 index) const override;
    void setAttribute(s32 index, video::SColor color) override;
    void addColorf(const c8* attributeName, video::SColorf value, bool flag = false) override;
    void setAttribute(const c8* attributeName, video::SColorf color) override;
    video::SColorf getAttributeAsColorf(const c8* attributeName) const override;
    video::SColorf getAttributeAsColorf(s32 index) const override;
    void setAttribute(s32 index, video::SColorf color) override;
    void addVector3d(const c8* attributeName, core::vector3df value, bool flag = false) override;
    void setAttribute(const c8* attributeName, core::vector3df v) override;
    core::vector3df getAttributeAsVector3d(const c8* attributeName) const override;
    core::vector3df getAttributeAsVector3d(s32 index) const override;
    void setAttribute(s32 index, core::vector3df v) override;
    void addPosition2d(const c8* attributeName, core::position2di value,
                       bool flag = false) override;
    void setAttribute(const c8* attributeName, core::position2di v) override;
    core::position2di getAttributeAsPosition2d(const c8* attributeName) const override;
    core::position2di getAttributeAsPosition2d(s32 index) const override;
    void setAttribute(s32 index, core::position2di v) override;
    void addRect(const c8* attributeName, core::rect<s32> value, bool flag = false) override;
    void setAttribute(const c8* attributeName, core::rect<s32> v) override;
    core::rect<s32> getAttributeAsRect(const c8* attributeName) const override;
    core::rect<s32> getAttributeAsRect(s32 index) const override;
    void setAttribute(s32 index, core::rect<s32> v) override;
    // Passed by const reference, unlike the vectors, boxes and lines: sixteen f32 elements make at
    // least 64 bytes to copy.
    void addMatrix(const c8* attributeName, const core::CMatrix4<f32>& v,
                   bool flag = false) override;
    void setAttribute(const c8* attributeName, const core::CMatrix4<f32>& v) override;
    core::CMatrix4<f32> getAttributeAsMatrix(const c8* attributeName) const override;
    core::CMatrix4<f32> getAttributeAsMatrix(s32 index) const override;
    void setAttribute(s32 index, const core::CMatrix4<f32>& v) override;
    void addQuaternion(const c8* attributeName, core::quaternion v, bool flag = false) override;
    void setAttribute(const c8* attributeName, core::quaternion v) override;
    core::quaternion getAttributeAsQuaternion(const c8* attributeName) const override;
    core::quaternion getAttributeAsQuaternion(s32 index) const override;
    void setAttribute(s32 index, core::quaternion v) override;
    void addBox3d(const c8* attributeName, core::aabbox3df v, bool flag = false) override;
    void setAttribute(const c8* attributeName, core::aabbox3df v) override;
    core::aabbox3df getAttributeAsBox3d(const c8* attributeName) const override;
    core::aabbox3df getAttributeAsBox3d(s32 index) const override;
    void setAttribute(s32 index, core::aabbox3df v) override;
    void addPlane3d(const c8* attributeName, core::plane3df v, bool flag = false) override;
    void setAttribute(const c8* attributeName, core::plane3df v) override;
    core::plane3df getAttributeAsPlane3d(const c8* attributeName) const override;
    core::plane3df getAttributeAsPlane3d(s32 index) const override;
    void setAttribute(s32 index, core::plane3df v) override;
    void addTriangle3d(const c8* attributeName, core::triangle3df v, bool flag = false) override;
    void setAttribute(const c8* attributeName, core::triangle3df v) override;
    core::triangle3df getAttributeAsTriangle3d(const c8* attributeName) const override;
    core::triangle3df getAttributeAsTriangle3d(s32 index) const override;
    void setAttribute(s32 index, core::triangle3df v) override;
    void addLine2d(const c8* attributeName, core::line2df v, bool flag = false) override;
    void setAttribute(const c8* attributeName, core::line2df v) override;
    core::line2df getAttributeAsLine2d(const c8* attributeName) const override;
    core::line2df getAttributeAsLine2d(s32 index) const override;
    void setAttribute(s32 index, core::line2df v) override;
    void addLine3d(const c8* attributeName, core::line3df v, bool flag = false) override;
    void setAttribute(const c8* attributeName, core::line3df v) override;
    core::line3df getAttributeAsLine3d(const c8* attributeName) const override;
    core::line3df getAttributeAsLine3d(s32 index) const override;
    void setAttribute(s32 index, core::line3df v) override;
    void addTexture(const c8* attributeName, video::ITexture* texture, bool flag = false) override;
    // A pointer to a class derived from ITexture lands here rather than in the void* overload,
    // provided the full class definition is visible at the call.
    void setAttribute(const c8* attributeName, video::ITexture* texture) override;
    video::ITexture* getAttributeAsTexture(const c8* attributeName) const override;
    video::ITexture* getAttributeAsTexture(s32 index) const override;
    void setAttribute(s32 index, video::ITexture* texture) override;
    void addUserPointer(const c8* attributeName, void* userPointer, bool flag = false) override;
    // Takes object pointers that are neither text nor textures. A pointer to const data cannot
    // convert to void* and would match the bool overload instead, so cast it first.
    void setAttribute(const c8* attributeName, void* userPointer) override;
    // The pointer's type is not kept, so the caller must cast the result back to the type it was
    // stored from.
    void* getAttributeAsUserPointer(const c8* attributeName) const override;
    void* getAttributeAsUserPointer(s32 index) const override;
    void setAttribute(s32 index, void* userPointer) override;
    // The third argument says how large target is. Leaving it out selects the two-argument
    // overload.
    void getAttributeAsString(const c8* attributeName, c8* target, u32 targetSize) const override;
    void getAttributeAsStringW(const c8* attributeName, wchar_t* target,
                               u32 targetSize) const override;

    //! Turns the element the reader is on into one value; elements of
    //! unknown type names add nothing.
    void readAttributeFromXML(IXMLReader* reader);

private:
    // Returns a non-const value from a const method: constness covers the array of pointers, not
    // the objects behind them. Const getters and the setters can therefore share this lookup.
    IAttribute* getAttributeP(const c8* attributeName) const;
    IAttribute* getAttributeP(s32 index) const;
    //! Appends a value created by the caller; the list takes its reference.
    void append(IAttribute* attribute);
    // Unsigned, unlike the public positions, so rule out negative values before converting: -1
    // would become 4294967295.
    void removeAt(u32 index);
    //! Sets the named value through the indexed setter, or adds it with add
    //! when the list has no value of that name.
    template <class TValue, class TAdd>
    void setOrAdd(const c8* attributeName, const TValue& value, TAdd add);
    // TChar is deduced from the text, so one body can serve both c8 and wchar_t.
    template <class TChar> void setOrRemoveString(const c8* attributeName, const TChar* value);
    //! The indexed value read through the value type's getter; missing when
    //! the list has no value at index.
    template <class T>
    T valueAt(s32 index, T (IAttribute::*get)() const, const std::decay_t<T>& missing) const;

    core::array<IAttribute*> Attributes;
    // May be null, as the constructor's default shows, so code that receives it must cope without
    // a driver.
    video::IVideoDriver* Driver;
};

} // namespace io
} // namespace viz
