#pragma once

#include "engine/io/IAttribute.h"

namespace viz
{
namespace io
{

//! A 32-bit float; its text has six decimals and no exponent.
class CFloatAttribute : public IAttribute
{
public:
    CFloatAttribute(const c8* name, f32 value);

    //! Toward zero; beyond the range the nearest end, NaN 0.
    s32 getInt() const override;
    f32 getFloat() const override;
    bool getBool() const override;
    core::stringw getStringW() const override;

    void setInt(s32 value) override;
    void setFloat(f32 value) override;
    //! The engine's decimal reader from the first character (no blanks skipped).
    void setString(const c8* text) override;
    using IAttribute::setString;

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;

private:
    f32 Value;
};

} // namespace io
} // namespace viz
