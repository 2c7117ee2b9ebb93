#pragma once

#include "engine/io/IAttribute.h"

namespace viz
{
namespace io
{

//! A fixed-length list of numbers, all floats or all integers, that converts
//! to and from every core value type by component order and to and from text
//! as numbers separated by ", ". Count and kind never change.
class CNumbersAttribute : public IAttribute
{
public:
    CNumbersAttribute(const c8* name, const f32* values, u32 count);
    CNumbersAttribute(const c8* name, const s32* values, u32 count);

    s32 getInt() const override;
    f32 getFloat() const override;
    //! True when any value is not 0.
    bool getBool() const override;
    video::SColorf getColorf() const override;
    video::SColor getColor() const override;
    core::stringc getString() const override;
    core::stringw getStringW() const override;
    core::vector3df getVector() const override;
    core::position2di getPosition() const override;
    core::rect<s32> getRect() const override;
    core::quaternion getQuaternion() const override;
    core::CMatrix4<f32> getMatrix() const override;
    core::triangle3df getTriangle() const override;
    core::line2df getLine2d() const override;
    core::line3df getLine3d() const override;
    core::aabbox3df getBBox() const override;
    core::plane3df getPlane() const override;

    void setInt(s32 value) override;
    void setFloat(f32 value) override;
    //! Reads one number per value; values without a number stay 0.
    void setString(const c8* text) override;
    using IAttribute::setString;
    void setColor(video::SColorf color) override;
    void setColor(video::SColor color) override;
    void setBool(bool value) override;
    void setVector(core::vector3df value) override;
    void setPosition(core::position2di value) override;
    void setRect(core::rect<s32> value) override;
    void setQuaternion(core::quaternion value) override;
    void setMatrix(const core::CMatrix4<f32>& value) override;
    void setTriangle(core::triangle3df value) override;
    void setVector2d(core::vector2df value) override;
    void setVector2d(core::vector2di value) override;
    void setLine2d(core::line2df value) override;
    void setLine2d(core::line2di value) override;
    void setLine3d(core::line3df value) override;
    using IAttribute::setLine3d;
    void setDimension2d(core::dimension2di value) override;
    void setBBox(core::aabbox3df value) override;
    void setPlane(core::plane3df value) override;

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;

    virtual core::array<f32> getFloatArray() const;
    //! Floats are truncated toward zero.
    virtual core::array<s32> getIntArray() const;
    virtual void setBoundingBox(core::aabbox3df value);
    virtual void setTriangle3d(core::triangle3df value);
    //! All values become 0, then as many as the array has are taken from it.
    virtual void setFloatArray(const core::array<f32>& values);
    virtual void setIntArray(const core::array<s32>& values);
    virtual bool isNumberList() const;
    virtual bool isFloat() const;

protected:
    //! count values of the kind, all 0; the typed lists fill them with the
    //! setter of their type, so each type's component order is written once.
    CNumbersAttribute(const c8* name, u32 count, bool isFloat);

    //! Value i as the kind asked for; floats are truncated toward zero.
    f32 valueF(u32 i) const;
    s32 valueI(u32 i) const;
    void setValue(u32 i, f32 value);
    void setValue(u32 i, s32 value);

    //! All values 0, then value i = component i for every i both have.
    void setComponents(const f32* components, u32 count);
    void setComponents(const s32* components, u32 count);
    //! Component i = value i, 0 for those the list lacks.
    void getComponents(f32* components, u32 count) const;
    void getComponents(s32* components, u32 count) const;

    core::array<s32> ValueI;
    core::array<f32> ValueF;
    const u32 Count;
    const bool IsFloat;
};

} // namespace io
} // namespace viz
