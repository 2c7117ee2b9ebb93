#pragma once

#include "engine/core/quaternion.h"
#include "engine/scene/IAnimatedMesh.h"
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

//! How a mesh node draws its buffers in the pass being drawn.
struct SMeshBufferPass
{
    //! The transparent pass is being drawn (else the solid one).
    bool Transparent;
    //! The node's first pass of the frame.
    bool First;
    //! The half-transparency debug view is on.
    bool HalfTransparent;
    //! Under the half-transparency view, later passes draw nothing (else
    //! they draw as usual).
    bool HalfTransparentOnce;
    //! Every buffer is drawn from the identity world transformation.
    bool FromIdentity;
};

/*! Draws the buffers of the mesh that belong to the pass, each with its material
    (materialOf(i, buffer, additive), never null for a buffer); under the
    half-transparency view the first pass draws every buffer with an additive copy of
    its material instead. Missing buffers are skipped. */
template <class MaterialOf>
void drawMeshBuffers(video::IVideoDriver* driver, const IMesh* mesh, const SMeshBufferPass& pass,
                     MaterialOf materialOf)
{
    const bool additive = pass.HalfTransparent && pass.First;
    const bool skipAll = pass.HalfTransparent && !pass.First && pass.HalfTransparentOnce;
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
        const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        if (!buffer)
            continue;
        const video::SMaterial& material = *materialOf(i, buffer, additive);
        if (pass.FromIdentity)
            driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
        if (skipAll)
            continue;
        if (additive) {
            driver->setMaterial(additiveCopy(material));
            driver->drawMeshBuffer(buffer);
        } else if (isTransparentMaterial(driver, material) == pass.Transparent) {
            driver->setMaterial(material);
            driver->drawMeshBuffer(buffer);
        }
    }
}

//! The boxes of the mesh's buffers, for the buffer-box debug view.
inline void drawBufferBoxes(video::IVideoDriver* driver, const IMesh* mesh)
{
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
        if (const IMeshBuffer* buffer = mesh->getMeshBuffer(i))
            driver->draw3DBox(buffer->getBoundingBox(), video::SColor(0xff8080be));
}

/*! An arrow along each vertex normal of the mesh, for the normals debug view: the
    arrow mesh "__debugnormal", turned onto the normal, placed on the vertex and carried by
    world. Leaves the world transformation set to the last arrow's. */
inline void drawNormalArrows(video::IVideoDriver* driver, ISceneManager* manager, const IMesh* mesh,
                             const core::matrix4& world)
{
    IAnimatedMesh* arrow =
        manager->addArrowMesh("__debugnormal", video::SColor(0xff00ecec), video::SColor(0xff009999),
                              4, 8, 1.f, 0.6f, 0.05f, 0.3f);
    if (!arrow)
        arrow = manager->getMesh("__debugnormal");
    IMesh* arrowMesh = arrow ? arrow->getMesh(0) : nullptr;
    for (u32 i = 0; arrowMesh && i < mesh->getMeshBufferCount(); ++i) {
        const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        for (u32 v = 0; buffer && v < buffer->getVertexCount(); ++v) {
            const core::vector3df& normal = buffer->getNormal(v);
            core::quaternion q(normal.X, 0.f, -normal.X, 1.f + normal.Y);
            // A normal straight down turns the arrow half a turn.
            if (q.X == 0.f && q.W == 0.f)
                q = core::quaternion(1.f, 0.f, 0.f, 0.f);
            q.normalize();
            core::matrix4 m = q.getMatrix();
            m.setTranslation(buffer->getPosition(v));
            m *= world;
            driver->setTransform(video::ETS_WORLD, m);
            for (u32 a = 0; a < arrowMesh->getMeshBufferCount(); ++a)
                driver->drawMeshBuffer(arrowMesh->getMeshBuffer(a));
        }
    }
}

} // namespace scene
} // namespace viz
