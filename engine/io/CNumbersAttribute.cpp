/*
 * Stores a named list of numbers in one of two arrays, chosen by IsFloat, and converts it to and
 * from the engine's value types. Typed setters lay their parts out in a small local array and pass
 * it to setComponents; typed getters mostly fetch such an array with getComponents and build the
 * result from it. Both end in the per-value functions, which convert when the list's kind differs
 * from the type asked for. Colours need more care, because float lists hold shares of 1 and
 * integer lists hold channels scaled to 255.
 */
#include "engine/io/CNumbersAttribute.h"

#include "engine/core/fast_atof.h"
#include "engine/core/vizMath.h"
#include "engine/io/AttributeText.h"

namespace viz
{
namespace io
{

namespace
{

// A colour channel from its share of 255: toward zero into an unsigned 32-bit
// integer, then its low 8 bits.
u32 channelFromShare(f32 share)
{
    // A share of 0.5 gives 127.5 and so 127. Shares above 1 wrap rather than clamp: 2.0 gives 510,
    // whose low 8 bits are 254.
    return core::f32_to_u32(share * 255.f) & 0xFF;
}

} // namespace

CNumbersAttribute::CNumbersAttribute(const c8* name, const f32* values, u32 count)
    : IAttribute(name), Count(count), IsFloat(true)
{
    // Only the array of the list's own kind is filled; the other stays empty, so IsFloat must be
    // tested before either is indexed. The caller's values must hold at least count elements, and
    // they are copied.
    ValueF.reallocate(count);
    for (u32 i = 0; i < count; ++i)
        ValueF.push_back(values[i]);
}

CNumbersAttribute::CNumbersAttribute(const c8* name, const s32* values, u32 count)
    : IAttribute(name), Count(count), IsFloat(false)
{
    ValueI.reallocate(count);
    for (u32 i = 0; i < count; ++i)
        ValueI.push_back(values[i]);
}

CNumbersAttribute::CNumbersAttribute(const c8* name, u32 count, bool isFloat)
    : IAttribute(name), Count(count), IsFloat(isFloat)
{
    // The setters write by index and never append, so the array needs its full size before a
    // derived constructor calls one of them.
    if (isFloat)
        ValueF.set_used(count);
    else
        ValueI.set_used(count);
}

f32 CNumbersAttribute::valueF(u32 i) const
{
    // Integers of magnitude above 16777216 may be rounded here, as f32 cannot hold each of them
    // exactly.
    return IsFloat ? ValueF[i] : static_cast<f32>(ValueI[i]);
}

s32 CNumbersAttribute::valueI(u32 i) const
{
    return IsFloat ? attributeText::floatToInt(ValueF[i]) : ValueI[i];
}

void CNumbersAttribute::setValue(u32 i, f32 value)
{
    // Storing into an integer list drops the fraction, so 2.9 is kept as 2 and a later valueF
    // returns 2.0.
    if (IsFloat)
        ValueF[i] = value;
    else
        ValueI[i] = attributeText::floatToInt(value);
}

void CNumbersAttribute::setValue(u32 i, s32 value)
{
    if (IsFloat)
        ValueF[i] = static_cast<f32>(value);
    else
        ValueI[i] = value;
}

void CNumbersAttribute::setComponents(const f32* components, u32 count)
{
    // The loop runs over the list's own length, not the caller's. Two components set on a
    // four-value list leave the last two at 0, and four set on a two-value list lose their last
    // two.
    for (u32 i = 0; i < Count; ++i)
        setValue(i, i < count ? components[i] : 0.f);
}

void CNumbersAttribute::setComponents(const s32* components, u32 count)
{
    for (u32 i = 0; i < Count; ++i)
        setValue(i, i < count ? components[i] : 0);
}

void CNumbersAttribute::getComponents(f32* components, u32 count) const
{
    // Here the loop runs over the requested count, so the caller's array is completely filled even
    // from a shorter list. The typed getters rely on this, since their local arrays start
    // uninitialised.
    for (u32 i = 0; i < count; ++i)
        components[i] = i < Count ? valueF(i) : 0.f;
}

void CNumbersAttribute::getComponents(s32* components, u32 count) const
{
    for (u32 i = 0; i < count; ++i)
        components[i] = i < Count ? valueI(i) : 0;
}

s32 CNumbersAttribute::getInt() const
{
    // An empty list reads as 0, because there is no first value to index.
    return Count ? valueI(0) : 0;
}

f32 CNumbersAttribute::getFloat() const
{
    return Count ? valueF(0) : 0.f;
}

bool CNumbersAttribute::getBool() const
{
    // Tests the stored kind directly: going through valueI would truncate 0.5 to 0 and report
    // false.
    for (u32 i = 0; i < Count; ++i)
        if (IsFloat ? ValueF[i] != 0.f : ValueI[i] != 0)
            return true;
    return false;
}

video::SColorf CNumbersAttribute::getColorf() const
{
    f32 c[4];
    // Integers are divided by 255 to become shares, while floats are taken as shares already. An
    // integer list of 255, 0, 51 gives 1, 0, 0.2, and its missing alpha reads as 0, not as opaque.
    for (u32 i = 0; i < 4; ++i)
        c[i] = i >= Count ? 0.f : IsFloat ? ValueF[i] : static_cast<f32>(ValueI[i]) / 255.f;
    return video::SColorf(c[0], c[1], c[2], c[3]);
}

video::SColor CNumbersAttribute::getColor() const
{
    // Both kinds pass through shares first, so one conversion serves both. The list order is red,
    // green, blue, alpha, but this constructor takes alpha first.
    const video::SColorf c = getColorf();
    return video::SColor(channelFromShare(c.a), channelFromShare(c.r), channelFromShare(c.g),
                         channelFromShare(c.b));
}

core::stringc CNumbersAttribute::getString() const
{
    core::stringc text;
    for (u32 i = 0; i < Count; ++i) {
        // The separator goes before each value except the first, so a single value has none and an
        // empty list gives empty text. setString skips the same separator when reading back.
        if (i)
            text += ", ";
        text += IsFloat ? attributeText::fromFloat(ValueF[i]) : attributeText::fromInt(ValueI[i]);
    }
    return text;
}

core::stringw CNumbersAttribute::getStringW() const
{
    return core::stringw(getString());
}

core::vector3df CNumbersAttribute::getVector() const
{
    f32 c[3];
    getComponents(c, 3);
    return core::vector3df(c[0], c[1], c[2]);
}

core::position2di CNumbersAttribute::getPosition() const
{
    s32 c[2];
    getComponents(c, 2);
    return core::position2di(c[0], c[1]);
}

core::rect<s32> CNumbersAttribute::getRect() const
{
    // Missing lower-right coordinates repeat the upper-left ones, so a
    // position reads as the empty rectangle at that point.
    s32 c[4];
    getComponents(c, 4);
    // The values 5, 7 give corners (5, 7) and (5, 7), while 5, 7, 9 give (5, 7) and (9, 7). These
    // tests must follow getComponents, which has put 0 in the missing places.
    if (Count <= 2)
        c[2] = c[0];
    if (Count <= 3)
        c[3] = c[1];
    return core::rect<s32>(c[0], c[1], c[2], c[3]);
}

core::quaternion CNumbersAttribute::getQuaternion() const
{
    f32 c[4];
    getComponents(c, 4);
    return core::quaternion(c[0], c[1], c[2], c[3]);
}

core::CMatrix4<f32> CNumbersAttribute::getMatrix() const
{
    // Starting from identity lets a list shorter than 16 keep the identity's cells for the rest,
    // where getComponents would have supplied zeros. Values past the sixteenth are ignored.
    core::CMatrix4<f32> m(core::IdentityMatrix);
    for (u32 i = 0; i < 16 && i < Count; ++i)
        m[i] = valueF(i);
    return m;
}

core::triangle3df CNumbersAttribute::getTriangle() const
{
    // Three values per corner, in the order setTriangle writes them; corners the list does not
    // reach sit at the origin.
    f32 c[9];
    getComponents(c, 9);
    return core::triangle3df(core::vector3df(c[0], c[1], c[2]), core::vector3df(c[3], c[4], c[5]),
                             core::vector3df(c[6], c[7], c[8]));
}

core::line2df CNumbersAttribute::getLine2d() const
{
    f32 c[4];
    getComponents(c, 4);
    return core::line2df(c[0], c[1], c[2], c[3]);
}

core::line3df CNumbersAttribute::getLine3d() const
{
    f32 c[6];
    getComponents(c, 6);
    return core::line3df(c[0], c[1], c[2], c[3], c[4], c[5]);
}

core::aabbox3df CNumbersAttribute::getBBox() const
{
    // The order must match setBBox, which writes the minimum edge before the maximum edge.
    f32 c[6];
    getComponents(c, 6);
    return core::aabbox3df(c[0], c[1], c[2], c[3], c[4], c[5]);
}

core::plane3df CNumbersAttribute::getPlane() const
{
    f32 c[4];
    getComponents(c, 4);
    return core::plane3df(core::vector3df(c[0], c[1], c[2]), c[3]);
}

void CNumbersAttribute::setInt(s32 value)
{
    // Writes the number to every value, not just to the first one that getInt reads back.
    for (u32 i = 0; i < Count; ++i)
        setValue(i, value);
}

void CNumbersAttribute::setFloat(f32 value)
{
    for (u32 i = 0; i < Count; ++i)
        setValue(i, value);
}

void CNumbersAttribute::setString(const c8* text)
{
    // Clearing first means that each early return below leaves the unread values at 0, including
    // the case of null text.
    for (u32 i = 0; i < Count; ++i)
        setValue(i, 0);
    if (!text)
        return;
    // On a four-value list, "1, 2 -3" stores 1, 2, -3 and leaves the last value 0. Numbers beyond
    // the list's length are not read.
    for (u32 i = 0; i < Count; ++i) {
        // Anything but a digit or a minus separates numbers.
        while (*text && !(*text >= '0' && *text <= '9') && *text != '-')
            ++text;
        if (!*text)
            return;
        f32 number = 0.f;
        // The returned pointer becomes the new read position, so the next pass continues from
        // there. Numbers pass through f32 even for an integer list, which limits large integers to
        // float precision.
        text = core::readDecimal(text, number);
        setValue(i, number);
    }
}

void CNumbersAttribute::setColor(video::SColorf color)
{
    // An integer list receives each share scaled to 255 and truncated, so 0.5 is stored as 127.
    // Nothing is masked or clamped at this point: a share of 2.0 is stored as 510.
    if (IsFloat) {
        const f32 c[4] = {color.r, color.g, color.b, color.a};
        setComponents(c, 4);
    } else {
        const s32 c[4] = {
            attributeText::floatToInt(color.r * 255.f), attributeText::floatToInt(color.g * 255.f),
            attributeText::floatToInt(color.b * 255.f), attributeText::floatToInt(color.a * 255.f)};
        setComponents(c, 4);
    }
}

void CNumbersAttribute::setColor(video::SColor color)
{
    // Channels become shares for a float list, so 51 is stored as 0.2; an integer list takes them
    // unscaled. Either way the order is the one getColorf reads.
    if (IsFloat) {
        const f32 c[4] = {
            static_cast<f32>(color.getRed()) / 255.f, static_cast<f32>(color.getGreen()) / 255.f,
            static_cast<f32>(color.getBlue()) / 255.f, static_cast<f32>(color.getAlpha()) / 255.f};
        setComponents(c, 4);
    } else {
        const s32 c[4] = {static_cast<s32>(color.getRed()), static_cast<s32>(color.getGreen()),
                          static_cast<s32>(color.getBlue()), static_cast<s32>(color.getAlpha())};
        setComponents(c, 4);
    }
}

void CNumbersAttribute::setBool(bool value)
{
    // Every value becomes 1 or 0. The call is virtual, so a derived class that overrides setInt
    // changes this setter too.
    setInt(value ? 1 : 0);
}

void CNumbersAttribute::setVector(core::vector3df value)
{
    const f32 c[3] = {value.X, value.Y, value.Z};
    setComponents(c, 3);
}

void CNumbersAttribute::setPosition(core::position2di value)
{
    const s32 c[2] = {value.X, value.Y};
    setComponents(c, 2);
}

void CNumbersAttribute::setRect(core::rect<s32> value)
{
    const s32 c[4] = {value.UpperLeftCorner.X, value.UpperLeftCorner.Y, value.LowerRightCorner.X,
                      value.LowerRightCorner.Y};
    setComponents(c, 4);
}

void CNumbersAttribute::setQuaternion(core::quaternion value)
{
    // W goes last, matching the order in which getQuaternion passes the values on.
    const f32 c[4] = {value.X, value.Y, value.Z, value.W};
    setComponents(c, 4);
}

void CNumbersAttribute::setMatrix(const core::CMatrix4<f32>& value)
{
    // Cells are copied by the matrix's flat index, the same index getMatrix uses, so a 16-value
    // float list restores them unchanged.
    f32 c[16];
    for (u32 i = 0; i < 16; ++i)
        c[i] = value[i];
    setComponents(c, 16);
}

void CNumbersAttribute::setTriangle(core::triangle3df value)
{
    const f32 c[9] = {value.pointA.X, value.pointA.Y, value.pointA.Z,
                      value.pointB.X, value.pointB.Y, value.pointB.Z,
                      value.pointC.X, value.pointC.Y, value.pointC.Z};
    setComponents(c, 9);
}

void CNumbersAttribute::setVector2d(core::vector2df value)
{
    // The two overloads differ only in the component type; either may be used on either kind of
    // list, as setValue converts.
    const f32 c[2] = {value.X, value.Y};
    setComponents(c, 2);
}

void CNumbersAttribute::setVector2d(core::vector2di value)
{
    const s32 c[2] = {value.X, value.Y};
    setComponents(c, 2);
}

void CNumbersAttribute::setLine2d(core::line2df value)
{
    const f32 c[4] = {value.start.X, value.start.Y, value.end.X, value.end.Y};
    setComponents(c, 4);
}

void CNumbersAttribute::setLine2d(core::line2di value)
{
    const s32 c[4] = {value.start.X, value.start.Y, value.end.X, value.end.Y};
    setComponents(c, 4);
}

void CNumbersAttribute::setLine3d(core::line3df value)
{
    const f32 c[6] = {value.start.X, value.start.Y, value.start.Z,
                      value.end.X,   value.end.Y,   value.end.Z};
    setComponents(c, 6);
}

void CNumbersAttribute::setDimension2d(core::dimension2di value)
{
    const s32 c[2] = {value.Width, value.Height};
    setComponents(c, 2);
}

void CNumbersAttribute::setBBox(core::aabbox3df value)
{
    const f32 c[6] = {value.MinEdge.X, value.MinEdge.Y, value.MinEdge.Z,
                      value.MaxEdge.X, value.MaxEdge.Y, value.MaxEdge.Z};
    setComponents(c, 6);
}

void CNumbersAttribute::setPlane(core::plane3df value)
{
    // The fourth value is the plane's D, and getPlane hands it back after the normal.
    const f32 c[4] = {value.Normal.X, value.Normal.Y, value.Normal.Z, value.D};
    setComponents(c, 4);
}

E_ATTRIBUTE_VALUE_TYPE CNumbersAttribute::getType() const
{
    // Describes the plain list; a derived typed list overrides this and the type string together.
    return IsFloat ? EAVT_FLOAT_LIST : EAVT_INT_LIST;
}

const wchar_t* CNumbersAttribute::getTypeString() const
{
    return IsFloat ? L"floatlist" : L"intlist";
}

core::array<f32> CNumbersAttribute::getFloatArray() const
{
    core::array<f32> values;
    // Room for all values is reserved once, before the appends. The result is a separate array, so
    // changing it leaves the attribute as it was.
    values.reallocate(Count);
    for (u32 i = 0; i < Count; ++i)
        values.push_back(valueF(i));
    return values;
}

core::array<s32> CNumbersAttribute::getIntArray() const
{
    core::array<s32> values;
    values.reallocate(Count);
    for (u32 i = 0; i < Count; ++i)
        values.push_back(valueI(i));
    return values;
}

void CNumbersAttribute::setBoundingBox(core::aabbox3df value)
{
    // Forwards to the virtual setBBox, so an override of that setter is reached by both names.
    setBBox(value);
}

void CNumbersAttribute::setTriangle3d(core::triangle3df value)
{
    setTriangle(value);
}

void CNumbersAttribute::setFloatArray(const core::array<f32>& values)
{
    // The array's size never changes the list's: surplus elements are ignored and missing ones
    // store 0.
    for (u32 i = 0; i < Count; ++i)
        setValue(i, i < values.size() ? values[i] : 0.f);
}

void CNumbersAttribute::setIntArray(const core::array<s32>& values)
{
    for (u32 i = 0; i < Count; ++i)
        setValue(i, i < values.size() ? values[i] : 0);
}

bool CNumbersAttribute::isNumberList() const
{
    return true;
}

bool CNumbersAttribute::isFloat() const
{
    return IsFloat;
}

} // namespace io
} // namespace viz
