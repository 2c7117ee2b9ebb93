#pragma once

#include "engine/io/IAttribute.h"

namespace viz
{
namespace io
{

//! A signed 32-bit integer; its text is the decimal form.
class CIntAttribute : public IAttribute
{
public:
    CIntAttribute(const c8* name, s32 value);

    s32 getInt() const override;
    f32 getFloat() const override;
    bool getBool() const override;
    core::stringw getStringW() const override;

    void setInt(s32 value) override;
    //! Toward zero; beyond the range the nearest end, NaN 0.
    void setFloat(f32 value) override;
    //! As atoi: leading digits, 0 without any.
    void setString(const c8* text) override;
    using IAttribute::setString;

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;

private:
    s32 Value;
};

} // namespace io
} // namespace viz
