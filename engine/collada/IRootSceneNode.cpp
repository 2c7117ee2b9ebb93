#include "engine/collada/IRootSceneNode.h"

#include <cstring>

#include "engine/collada/CImage.h"
#include "engine/collada/CMaterial.h"

namespace viz
{
namespace collada
{

namespace
{

template <class T> T* findById(const core::array<T*>& list, const c8* name)
{
    if (!name)
        return nullptr;
    for (u32 i = 0; i < list.size(); ++i)
        if (list[i] && std::strcmp(list[i]->getId(), name) == 0)
            return list[i];
    return nullptr;
}

} // namespace

IRootSceneNode::~IRootSceneNode()
{
    for (u32 i = 0; i < Materials.size(); ++i)
        Materials[i]->drop();
    for (u32 i = 0; i < Images.size(); ++i)
        Images[i]->drop();
}

CMaterial* IRootSceneNode::findMaterial(const c8* name) const
{
    return findById(Materials, name);
}

void IRootSceneNode::addMaterial(CMaterial* material)
{
    if (!material)
        return;
    material->grab();
    Materials.push_back(material);
}

CImage* IRootSceneNode::findImage(const c8* name) const
{
    return findById(Images, name);
}

void IRootSceneNode::addImage(CImage* image)
{
    if (!image)
        return;
    image->grab();
    Images.push_back(image);
}

} // namespace collada
} // namespace viz
