#pragma once

#include <memory>

#include "engine/IReferenceCounted.h"

namespace test
{

//! Owns one reference to an engine object and drops it.
struct SDrop
{
    void operator()(const viz::IReferenceCounted* object) const
    {
        if (object)
            object->drop();
    }
};
template <class T> using Ref = std::unique_ptr<T, SDrop>;

} // namespace test
