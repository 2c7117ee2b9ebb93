#pragma once

#include "engine/io/IAttribute.h"

namespace viz
{
namespace io
{

//! A bool; its text is "true" or "false".
class CBoolAttribute : public IAttribute
{
public:
    CBoolAttribute(const c8* name, bool value);

    s32 getInt() const override;
    f32 getFloat() const override;
    bool getBool() const override;
    core::stringw getStringW() const override;

    void setInt(s32 value) override;
    //! A NaN compares unequal to 0 and so gives true.
    void setFloat(f32 value) override;
    void setBool(bool value) override;
    //! True exactly for "true"; every other text, "TRUE" included, gives false.
    void setString(const c8* text) override;
    using IAttribute::setString;

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;

private:
    bool Value;
};

} // namespace io
} // namespace viz
