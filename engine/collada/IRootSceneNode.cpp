/*
 * Keeps the objects of a built scene alive and finds them again by name. Additions go through
 * hold, which takes a reference, and removals through release or the destructor, which give it
 * back, so the counts balance as long as the held lists change only through these methods.
 */
#include "engine/collada/IRootSceneNode.h"

#include <cstring>
#include <strings.h>

#include "engine/collada/CColladaMorphingMesh.h"
#include "engine/collada/CImage.h"
#include "engine/collada/CMaterial.h"
#include "engine/scene/CColladaSkinnedMesh.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace collada
{

namespace
{

// Exact, case-sensitive search; among duplicate identifiers the earliest added wins.
template <class T> T* findById(const core::array<T*>& list, const c8* name)
{
    if (!name)
        return nullptr;
    for (u32 i = 0; i < list.size(); ++i)
        if (list[i] && std::strcmp(list[i]->getId(), name) == 0)
            return list[i];
    return nullptr;
}

template <class T> void hold(core::array<T*>& list, T* object)
{
    if (!object)
        return;
    object->grab();
    list.push_back(object);
}

// Gives back one reference for the first matching entry: an object added twice stays listed once,
// and an unknown one changes nothing.
template <class T, class U> void release(core::array<T*>& list, const U* object)
{
    for (u32 i = 0; i < list.size(); ++i) {
        if (list[i] == object) {
            T* held = list[i];
            // The entry goes before the drop, since the drop may delete the object and leave a
            // dead pointer in the list.
            list.erase(i);
            held->drop();
            return;
        }
    }
}

template <class T> void releaseAll(core::array<T*>& list)
{
    for (u32 i = 0; i < list.size(); ++i)
        list[i]->drop();
    list.clear();
}

} // namespace

// The base class with its database copy is destroyed after this body, so the file is still loaded
// while the objects are released.
IRootSceneNode::~IRootSceneNode()
{
    releaseAll(ParticleSystems);
    releaseAll(Materials);
    releaseAll(Images);
    releaseAll(SkinnedMeshes);
    releaseAll(MorphMeshes);
}

void IRootSceneNode::addSkinnedMesh(scene::CColladaSkinnedMesh* mesh)
{
    hold(SkinnedMeshes, mesh);
}

void IRootSceneNode::removeSkinnedMesh(scene::CColladaSkinnedMesh* mesh)
{
    release(SkinnedMeshes, mesh);
}

void IRootSceneNode::addMorphMesh(CColladaMorphingMesh* mesh)
{
    hold(MorphMeshes, mesh);
}

void IRootSceneNode::removeMorphMesh(const scene::IMesh* mesh)
{
    release(MorphMeshes, mesh);
}

CColladaMorphingMesh* IRootSceneNode::findMorphMesh(const c8* name) const
{
    return findById(MorphMeshes, name);
}

void IRootSceneNode::addParticleSystem(scene::ISceneNode* node)
{
    hold(ParticleSystems, node);
}

scene::ISceneNode* IRootSceneNode::getParticleSystem(const c8* name) const
{
    if (!name)
        return nullptr;
    for (u32 i = 0; i < ParticleSystems.size(); ++i)
        if (ParticleSystems[i] && strcasecmp(ParticleSystems[i]->getUID(), name) == 0)
            return ParticleSystems[i];
    return nullptr;
}

CMaterial* IRootSceneNode::findMaterial(const c8* name) const
{
    return findById(Materials, name);
}

void IRootSceneNode::addMaterial(CMaterial* material)
{
    hold(Materials, material);
}

CImage* IRootSceneNode::findImage(const c8* name) const
{
    return findById(Images, name);
}

void IRootSceneNode::addImage(CImage* image)
{
    hold(Images, image);
}

} // namespace collada
} // namespace viz
