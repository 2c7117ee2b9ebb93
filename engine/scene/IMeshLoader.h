#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace io
{
class IReadFile;
} // namespace io

namespace scene
{

class IAnimatedMesh;

//! Turns files of one format into meshes for the scene manager.
class IMeshLoader : public virtual IReferenceCounted
{
public:
    //! Whether the lower-cased file name looks like this loader's format.
    virtual bool isALoadableFileExtension(const c8* fileName) const = 0;
    //! A new mesh (one reference for the caller), or null.
    virtual IAnimatedMesh* createMesh(io::IReadFile* file) = 0;
};

} // namespace scene
} // namespace viz
