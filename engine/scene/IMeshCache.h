#pragma once

#include "engine/IReferenceCounted.h"

namespace viz
{
namespace scene
{

//! The meshes a scene manager has loaded or built, each under its file name.
class IMeshCache : public virtual IReferenceCounted
{
public:
    virtual ~IMeshCache() {}
};

} // namespace scene
} // namespace viz
