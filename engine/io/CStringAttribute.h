#pragma once

#include "engine/io/IAttribute.h"

namespace viz
{
namespace io
{

//! Text of a width fixed at construction. Binary data is kept in the narrow
//! text as lower-case hexadecimal pairs, whatever the width.
class CStringAttribute : public IAttribute
{
public:
    CStringAttribute(const c8* name, const c8* value);
    CStringAttribute(const c8* name, const wchar_t* value);

    //! As atoi of the (narrowed) text.
    s32 getInt() const override;
    //! The engine's decimal reader from the first character of the (narrowed) text.
    f32 getFloat() const override;
    //! True when the text is "true" in any letter case.
    bool getBool() const override;
    core::stringc getString() const override;
    core::stringw getStringW() const override;
    //! Decodes hexadecimal pairs of the narrow text into the first maxLength
    //! bytes of outData, which are zeroed first.
    void getBinary(void* outData, s32 maxLength) const override;

    void setInt(s32 value) override;
    void setFloat(f32 value) override;
    void setString(const c8* text) override;
    void setString(const wchar_t* text) override;
    //! The narrow text becomes two lower-case hexadecimal digits per byte.
    void setBinary(const void* data, s32 length) override;

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;

protected:
    bool IsStringW;
    core::stringc Value;
    core::stringw ValueW;
};

} // namespace io
} // namespace viz
