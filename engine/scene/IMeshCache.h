#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace scene
{

class IAnimatedMesh;
class IMesh;

//! The meshes a scene manager has loaded or built, each under its file name.
//! Names are kept lower-cased, so lookups ignore the case of ASCII letters.
//! A mesh is matched by its own pointer or, for an IMesh, by its frame 0.
//! Returned meshes and names are not grabbed.
class IMeshCache : public virtual IReferenceCounted
{
public:
    virtual ~IMeshCache() {}

    //! Grabs the mesh and appends it under the lower-cased name; null is ignored.
    virtual void addMesh(const c8* filename, IAnimatedMesh* mesh) = 0;
    virtual void removeMesh(const IAnimatedMesh* mesh) = 0;
    virtual void removeMesh(const IMesh* mesh) = 0;
    virtual u32 getMeshCount() const = 0;
    //! -1 when the mesh is not cached.
    virtual s32 getMeshIndex(const IAnimatedMesh* mesh) const = 0;
    virtual s32 getMeshIndex(const IMesh* mesh) const = 0;
    virtual IAnimatedMesh* getMeshByIndex(u32 index) = 0;
    virtual IAnimatedMesh* getMeshByFilename(const c8* filename) = 0;
    //! Null when there is no such entry.
    virtual const c8* getMeshFilename(u32 index) const = 0;
    virtual const c8* getMeshFilename(const IAnimatedMesh* mesh) const = 0;
    virtual const c8* getMeshFilename(const IMesh* mesh) const = 0;
    //! Renames an entry (lower-cased); false when there is no such entry.
    virtual bool setMeshFilename(u32 index, const c8* filename) = 0;
    virtual bool setMeshFilename(const IAnimatedMesh* mesh, const c8* filename) = 0;
    virtual bool setMeshFilename(const IMesh* mesh, const c8* filename) = 0;
    virtual bool isMeshLoaded(const c8* filename) = 0;
    //! Drops every mesh.
    virtual void clear() = 0;
    //! Drops the meshes that only the cache still holds.
    virtual void clearUnusedMeshes() = 0;
};

} // namespace scene
} // namespace viz
