#pragma once

#include "engine/io/CNumbersAttribute.h"

namespace viz
{
namespace io
{

//! A floating-point colour: red, green, blue, alpha. As an integer it is the
//! 32-bit colour with hexadecimal digits AARRGGBB.
class CColorfAttribute : public CNumbersAttribute
{
public:
    CColorfAttribute(const c8* name, video::SColorf value);

    s32 getInt() const override;
    //! The colour integer taken as unsigned.
    f32 getFloat() const override;
    void setInt(s32 value) override;
    void setFloat(f32 value) override;

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;

protected:
    //! Red, green, blue, alpha as shares of 1.
    explicit CColorfAttribute(const c8* name, const f32* rgba);
};

} // namespace io
} // namespace viz
