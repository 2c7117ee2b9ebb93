#pragma once

#include "engine/IReferenceCounted.h"

namespace viz
{
namespace scene
{

//! A source of triangles for picking and collision.
class ITriangleSelector : public virtual IReferenceCounted
{
public:
    virtual ~ITriangleSelector() {}
};

} // namespace scene
} // namespace viz
