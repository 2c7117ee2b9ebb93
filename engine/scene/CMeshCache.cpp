/*
 * Keeps meshes under lower-cased names and finds them again by name, index or pointer. Each entry
 * owns one reference, taken in addMesh and given back by erase or clear. Pointer searches are
 * linear, while a name search sorts the array first. An index can therefore shift on a lookup by
 * name, a rename or a removal.
 */
#include "engine/scene/CMeshCache.h"

#include "engine/scene/IAnimatedMesh.h"

namespace viz
{
namespace scene
{

namespace
{

// The frame-0 mesh by which an IMesh is matched.
IMesh* frameZero(IAnimatedMesh* mesh)
{
    return mesh->getMesh(0, 255, -1, -1);
}

} // namespace

CMeshCache::~CMeshCache()
{
    clear();
}

core::stringc CMeshCache::lowerCased(const c8* filename)
{
    // A null name counts as the empty one.
    core::stringc name(filename ? filename : "");
    name.make_lower();
    return name;
}

s32 CMeshCache::findIndex(const IAnimatedMesh* mesh) const
{
    for (u32 i = 0; mesh && i < Meshes.size(); ++i)
        if (Meshes[i].Mesh == mesh)
            return static_cast<s32>(i);
    return -1;
}

s32 CMeshCache::findIndex(const IMesh* mesh) const
{
    // A null mesh skips the loop and gives -1, so it never matches an entry.
    for (u32 i = 0; mesh && i < Meshes.size(); ++i)
        if (frameZero(Meshes[i].Mesh) == mesh)
            return static_cast<s32>(i);
    return -1;
}

void CMeshCache::addMesh(const c8* filename, IAnimatedMesh* mesh)
{
    if (!mesh)
        return;
    // There is no check for duplicates: a mesh added twice has two entries and two references.
    mesh->grab();
    MeshEntry entry;
    entry.Name = lowerCased(filename);
    entry.Mesh = mesh;
    Meshes.push_back(entry);
}

void CMeshCache::erase(s32 index)
{
    // A failed findIndex arrives here as -1, which makes removing an unknown mesh a no-op.
    if (index < 0)
        return;
    // Saved first because the entry is gone by the time of the drop, which may destroy the mesh.
    IAnimatedMesh* mesh = Meshes[static_cast<u32>(index)].Mesh;
    Meshes.erase(static_cast<u32>(index));
    mesh->drop();
}

void CMeshCache::removeMesh(const IAnimatedMesh* mesh)
{
    erase(findIndex(mesh));
}

void CMeshCache::removeMesh(const IMesh* mesh)
{
    erase(findIndex(mesh));
}

s32 CMeshCache::getMeshIndex(const IAnimatedMesh* mesh) const
{
    return findIndex(mesh);
}

s32 CMeshCache::getMeshIndex(const IMesh* mesh) const
{
    return findIndex(mesh);
}

IAnimatedMesh* CMeshCache::getMeshByIndex(u32 index)
{
    return index < Meshes.size() ? Meshes[index].Mesh : nullptr;
}

IAnimatedMesh* CMeshCache::getMeshByFilename(const c8* filename)
{
    MeshEntry key;
    key.Name = lowerCased(filename);
    key.Mesh = nullptr;
    if (Meshes.empty())
        return nullptr;
    Meshes.sort();

    s32 left = 0;
    s32 right = static_cast<s32>(Meshes.size()) - 1;
    s32 m = 0;
    // With entries a, c, e and key d, m is 1, then 2, and right falls to 1, which ends the loop on
    // e. Key c stops at once with m at 1.
    do {
        m = (left + right) >> 1;
        if (key < Meshes[static_cast<u32>(m)])
            right = m - 1;
        else
            left = m + 1;
    } while ((key < Meshes[static_cast<u32>(m)] || Meshes[static_cast<u32>(m)] < key) &&
             left <= right);

    const MeshEntry& found = Meshes[static_cast<u32>(m)];
    // The loop also ends when the range runs out, so the last probe still has to match by name.
    return found.Name == key.Name ? found.Mesh : nullptr;
}

const c8* CMeshCache::getMeshFilename(u32 index) const
{
    return index < Meshes.size() ? Meshes[index].Name.c_str() : nullptr;
}

const c8* CMeshCache::getMeshFilename(const IAnimatedMesh* mesh) const
{
    const s32 index = findIndex(mesh);
    return index < 0 ? nullptr : Meshes[static_cast<u32>(index)].Name.c_str();
}

const c8* CMeshCache::getMeshFilename(const IMesh* mesh) const
{
    const s32 index = findIndex(mesh);
    return index < 0 ? nullptr : Meshes[static_cast<u32>(index)].Name.c_str();
}

bool CMeshCache::rename(s32 index, const c8* filename)
{
    if (index < 0 || static_cast<u32>(index) >= Meshes.size())
        return false;
    // Lower-cased like every other name, so that lookups still find it.
    Meshes[static_cast<u32>(index)].Name = lowerCased(filename);
    // The name was changed in place, so the sorted mark is cleared before sorting again.
    Meshes.set_sorted(false);
    Meshes.sort();
    return true;
}

bool CMeshCache::setMeshFilename(u32 index, const c8* filename)
{
    return index < Meshes.size() && rename(static_cast<s32>(index), filename);
}

bool CMeshCache::setMeshFilename(const IAnimatedMesh* mesh, const c8* filename)
{
    return rename(findIndex(mesh), filename);
}

bool CMeshCache::setMeshFilename(const IMesh* mesh, const c8* filename)
{
    return rename(findIndex(mesh), filename);
}

bool CMeshCache::isMeshLoaded(const c8* filename)
{
    return getMeshByFilename(filename) != nullptr;
}

void CMeshCache::clear()
{
    // Only the cache's reference is given back; a mesh grabbed elsewhere lives on.
    for (u32 i = 0; i < Meshes.size(); ++i)
        Meshes[i].Mesh->drop();
    Meshes.clear();
}

void CMeshCache::clearUnusedMeshes()
{
    // After an erase the next entry sits in slot i, so i advances only when an entry is kept.
    for (u32 i = 0; i < Meshes.size();) {
        // A count of 1 means that the cache holds the last reference.
        if (Meshes[i].Mesh->getReferenceCount() == 1)
            erase(static_cast<s32>(i));
        else
            ++i;
    }
}

} // namespace scene
} // namespace viz
