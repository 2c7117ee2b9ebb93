/*
 * Declares a cache that pairs names with animated meshes in a single array. Callers reach an entry
 * by index, by name or by mesh pointer. Because a lookup by name may reorder the array, an index
 * fetched before such a lookup can refer to another entry after it.
 */
#pragma once

#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/scene/IMeshCache.h"

namespace viz
{
namespace scene
{

//! The mesh cache: entries in order of addition until a lookup by name sorts
//! them by name.
class CMeshCache : public IMeshCache
{
public:
    ~CMeshCache() override;

    void addMesh(const c8* filename, IAnimatedMesh* mesh) override;
    void removeMesh(const IAnimatedMesh* mesh) override;
    void removeMesh(const IMesh* mesh) override;
    u32 getMeshCount() const override { return Meshes.size(); }
    s32 getMeshIndex(const IAnimatedMesh* mesh) const override;
    s32 getMeshIndex(const IMesh* mesh) const override;
    IAnimatedMesh* getMeshByIndex(u32 index) override;
    // Not const, because the lookup may sort Meshes. Fetch indices again after calling it.
    IAnimatedMesh* getMeshByFilename(const c8* filename) override;
    const c8* getMeshFilename(u32 index) const override;
    const c8* getMeshFilename(const IAnimatedMesh* mesh) const override;
    const c8* getMeshFilename(const IMesh* mesh) const override;
    bool setMeshFilename(u32 index, const c8* filename) override;
    bool setMeshFilename(const IAnimatedMesh* mesh, const c8* filename) override;
    bool setMeshFilename(const IMesh* mesh, const c8* filename) override;
    bool isMeshLoaded(const c8* filename) override;
    void clear() override;
    void clearUnusedMeshes() override;

private:
    struct MeshEntry
    {
        core::stringc Name;
        IAnimatedMesh* Mesh;

        // Orders by name alone, so two entries with equal names count as equivalent whatever
        // meshes they hold, and sorting gives no rule for which comes first.
        bool operator<(const MeshEntry& other) const { return Name < other.Name; }
    };

    static core::stringc lowerCased(const c8* filename);
    s32 findIndex(const IAnimatedMesh* mesh) const;
    s32 findIndex(const IMesh* mesh) const;
    bool rename(s32 index, const c8* filename);
    void erase(s32 index);

    core::array<MeshEntry> Meshes;
};

} // namespace scene
} // namespace viz
