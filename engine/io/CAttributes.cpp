/*
 * Keeps an ordered list of named, typed values and turns it into XML and back. Calls by name look
 * up the index and go on with the indexed form, where -1 stands for a missing entry: getters then
 * give a default, named setters add a new entry. The attribute objects do the conversions between
 * types, so the list only picks which of their methods to call. The list holds one reference to
 * each attribute and one to the driver. Reading first adds an entry of the type named by the
 * element, then hands it the value as text.
 */
#include "engine/io/CAttributes.h"

#include <cstring>
#include <cwchar>

#include "engine/io/CBBoxAttribute.h"
#include "engine/io/CBinaryAttribute.h"
#include "engine/io/CBoolAttribute.h"
#include "engine/io/CColorAttribute.h"
#include "engine/io/CColorfAttribute.h"
#include "engine/io/CEnumAttribute.h"
#include "engine/io/CFloatAttribute.h"
#include "engine/io/CIntAttribute.h"
#include "engine/io/CLine2dAttribute.h"
#include "engine/io/CLine3dAttribute.h"
#include "engine/io/CMatrixAttribute.h"
#include "engine/io/CPlaneAttribute.h"
#include "engine/io/CPosition2DAttribute.h"
#include "engine/io/CQuaternionAttribute.h"
#include "engine/io/CRectAttribute.h"
#include "engine/io/CStringAttribute.h"
#include "engine/io/CStringWArrayAttribute.h"
#include "engine/io/CTextureAttribute.h"
#include "engine/io/CTriangleAttribute.h"
#include "engine/io/CUserPointerAttribute.h"
#include "engine/io/CVector3DAttribute.h"
#include "engine/io/IVizXMLReader.h"
#include "engine/io/IXMLWriter.h"
#include "engine/os.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace io
{

namespace
{

// A string array read from a file holds at most this many strings.
const s32 MaxStringArrayCount = 65536;

// Used by both write and read when no element name is given, so that a list written with the
// default name is also found under it.
const wchar_t* const DefaultElementName = L"attributes";

// A null name equals nothing, not even another null, so a node without a name can neither start
// nor end a list in read.
bool sameName(const wchar_t* a, const wchar_t* b)
{
    return a && b && std::wcscmp(a, b) == 0;
}

//! The whole text with its terminating zero.
template <typename T> void copyWhole(const core::string<T>& text, T* target)
{
    // The target must have room for size() + 1 units, as no size is known here. The text "abc"
    // takes 4 units, which memcpy needs as 4 * sizeof(T) bytes.
    if (target)
        std::memcpy(target, text.c_str(), (text.size() + 1) * sizeof(T));
}

//! As much of the text as fits before a terminating zero in targetSize units.
template <typename T> void copyBounded(const core::string<T>& text, T* target, u32 targetSize)
{
    // Size 0 must leave here, since targetSize - 1 would wrap round to 4294967295 below and there
    // is no room even for the terminating zero.
    if (!target || targetSize == 0)
        return;
    // The size counts units of T, not bytes. With "hello" and a size of 4, n is 3 and the target
    // receives "hel" and the zero.
    const u32 n = text.size() < targetSize - 1 ? text.size() : targetSize - 1;
    for (u32 i = 0; i < n; ++i)
        target[i] = text[i];
    target[n] = 0;
}

} // namespace

// Named forms find the index and take the indexed form, so that each value
// type's default for a missing attribute is written once; the indexed forms
// all read through this.
template <class T>
T CAttributes::valueAt(s32 index, T (IAttribute::*get)() const,
                       const std::decay_t<T>& missing) const
{
    // The decayed type of the default takes no part in deduction, so T comes from the getter
    // alone. That is what lets callers pass nullptr or 0 for a pointer or number type. The getter
    // runs on whatever type is stored under the index.
    const IAttribute* att = getAttributeP(index);
    return att ? (att->*get)() : missing;
}

// Named setters set the found value or add a new one.
template <class TValue, class TAdd>
void CAttributes::setOrAdd(const c8* attributeName, const TValue& value, TAdd add)
{
    // With duplicate names the first entry is the one changed. The add argument has to name a
    // method without overloads, because its type is deduced; addString has two forms, which is one
    // reason strings take setOrRemoveString instead.
    const s32 index = findAttribute(attributeName);
    if (index >= 0)
        setAttribute(index, value);
    else
        (this->*add)(attributeName, value, false);
}

// A null text removes the named value.
template <class TChar>
void CAttributes::setOrRemoveString(const c8* attributeName, const TChar* value)
{
    // Four cases: null with an entry removes it, null without one does nothing, a text with an
    // entry replaces its value in place, and a text without one is appended. Removal moves the
    // later entries down by one, so indices held by a caller are out of date afterwards.
    const s32 index = findAttribute(attributeName);
    if (!value) {
        if (index >= 0)
            removeAt(static_cast<u32>(index));
    } else if (index >= 0) {
        setAttribute(index, value);
    } else {
        addString(attributeName, value, false);
    }
}

// The driver may be null. It is kept for the texture attributes, which receive it when they are
// created, and the reference taken here is given back in the destructor.
CAttributes::CAttributes(video::IVideoDriver* driver) : Driver(driver)
{
    if (Driver)
        Driver->grab();
}

CAttributes::~CAttributes()
{
    // The attributes go before the driver, since texture attributes were created with a pointer to
    // it and may still need it while they are destroyed.
    clear();
    if (Driver)
        Driver->drop();
}

IAttribute* CAttributes::getAttributeP(const c8* attributeName) const
{
    return getAttributeP(findAttribute(attributeName));
}

// The one range check behind the indexed calls. The sign is tested before the cast, because -1
// from findAttribute would become 4294967295 as an unsigned number. The pointer returned is not
// grabbed for the caller; it stays the list's.
IAttribute* CAttributes::getAttributeP(s32 index) const
{
    if (index < 0 || static_cast<u32>(index) >= Attributes.size())
        return nullptr;
    return Attributes[static_cast<u32>(index)];
}

// Takes over the reference that the new object was created with, so there is no grab here and the
// matching drop is in removeAt or clear. A null pointer leaves the list as it was, which is why
// callers that go on to use the last entry compare the count first.
void CAttributes::append(IAttribute* attribute)
{
    if (attribute)
        Attributes.push_back(attribute);
}

// The index must be below the count; it is not checked here. The drop comes first because erase
// discards the list's pointer, and the reference could no longer be given back.
void CAttributes::removeAt(u32 index)
{
    Attributes[index]->drop();
    Attributes.erase(index);
}

u32 CAttributes::getAttributeCount() const
{
    return Attributes.size();
}

// The text belongs to the attribute, so the pointer must not be used after that entry is removed
// or the list is cleared or read anew.
const c8* CAttributes::getAttributeName(s32 index) const
{
    IAttribute* att = getAttributeP(index);
    return att ? att->Name.c_str() : nullptr;
}

E_ATTRIBUTE_VALUE_TYPE CAttributes::getAttributeType(const c8* attributeName) const
{
    return getAttributeType(findAttribute(attributeName));
}

E_ATTRIBUTE_VALUE_TYPE CAttributes::getAttributeType(s32 index) const
{
    IAttribute* att = getAttributeP(index);
    return att ? att->getType() : EAVT_UNKNOWN;
}

const wchar_t* CAttributes::getAttributeTypeString(const c8* attributeName) const
{
    return getAttributeTypeString(findAttribute(attributeName));
}

const wchar_t* CAttributes::getAttributeTypeString(s32 index) const
{
    IAttribute* att = getAttributeP(index);
    return att ? att->getTypeString() : L"unknown";
}

bool CAttributes::existsAttribute(const c8* attributeName) const
{
    return getAttributeP(attributeName) != nullptr;
}

// A linear search that respects letter case and returns the first match. The add methods do not
// look for the name, so adding "size" twice gives two entries: by name the first one is reached,
// and the second one only by its index. A null name matches nothing.
s32 CAttributes::findAttribute(const c8* attributeName) const
{
    if (!attributeName)
        return -1;
    for (u32 i = 0; i < Attributes.size(); ++i)
        if (std::strcmp(Attributes[i]->Name.c_str(), attributeName) == 0)
            return static_cast<s32>(i);
    return -1;
}

// Gives back the reference to each attribute before emptying the array, which holds plain pointers
// and would not drop them itself. Attributes grabbed elsewhere live on.
void CAttributes::clear()
{
    for (u32 i = 0; i < Attributes.size(); ++i)
        Attributes[i]->drop();
    Attributes.clear();
}

// Integers.

void CAttributes::addInt(const c8* attributeName, s32 value, bool)
{
    // No add method acts on its last argument; it is unnamed here and merely passed along by the
    // numeric form of addEnum. The value always goes to the end, even when the name is already in
    // the list.
    append(VIZ_NEW CIntAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, s32 value)
{
    setOrAdd(attributeName, value, &CAttributes::addInt);
}

s32 CAttributes::getAttributeAsInt(const c8* attributeName) const
{
    return getAttributeAsInt(findAttribute(attributeName));
}

s32 CAttributes::getAttributeAsInt(s32 index) const
{
    return valueAt(index, &IAttribute::getInt, 0);
}

// Sets the value in the entry as it stands: its class, name and place in the list do not change.
// An integer set on a string entry therefore goes to that string attribute's setInt. An index
// outside the list does nothing, and the caller is not told.
void CAttributes::setAttribute(s32 index, s32 value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setInt(value);
}

// Floats.

void CAttributes::addFloat(const c8* attributeName, f32 value, bool)
{
    append(VIZ_NEW CFloatAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, f32 value)
{
    // As with the other types that use setOrAdd, the new float attribute is made only when the
    // name is missing; an existing entry of another type keeps its type.
    setOrAdd(attributeName, value, &CAttributes::addFloat);
}

f32 CAttributes::getAttributeAsFloat(const c8* attributeName) const
{
    return getAttributeAsFloat(findAttribute(attributeName));
}

f32 CAttributes::getAttributeAsFloat(s32 index) const
{
    return valueAt(index, &IAttribute::getFloat, 0.f);
}

void CAttributes::setAttribute(s32 index, f32 value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setFloat(value);
}

// Narrow strings.

void CAttributes::addString(const c8* attributeName, const c8* value, bool)
{
    append(VIZ_NEW CStringAttribute(attributeName, value));
}

// A null value removes the entry here, whereas the indexed form below passes null on to the
// attribute and leaves the list's length alone.
void CAttributes::setAttribute(const c8* attributeName, const c8* value)
{
    setOrRemoveString(attributeName, value);
}

core::stringc CAttributes::getAttributeAsString(const c8* attributeName) const
{
    return getAttributeAsString(findAttribute(attributeName));
}

// A missing attribute reads as an empty string, so a target that is not null still gets its
// terminating zero. The caller has to know the length beforehand; the form with a size cuts the
// text instead.
void CAttributes::getAttributeAsString(const c8* attributeName, c8* target) const
{
    copyWhole(getAttributeAsString(attributeName), target);
}

void CAttributes::getAttributeAsString(const c8* attributeName, c8* target, u32 targetSize) const
{
    copyBounded(getAttributeAsString(attributeName), target, targetSize);
}

core::stringc CAttributes::getAttributeAsString(s32 index) const
{
    return valueAt(index, &IAttribute::getString, core::stringc());
}

void CAttributes::setAttribute(s32 index, const c8* value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setString(value);
}

// Wide strings.

void CAttributes::addString(const c8* attributeName, const wchar_t* value, bool)
{
    append(VIZ_NEW CStringAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, const wchar_t* value)
{
    setOrRemoveString(attributeName, value);
}

core::stringw CAttributes::getAttributeAsStringW(const c8* attributeName) const
{
    return getAttributeAsStringW(findAttribute(attributeName));
}

void CAttributes::getAttributeAsStringW(const c8* attributeName, wchar_t* target) const
{
    copyWhole(getAttributeAsStringW(attributeName), target);
}

void CAttributes::getAttributeAsStringW(const c8* attributeName, wchar_t* target,
                                        u32 targetSize) const
{
    // The target size is in wide characters, not in bytes: an array of 16 wchar_t is passed as 16,
    // whatever sizeof gives for it.
    copyBounded(getAttributeAsStringW(attributeName), target, targetSize);
}

core::stringw CAttributes::getAttributeAsStringW(s32 index) const
{
    return valueAt(index, &IAttribute::getStringW, core::stringw());
}

void CAttributes::setAttribute(s32 index, const wchar_t* value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setString(value);
}

// Binary data.

void CAttributes::addBinary(const c8* attributeName, const void* data, s32 dataSizeInBytes, bool)
{
    append(VIZ_NEW CBinaryAttribute(attributeName, data, dataSizeInBytes));
}

void CAttributes::setAttribute(const c8* attributeName, const void* data, s32 dataSizeInBytes)
{
    // Data and size are two arguments, which setOrAdd cannot carry, so its find, set or add steps
    // are written out here. The pointer lookup serves both to test for the entry and to reach it.
    if (IAttribute* att = getAttributeP(attributeName))
        att->setBinary(data, dataSizeInBytes);
    else
        addBinary(attributeName, data, dataSizeInBytes, false);
}

void CAttributes::getAttributeAsBinaryData(const c8* attributeName, void* outData,
                                           s32 maxSizeInBytes) const
{
    getAttributeAsBinaryData(findAttribute(attributeName), outData, maxSizeInBytes);
}

// For a missing attribute nothing is written and nothing is returned to tell so. A caller that
// needs to know the difference should fill the buffer first or ask existsAttribute.
void CAttributes::getAttributeAsBinaryData(s32 index, void* outData, s32 maxSizeInBytes) const
{
    if (IAttribute* att = getAttributeP(index))
        att->getBinary(outData, maxSizeInBytes);
}

void CAttributes::setAttribute(s32 index, const void* data, s32 dataSizeInBytes)
{
    if (IAttribute* att = getAttributeP(index))
        att->setBinary(data, dataSizeInBytes);
}

// String arrays.

void CAttributes::addArray(const c8* attributeName, core::array<core::stringw> value, bool)
{
    append(VIZ_NEW CStringWArrayAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::array<core::stringw> value)
{
    setOrAdd(attributeName, value, &CAttributes::addArray);
}

core::array<core::stringw> CAttributes::getAttributeAsArray(const c8* attributeName) const
{
    return getAttributeAsArray(findAttribute(attributeName));
}

// A missing attribute gives an empty array, the same as a stored array without strings;
// existsAttribute tells the two apart.
core::array<core::stringw> CAttributes::getAttributeAsArray(s32 index) const
{
    return valueAt(index, &IAttribute::getArray, core::array<core::stringw>());
}

void CAttributes::setAttribute(s32 index, core::array<core::stringw> value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setArray(value);
}

// Bools.

void CAttributes::addBool(const c8* attributeName, bool value, bool)
{
    append(VIZ_NEW CBoolAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, bool value)
{
    setOrAdd(attributeName, value, &CAttributes::addBool);
}

bool CAttributes::getAttributeAsBool(const c8* attributeName) const
{
    return getAttributeAsBool(findAttribute(attributeName));
}

// Missing reads as false, which cannot be told from a stored false by the result alone.
bool CAttributes::getAttributeAsBool(s32 index) const
{
    return valueAt(index, &IAttribute::getBool, false);
}

void CAttributes::setAttribute(s32 index, bool value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setBool(value);
}

// Enumerations.

void CAttributes::addEnum(const c8* attributeName, const c8* enumValue,
                          const c8* const* enumerationLiterals, bool)
{
    append(VIZ_NEW CEnumAttribute(attributeName, enumValue, enumerationLiterals));
}

void CAttributes::addEnum(const c8* attributeName, s32 enumValue,
                          const c8* const* enumerationLiterals, bool flag)
{
    // The text form creates the entry with its literals, then the number is given to it through
    // setInt. Since append adds at the end, the new entry is the last one; without the count check
    // a failed creation would change an older entry, or index an empty list.
    const u32 before = Attributes.size();
    addEnum(attributeName, "", enumerationLiterals, flag);
    if (Attributes.size() > before)
        Attributes[Attributes.size() - 1]->setInt(enumValue);
}

void CAttributes::setAttribute(const c8* attributeName, const c8* enumValue,
                               const c8* const* enumerationLiterals)
{
    // An existing entry receives the literal list along with the value, so both can change in one
    // call. The three arguments do not fit setOrAdd.
    if (IAttribute* att = getAttributeP(attributeName))
        att->setEnum(enumValue, enumerationLiterals);
    else
        addEnum(attributeName, enumValue, enumerationLiterals, false);
}

const c8* CAttributes::getAttributeAsEnumeration(const c8* attributeName) const
{
    return getAttributeAsEnumeration(findAttribute(attributeName));
}

namespace
{

// Turns the stored text into its position in the caller's list, which must end with a null pointer
// since nothing else stops the loop. The comparison respects letter case. With the literals
// "none", "custom", "ascend" and "descend", the text "descend" gives 3. No attribute, no list, no
// text and no match all give -1.
s32 literalIndex(const IAttribute* att, const c8* const* literals)
{
    if (!att || !literals)
        return -1;
    const c8* text = att->getEnum();
    if (!text)
        return -1;
    for (s32 i = 0; literals[i]; ++i)
        if (std::strcmp(literals[i], text) == 0)
            return i;
    return -1;
}

// The type test is what makes the static_cast valid, as getLiterals is called on the enumeration
// class. For a missing entry or one of another type the output array keeps its old contents; it is
// not emptied.
void copyLiterals(const IAttribute* att, core::array<core::stringc>& outLiterals)
{
    if (att && att->getType() == EAVT_ENUM)
        outLiterals = static_cast<const CEnumAttribute*>(att)->getLiterals();
}

} // namespace

// Uses the literals given by the caller, not those stored with the attribute. This also works for
// an enumeration read from XML, which is created without a literal list.
s32 CAttributes::getAttributeAsEnumeration(const c8* attributeName,
                                           const c8* const* enumerationLiteralsToUse) const
{
    return getAttributeAsEnumeration(findAttribute(attributeName), enumerationLiteralsToUse);
}

s32 CAttributes::getAttributeAsEnumeration(s32 index,
                                           const c8* const* enumerationLiteralsToUse) const
{
    return literalIndex(getAttributeP(index), enumerationLiteralsToUse);
}

// Gives the text, or null for a missing entry, so the result has to be tested before it is used as
// a string.
const c8* CAttributes::getAttributeAsEnumeration(s32 index) const
{
    return valueAt(index, &IAttribute::getEnum, nullptr);
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(
    const c8* attributeName, core::array<core::stringc>& outLiterals) const
{
    getAttributeEnumerationLiteralsOfEnumeration(findAttribute(attributeName), outLiterals);
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(
    s32 index, core::array<core::stringc>& outLiterals) const
{
    copyLiterals(getAttributeP(index), outLiterals);
}

void CAttributes::setAttribute(s32 index, const c8* enumValue, const c8* const* enumerationLiterals)
{
    if (IAttribute* att = getAttributeP(index))
        att->setEnum(enumValue, enumerationLiterals);
}

namespace
{

// Shared by the default for a missing triangle and the starting value of one being read, both with
// all three corners at the origin.
core::vector3df zero3d()
{
    return core::vector3df(0.f, 0.f, 0.f);
}

} // namespace

// Colours.

void CAttributes::addColor(const c8* attributeName, video::SColor value, bool)
{
    append(VIZ_NEW CColorAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, video::SColor value)
{
    setOrAdd(attributeName, value, &CAttributes::addColor);
}

video::SColor CAttributes::getAttributeAsColor(const c8* attributeName) const
{
    return getAttributeAsColor(findAttribute(attributeName));
}

video::SColor CAttributes::getAttributeAsColor(s32 index) const
{
    // All four channels are 0 for a missing colour, alpha included. The floating-point form below
    // differs: its default has 1 as its last component.
    return valueAt(index, &IAttribute::getColor, video::SColor(0, 0, 0, 0));
}

void CAttributes::setAttribute(s32 index, video::SColor value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setColor(value);
}

// Floating-point colours.

void CAttributes::addColorf(const c8* attributeName, video::SColorf value, bool)
{
    append(VIZ_NEW CColorfAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, video::SColorf value)
{
    setOrAdd(attributeName, value, &CAttributes::addColorf);
}

video::SColorf CAttributes::getAttributeAsColorf(const c8* attributeName) const
{
    return getAttributeAsColorf(findAttribute(attributeName));
}

video::SColorf CAttributes::getAttributeAsColorf(s32 index) const
{
    return valueAt(index, &IAttribute::getColorf, video::SColorf(0.f, 0.f, 0.f, 1.f));
}

void CAttributes::setAttribute(s32 index, video::SColorf value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setColor(value);
}

// Vectors.

void CAttributes::addVector3d(const c8* attributeName, core::vector3df value, bool)
{
    append(VIZ_NEW CVector3DAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::vector3df value)
{
    setOrAdd(attributeName, value, &CAttributes::addVector3d);
}

core::vector3df CAttributes::getAttributeAsVector3d(const c8* attributeName) const
{
    return getAttributeAsVector3d(findAttribute(attributeName));
}

core::vector3df CAttributes::getAttributeAsVector3d(s32 index) const
{
    return valueAt(index, &IAttribute::getVector, core::vector3df(0.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, core::vector3df value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setVector(value);
}

// Positions.

void CAttributes::addPosition2d(const c8* attributeName, core::position2di value, bool)
{
    append(VIZ_NEW CPosition2DAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::position2di value)
{
    setOrAdd(attributeName, value, &CAttributes::addPosition2d);
}

core::position2di CAttributes::getAttributeAsPosition2d(const c8* attributeName) const
{
    return getAttributeAsPosition2d(findAttribute(attributeName));
}

core::position2di CAttributes::getAttributeAsPosition2d(s32 index) const
{
    return valueAt(index, &IAttribute::getPosition, core::position2di(0, 0));
}

void CAttributes::setAttribute(s32 index, core::position2di value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setPosition(value);
}

// Rectangles.

void CAttributes::addRect(const c8* attributeName, core::rect<s32> value, bool)
{
    append(VIZ_NEW CRectAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::rect<s32> value)
{
    setOrAdd(attributeName, value, &CAttributes::addRect);
}

core::rect<s32> CAttributes::getAttributeAsRect(const c8* attributeName) const
{
    return getAttributeAsRect(findAttribute(attributeName));
}

core::rect<s32> CAttributes::getAttributeAsRect(s32 index) const
{
    return valueAt(index, &IAttribute::getRect, core::rect<s32>(0, 0, 0, 0));
}

void CAttributes::setAttribute(s32 index, core::rect<s32> value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setRect(value);
}

// Matrices.

void CAttributes::addMatrix(const c8* attributeName, const core::CMatrix4<f32>& value, bool)
{
    append(VIZ_NEW CMatrixAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, const core::CMatrix4<f32>& value)
{
    setOrAdd(attributeName, value, &CAttributes::addMatrix);
}

core::CMatrix4<f32> CAttributes::getAttributeAsMatrix(const c8* attributeName) const
{
    return getAttributeAsMatrix(findAttribute(attributeName));
}

core::CMatrix4<f32> CAttributes::getAttributeAsMatrix(s32 index) const
{
    // A missing matrix reads as the identity, so applying the result leaves points where they are
    // instead of collapsing them as a zero matrix would.
    return valueAt(index, &IAttribute::getMatrix, core::IdentityMatrix);
}

void CAttributes::setAttribute(s32 index, const core::CMatrix4<f32>& value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setMatrix(value);
}

// Quaternions. A missing one reads as (0, 1, 0, 0), not as the identity.

void CAttributes::addQuaternion(const c8* attributeName, core::quaternion value, bool)
{
    append(VIZ_NEW CQuaternionAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::quaternion value)
{
    setOrAdd(attributeName, value, &CAttributes::addQuaternion);
}

core::quaternion CAttributes::getAttributeAsQuaternion(const c8* attributeName) const
{
    return getAttributeAsQuaternion(findAttribute(attributeName));
}

core::quaternion CAttributes::getAttributeAsQuaternion(s32 index) const
{
    return valueAt(index, &IAttribute::getQuaternion, core::quaternion(0.f, 1.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, core::quaternion value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setQuaternion(value);
}

// Boxes.

void CAttributes::addBox3d(const c8* attributeName, core::aabbox3df value, bool)
{
    append(VIZ_NEW CBBoxAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::aabbox3df value)
{
    setOrAdd(attributeName, value, &CAttributes::addBox3d);
}

core::aabbox3df CAttributes::getAttributeAsBox3d(const c8* attributeName) const
{
    return getAttributeAsBox3d(findAttribute(attributeName));
}

core::aabbox3df CAttributes::getAttributeAsBox3d(s32 index) const
{
    // A missing box has both corners at the origin, while a box being read starts out from -1 to 1
    // on each axis.
    return valueAt(index, &IAttribute::getBBox, core::aabbox3df(0.f, 0.f, 0.f, 0.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, core::aabbox3df value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setBBox(value);
}

// Planes.

void CAttributes::addPlane3d(const c8* attributeName, core::plane3df value, bool)
{
    append(VIZ_NEW CPlaneAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::plane3df value)
{
    setOrAdd(attributeName, value, &CAttributes::addPlane3d);
}

core::plane3df CAttributes::getAttributeAsPlane3d(const c8* attributeName) const
{
    return getAttributeAsPlane3d(findAttribute(attributeName));
}

core::plane3df CAttributes::getAttributeAsPlane3d(s32 index) const
{
    // The default has a unit vector along y and not a zero vector, which could not serve as the
    // normal of a plane.
    return valueAt(index, &IAttribute::getPlane,
                   core::plane3df(core::vector3df(0.f, 1.f, 0.f), -0.f));
}

void CAttributes::setAttribute(s32 index, core::plane3df value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setPlane(value);
}

// Triangles.

void CAttributes::addTriangle3d(const c8* attributeName, core::triangle3df value, bool)
{
    append(VIZ_NEW CTriangleAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::triangle3df value)
{
    setOrAdd(attributeName, value, &CAttributes::addTriangle3d);
}

core::triangle3df CAttributes::getAttributeAsTriangle3d(const c8* attributeName) const
{
    return getAttributeAsTriangle3d(findAttribute(attributeName));
}

core::triangle3df CAttributes::getAttributeAsTriangle3d(s32 index) const
{
    return valueAt(index, &IAttribute::getTriangle,
                   core::triangle3df(zero3d(), zero3d(), zero3d()));
}

void CAttributes::setAttribute(s32 index, core::triangle3df value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setTriangle(value);
}

// 2-D lines.

void CAttributes::addLine2d(const c8* attributeName, core::line2df value, bool)
{
    append(VIZ_NEW CLine2dAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::line2df value)
{
    setOrAdd(attributeName, value, &CAttributes::addLine2d);
}

core::line2df CAttributes::getAttributeAsLine2d(const c8* attributeName) const
{
    return getAttributeAsLine2d(findAttribute(attributeName));
}

core::line2df CAttributes::getAttributeAsLine2d(s32 index) const
{
    return valueAt(index, &IAttribute::getLine2d, core::line2df(0.f, 0.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, core::line2df value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setLine2d(value);
}

// 3-D lines.

void CAttributes::addLine3d(const c8* attributeName, core::line3df value, bool)
{
    append(VIZ_NEW CLine3dAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::line3df value)
{
    setOrAdd(attributeName, value, &CAttributes::addLine3d);
}

core::line3df CAttributes::getAttributeAsLine3d(const c8* attributeName) const
{
    return getAttributeAsLine3d(findAttribute(attributeName));
}

core::line3df CAttributes::getAttributeAsLine3d(s32 index) const
{
    return valueAt(index, &IAttribute::getLine3d, core::line3df(0.f, 0.f, 0.f, 0.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, core::line3df value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setLine3d(value);
}

// Textures.

void CAttributes::addTexture(const c8* attributeName, video::ITexture* value, bool)
{
    // The attribute is given the list's driver, which is null when the list was created without
    // one.
    append(VIZ_NEW CTextureAttribute(attributeName, value, Driver));
}

void CAttributes::setAttribute(const c8* attributeName, video::ITexture* value)
{
    // A null texture is stored in the entry or added as a new one. It does not remove the entry,
    // as a null string does.
    setOrAdd(attributeName, value, &CAttributes::addTexture);
}

video::ITexture* CAttributes::getAttributeAsTexture(const c8* attributeName) const
{
    return getAttributeAsTexture(findAttribute(attributeName));
}

video::ITexture* CAttributes::getAttributeAsTexture(s32 index) const
{
    return valueAt(index, &IAttribute::getTexture, nullptr);
}

void CAttributes::setAttribute(s32 index, video::ITexture* value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setTexture(value);
}

// User pointers.

void CAttributes::addUserPointer(const c8* attributeName, void* value, bool)
{
    append(VIZ_NEW CUserPointerAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, void* value)
{
    // The pointer is handed on as it is; the list never reads or frees what it points to. Null is
    // a value like any other here and does not remove the entry.
    setOrAdd(attributeName, value, &CAttributes::addUserPointer);
}

void* CAttributes::getAttributeAsUserPointer(const c8* attributeName) const
{
    return getAttributeAsUserPointer(findAttribute(attributeName));
}

void* CAttributes::getAttributeAsUserPointer(s32 index) const
{
    return valueAt(index, &IAttribute::getUserPointer, nullptr);
}

void CAttributes::setAttribute(s32 index, void* value)
{
    if (IAttribute* att = getAttributeP(index))
        att->setUserPointer(value);
}

// XML form.

bool CAttributes::write(IXMLWriter* writer, bool writeXMLHeader, const wchar_t* elementName)
{
    if (!writer)
        return false;
    // The header belongs at the start of a document, so a list written inside other XML is written
    // without it.
    if (writeXMLHeader)
        writer->writeXMLHeader();
    const wchar_t* listName = elementName ? elementName : DefaultElementName;
    // Opened as an element with content, so it needs the closing tag after the loop. The entries
    // are written as empty elements, which need none.
    writer->writeElement(listName, false);
    writer->writeLineBreak();

    for (u32 i = 0; i < Attributes.size(); ++i) {
        const IAttribute* att = Attributes[i];
        // Widened for the writer; readAttributeFromXML narrows it again.
        const core::stringw name(att->Name);
        // An array does not fit into a single value attribute, so it gets one numbered attribute
        // for each string and a count that tells the reader how many to fetch.
        if (att->getType() == EAVT_STRINGW_ARRAY) {
            const core::array<core::stringw> strings = att->getArray();
            // The two arrays run in parallel: names[i] belongs to values[i], so each push to one
            // needs its push to the other. An array x of the strings "a" and "b" gives name="x"
            // count="2" value0="a" value1="b".
            core::array<core::stringw> names;
            core::array<core::stringw> values;
            names.push_back(core::stringw(L"name"));
            values.push_back(name);
            names.push_back(core::stringw(L"count"));
            values.push_back(core::stringw(strings.size()));
            for (u32 n = 0; n < strings.size(); ++n) {
                core::stringw valueName(L"value");
                valueName += n;
                names.push_back(valueName);
                values.push_back(strings[n]);
            }
            writer->writeElement(att->getTypeString(), true, names, values);
        } else {
            // The element is named after the type and the value is written as text. On reading,
            // the type is chosen by that element name, so getTypeString and the comparisons in
            // readAttributeFromXML have to agree.
            const core::stringw value = att->getStringW();
            writer->writeElement(att->getTypeString(), true, L"name", name.c_str(), L"value",
                                 value.c_str());
        }
        writer->writeLineBreak();
    }

    writer->writeClosingTag(listName);
    writer->writeLineBreak();
    return true;
}

bool CAttributes::read(IXMLReader* reader, bool readCurrentElementOnly, const wchar_t* elementName)
{
    if (!reader)
        return false;
    // The old values go before the name check, so the list is empty even when a wrong element name
    // makes this return false. Only a null reader leaves it untouched.
    clear();
    const wchar_t* listName = elementName ? elementName : DefaultElementName;
    // Here the reader must already stand on the list's own element. Otherwise reading simply
    // starts at the next node, and the list's opening element is passed over because its default
    // name matches no type.
    if (readCurrentElementOnly && !sameName(reader->getNodeName(), listName))
        return false;

    // The walk is flat and does not track depth: an element nested in an unknown one is still read
    // as an entry, and closing tags with other names are ignored. On the list's closing tag it
    // returns with the reader still there, so the caller's next read continues behind the list.
    // The end of the input also counts as success.
    while (reader->read()) {
        switch (reader->getNodeType()) {
        case EXN_ELEMENT:
            readAttributeFromXML(reader);
            break;
        case EXN_ELEMENT_END:
            if (sameName(reader->getNodeName(), listName))
                return true;
            break;
        default:
            break;
        }
    }
    return true;
}

void CAttributes::readAttributeFromXML(IXMLReader* reader)
{
    const wchar_t* nodeName = reader->getNodeName();
    // The comparisons below respect letter case, and a node without a name becomes an empty type.
    const core::stringw type(nodeName ? nodeName : L"");
    // Names are narrowed to the low 8 bits of each character.
    const core::stringc name(reader->getAttributeValue(L"name"));
    // Points into name, which therefore has to outlive the add calls below.
    const c8* n = name.c_str();
    // Compared after the chain to find out whether an entry was really added.
    const u32 countBefore = Attributes.size();

    if (type == L"stringwarray") {
        s32 count = reader->getAttributeValueAsInt(L"count");
        // The count comes from the file and sets both the memory reserved and the number of turns
        // of the loop, so it is bounded before either. A count of 70000 becomes 65536, and value0
        // to value65535 are read.
        if (count > MaxStringArrayCount) {
            // The message spells out the limit, so it has to change together with
            // MaxStringArrayCount.
            os::Printer::log("String array too long, reading only its first 65536 strings", n,
                             ELL_WARNING);
            count = MaxStringArrayCount;
        }
        core::array<core::stringw> strings;
        if (count > 0)
            strings.reallocate(static_cast<u32>(count));
        // A count of 0 or less skips the loop and still adds an empty array. The names are built
        // just as in write, starting with value0.
        for (s32 i = 0; i < count; ++i) {
            core::stringw valueName(L"value");
            valueName += i;
            const wchar_t* value = reader->getAttributeValue(valueName.c_str());
            // A missing number becomes an empty string, so that the strings after it keep their
            // index.
            strings.push_back(core::stringw(value ? value : L""));
        }
        addArray(n, strings, false);
        // Leaves before the common ending, which would look for a single value attribute and call
        // setString on the array.
        return;
    }

    // Each branch only creates an entry of the right class; its value follows below. The starting
    // values need not match the defaults for missing attributes: a quaternion starts as (0, 0, 0,
    // 1) but a missing one reads as (0, 1, 0, 0). There is no branch for binary data or user
    // pointers, so read creates no such entries, and an unknown element name adds nothing.
    if (type == L"enum")
        addEnum(n, static_cast<const c8*>(nullptr), nullptr, false);
    else if (type == L"color")
        addColor(n, video::SColor(0, 0, 0, 0), false);
    else if (type == L"colorf")
        addColorf(n, video::SColorf(0.f, 0.f, 0.f, 1.f), false);
    else if (type == L"float")
        addFloat(n, 0.f, false);
    else if (type == L"int")
        addInt(n, 0, false);
    else if (type == L"bool")
        addBool(n, false, false);
    else if (type == L"string")
        addString(n, "", false);
    else if (type == L"texture")
        addTexture(n, nullptr, false);
    else if (type == L"vector3d")
        addVector3d(n, core::vector3df(0.f, 0.f, 0.f), false);
    else if (type == L"position")
        addPosition2d(n, core::position2di(0, 0), false);
    else if (type == L"rect")
        addRect(n, core::rect<s32>(0, 0, 0, 0), false);
    else if (type == L"matrix")
        addMatrix(n, core::IdentityMatrix, false);
    else if (type == L"quaternion")
        addQuaternion(n, core::quaternion(0.f, 0.f, 0.f, 1.f), false);
    else if (type == L"box3d")
        addBox3d(n, core::aabbox3df(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f), false);
    else if (type == L"plane")
        addPlane3d(n, core::plane3df(core::vector3df(0.f, 1.f, 0.f), -0.f), false);
    else if (type == L"triangle")
        addTriangle3d(n, core::triangle3df(zero3d(), zero3d(), zero3d()), false);
    else if (type == L"line2d")
        addLine2d(n, core::line2df(0.f, 0.f, 1.f, 1.f), false);
    else if (type == L"line3d")
        addLine3d(n, core::line3df(0.f, 0.f, 0.f, 1.f, 1.f, 1.f), false);
    else
        return;

    // Without this test a failed creation would overwrite the value of the entry before it, or
    // index an empty list.
    if (Attributes.size() > countBefore) {
        const wchar_t* value = reader->getAttributeValue(L"value");
        // The attribute parses the text itself, according to its class. An element without a value
        // attribute passes an empty text instead of null.
        Attributes[Attributes.size() - 1]->setString(value ? value : L"");
    }
}

} // namespace io
} // namespace viz
