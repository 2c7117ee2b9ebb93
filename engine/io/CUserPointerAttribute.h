#pragma once

#include "engine/io/IAttribute.h"

namespace viz
{
namespace io
{

//! A pointer the value does not own. Its only text form is the extra
//! getString into a buffer; the ordinary texts are empty.
class CUserPointerAttribute : public IAttribute
{
public:
    CUserPointerAttribute(const c8* name, void* value);

    void* getUserPointer() const override;
    //! The low 32 bits of the address.
    s32 getInt() const override;
    bool getBool() const override;

    void setUserPointer(void* value) override;
    //! "0x" and hexadecimal digits set the address; other text changes nothing.
    void setString(const c8* text) override;
    using IAttribute::setString;

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;

    using IAttribute::getString;
    //! Writes the whole address as "0x" and hexadecimal digits into out,
    //! which must hold at least 19 characters.
    void getString(c8* out) const;

private:
    void* Value;
};

} // namespace io
} // namespace viz
