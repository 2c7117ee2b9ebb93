#pragma once

#include "engine/io/IAttribute.h"

namespace viz
{
namespace io
{

//! An array of wide strings. It has no text form.
class CStringWArrayAttribute : public IAttribute
{
public:
    CStringWArrayAttribute(const c8* name, const core::array<core::stringw>& value);

    core::array<core::stringw> getArray() const override;
    void setArray(const core::array<core::stringw>& value) override;

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;

private:
    core::array<core::stringw> Value;
};

} // namespace io
} // namespace viz
