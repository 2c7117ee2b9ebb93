#pragma once

#include "engine/io/IAttribute.h"

namespace viz
{
namespace io
{

//! An enumeration: a text and the list of literals it is chosen from. The
//! text need not be one of the literals.
class CEnumAttribute : public IAttribute
{
public:
    //! Built empty, then given the text and literals through setEnum.
    CEnumAttribute(const c8* name, const c8* value, const c8* const* literals);

    //! Index of the first literal equal to the text ignoring the case of A to
    //! Z; -1 when there is none.
    s32 getInt() const override;
    f32 getFloat() const override;
    bool getBool() const override;
    core::stringc getString() const override;
    core::stringw getStringW() const override;
    const c8* getEnum() const override;

    //! The text becomes literal index, or empty text when there is none.
    void setInt(s32 index) override;
    void setFloat(f32 value) override;
    void setString(const c8* text) override;
    using IAttribute::setString;
    //! Appends the literals (after those kept from before, cut to their
    //! count) and sets the text.
    void setEnum(const c8* enumValue, const c8* const* literals) override;

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;

    const core::array<core::stringc>& getLiterals() const { return Literals; }

private:
    core::stringc Value;
    core::array<core::stringc> Literals;
};

} // namespace io
} // namespace viz
