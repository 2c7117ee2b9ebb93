#pragma once

#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

//! The mesh cache's name of the mesh; empty when it has none.
template <class Mesh> core::stringc cachedMeshName(ISceneManager* manager, const Mesh* mesh)
{
    IMeshCache* cache = manager ? manager->getMeshCache() : nullptr;
    const c8* name = cache && mesh ? cache->getMeshFilename(mesh) : nullptr;
    return core::stringc(name ? name : "");
}

//! Whether the driver's renderer of the material's type is a transparent one.
inline bool isTransparentMaterial(video::IVideoDriver* driver, const video::SMaterial& material)
{
    video::IMaterialRenderer* renderer =
        driver ? driver->getMaterialRenderer(static_cast<u32>(material.MaterialType)) : nullptr;
    return renderer && renderer->isTransparent();
}

/*! Registers the node for the solid pass when one of its count materials is solid (or
    missing: materialAt(i) gives null), then for the transparent pass when one is
    transparent, each without material or render data. */
template <class MaterialAt>
void registerByMaterials(ISceneManager* manager, ISceneNode* node, u32 count, MaterialAt materialAt)
{
    video::IVideoDriver* driver = manager->getVideoDriver();
    u32 solid = 0, transparent = 0;
    for (u32 i = 0; i < count && !(solid && transparent); ++i) {
        const video::SMaterial* material = materialAt(i);
        if (material && isTransparentMaterial(driver, *material))
            ++transparent;
        else
            ++solid;
    }
    if (solid)
        manager->registerNodeForRendering(node, nullptr, nullptr, ESNRP_SOLID, nullptr, 0x7FFFFFFF);
    if (transparent)
        manager->registerNodeForRendering(node, nullptr, nullptr, ESNRP_TRANSPARENT, nullptr,
                                          0x7FFFFFFF);
}

//! A copy of the material drawn additively, for the half-transparency debug view.
inline video::SMaterial additiveCopy(const video::SMaterial& material)
{
    video::SMaterial additive = material;
    if (additive.MaterialType != video::EMT_TRANSPARENT_ADD_COLOR) {
        additive.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
        additive.DirtyFlags |= video::EMD_TYPE_AND_FLAGS;
    }
    return additive;
}

//! The boxes of the mesh's buffers, for the buffer-box debug view.
inline void drawBufferBoxes(video::IVideoDriver* driver, const IMesh* mesh)
{
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
        if (const IMeshBuffer* buffer = mesh->getMeshBuffer(i))
            driver->draw3DBox(buffer->getBoundingBox(), video::SColor(0xff8080be));
}

} // namespace scene
} // namespace viz
