#pragma once

#include "engine/IReferenceCounted.h"

namespace viz
{
namespace scene
{

//! Edits meshes and builds new meshes from existing ones. The video driver
//! owns one and hands it to the scene graph.
class IMeshManipulator : public virtual IReferenceCounted
{
public:
    virtual ~IMeshManipulator() {}
};

} // namespace scene
} // namespace viz
