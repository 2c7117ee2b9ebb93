#pragma once

#include "engine/IReferenceCounted.h"

namespace viz
{
namespace io
{

class IAttributes;
struct SAttributeReadWriteOptions;

//! An object that can write its settings to an attribute list and read them back.
class IAttributeExchangingObject : public virtual IReferenceCounted
{
public:
    //! Writes the object's settings into out; options may be null.
    virtual void serializeAttributes(IAttributes* /*out*/,
                                     SAttributeReadWriteOptions* /*options*/ = nullptr) const
    {}

    //! Reads the object's settings from in; options may be null.
    virtual void deserializeAttributes(IAttributes* /*in*/,
                                       SAttributeReadWriteOptions* /*options*/ = nullptr)
    {}
};

} // namespace io
} // namespace viz
