/*
 * Turns a mesh into stencil shadow geometry, one volume for each light that qualifies.
 * updateShadowVolumes merges the mesh buffers into Vertices and Indices, moves the lights into the
 * parent's object space and calls createShadowVolume for them; render then only draws the result.
 * Registering does not rebuild anything, so updateShadowVolumes has to run again after the mesh,
 * the parent or a light has changed. The arrays are kept between updates for reuse, and the
 * counters, not the array sizes, tell how much of them is valid.
 */
#include "engine/scene/CShadowVolumeSceneNode.h"

#include <cmath>

#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/meshUtil.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SLight.h"

namespace viz
{
namespace scene
{

CShadowVolumeSceneNode::CShadowVolumeSceneNode(const IMesh* shadowMesh, ISceneNode* parent,
                                               ISceneManager* manager, s32 id, bool zfailmethod,
                                               f32 infinity)
    : IShadowVolumeSceneNode(parent, manager, id), ShadowMesh(shadowMesh), IndexCount(0),
      VertexCount(0), ShadowVolumesUsed(0), Infinity(infinity), UseZFailMethod(zfailmethod)
{
    if (ShadowMesh)
        ShadowMesh->grab();
    // Box is not fitted to the volumes, which reach far beyond the mesh, so it is no use for
    // culling.
    setAutomaticCulling(EAC_OFF);
}

CShadowVolumeSceneNode::~CShadowVolumeSceneNode()
{
    if (ShadowMesh)
        ShadowMesh->drop();
}

void CShadowVolumeSceneNode::setShadowMesh(const IMesh* mesh)
{
    // Grabbing before dropping keeps the mesh alive when the same one is set again. Volumes
    // already built stay until the next updateShadowVolumes.
    if (mesh)
        mesh->grab();
    if (ShadowMesh)
        ShadowMesh->drop();
    ShadowMesh = mesh;
}

void CShadowVolumeSceneNode::updateShadowVolumes()
{
    // The counters are reset before the early return, so that without a mesh or parent no volume
    // of an earlier update is drawn.
    VertexCount = 0;
    IndexCount = 0;
    ShadowVolumesUsed = 0;
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!ShadowMesh || !Parent || !driver)
        return;

    u32 totalVertices = 0, totalIndices = 0;
    for (u32 i = 0; i < ShadowMesh->getMeshBufferCount(); ++i) {
        if (const IMeshBuffer* buffer = ShadowMesh->getMeshBuffer(i)) {
            totalVertices += buffer->getVertexCount();
            totalIndices += buffer->getIndexCount();
        }
    }
    // The arrays only grow; a smaller mesh leaves old entries behind, beyond VertexCount and
    // IndexCount.
    if (Vertices.size() < totalVertices)
        Vertices.set_used(totalVertices);
    if (Indices.size() < totalIndices)
        Indices.set_used(totalIndices);

    for (u32 i = 0; i < ShadowMesh->getMeshBufferCount(); ++i) {
        const IMeshBuffer* buffer = ShadowMesh->getMeshBuffer(i);
        if (!buffer)
            continue;
        // Indices count from the start of their own buffer. After a first buffer of 4 vertices,
        // index 0 of the second becomes 4.
        const u16 base = static_cast<u16>(VertexCount);
        for (u32 k = 0; k < buffer->getIndexCount(); ++k)
            Indices[static_cast<u32>(IndexCount++)] = static_cast<u16>(indexAt(buffer, k) + base);
        for (u32 k = 0; k < buffer->getVertexCount(); ++k)
            Vertices[static_cast<u32>(VertexCount++)] = buffer->getPosition(k);
    }

    const core::matrix4& parentMatrix = Parent->getAbsoluteTransformation();
    core::matrix4 toObject = parentMatrix;
    if (!parentMatrix.getInverse(toObject))
        toObject = parentMatrix;
    const core::vector3df parentPos = Parent->getAbsolutePosition();

    for (u32 i = 0; i < driver->getDynamicLightCount(); ++i) {
        const video::SLight& light = driver->getDynamicLight(i);
        // Squared distances save the root: with a radius of 100 a light counts up to 200 units
        // away, 40000 squared.
        if (!light.CastShadows ||
            light.Position.getDistanceFromSQ(parentPos) > 4.0f * light.Radius * light.Radius)
            continue;
        core::vector3df local = light.Position;
        toObject.transformVect(local);
        createShadowVolume(local);
    }
}

void CShadowVolumeSceneNode::createShadowVolume(const core::vector3df& light)
{
    const u32 wanted = static_cast<u32>(IndexCount) * 5;
    if (static_cast<u32>(ShadowVolumesUsed) < ShadowVolumes.size()) {
        SShadowVolume& reused = ShadowVolumes[static_cast<u32>(ShadowVolumesUsed)];
        if (static_cast<u32>(reused.Size) < wanted) {
            reused.Vertices.set_used(wanted);
            reused.Size = static_cast<s32>(wanted);
        }
        reused.Count = 0;
    } else {
        SShadowVolume fresh;
        fresh.Vertices.set_used(wanted);
        fresh.Count = 0;
        fresh.Size = static_cast<s32>(wanted);
        ShadowVolumes.push_back(fresh);
    }
    // The reference is taken only after push_back, which may move the elements of the array.
    SShadowVolume& volume = ShadowVolumes[static_cast<u32>(ShadowVolumesUsed++)];
    core::vector3df* out = volume.Vertices.pointer();

    const u32 faceCount = static_cast<u32>(IndexCount) / 3;
    Edges.set_used(0);
    Edges.reallocate(faceCount * 6);

    // The light is given in object space, so this vector points from the object's origin to the
    // light, and subtracting it pushes a point away from the light. A light at (0, 5, 0) with an
    // Infinity of 10000 moves (1, 0, 0) to (1, -50000, 0).
    const core::vector3df extrusion = light * Infinity;
    core::vector3df lightDir = extrusion;
    // A light at the origin gives no direction: each dot product below would be 0 and no face
    // would be sorted out. A tiny diagonal stands in for it.
    if (std::fabs(lightDir.X) <= 1e-6f && std::fabs(lightDir.Y) <= 1e-6f &&
        std::fabs(lightDir.Z) <= 1e-6f)
        lightDir.set(0.0001f, 0.0001f, 0.0001f);

    for (u32 f = 0; f < faceCount; ++f) {
        const u16 i0 = Indices[f * 3], i1 = Indices[f * 3 + 1], i2 = Indices[f * 3 + 2];
        if (i0 >= VertexCount || i1 >= VertexCount || i2 >= VertexCount)
            continue;
        const core::vector3df& p0 = Vertices[i0];
        const core::vector3df& p1 = Vertices[i1];
        const core::vector3df& p2 = Vertices[i2];
        core::vector3df normal = (p1 - p0).crossProduct(p2 - p0);
        normal.normalize();
        // Faces turned away from the light add nothing; one seen exactly edge-on has a product of
        // 0 and is kept.
        if (normal.dotProduct(lightDir) < 0.0f)
            continue;
        const u16 edges[6] = {i0, i1, i1, i2, i2, i0};
        for (u16 e : edges)
            Edges.push_back(e);
        // The near cap is wound p0, p2, p1 and the far cap p0, p1, p2, so the two face opposite
        // ways. The test leaves room for the six vertices written through the raw pointer: with a
        // Size of 15 the last block may start at 9.
        if (UseZFailMethod && volume.Count < volume.Size - 5) {
            out[volume.Count++] = p0;
            out[volume.Count++] = p2;
            out[volume.Count++] = p1;
            out[volume.Count++] = p0 - lightDir;
            out[volume.Count++] = p1 - lightDir;
            out[volume.Count++] = p2 - lightDir;
        }
    }

    // Two consecutive entries form an edge, and each edge becomes a quad of two triangles between
    // itself and its extruded copy. An edge shared by two lit faces is in the list twice and gives
    // two quads.
    for (u32 e = 0; e + 1 < Edges.size() && volume.Count < volume.Size - 5; e += 2) {
        const core::vector3df& a = Vertices[Edges[e]];
        const core::vector3df& b = Vertices[Edges[e + 1]];
        out[volume.Count++] = a;
        out[volume.Count++] = b;
        out[volume.Count++] = a - extrusion;
        out[volume.Count++] = b;
        out[volume.Count++] = b - extrusion;
        out[volume.Count++] = a - extrusion;
    }
}

void CShadowVolumeSceneNode::OnRegisterSceneNode()
{
    if (IsVisible && SceneManager)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SHADOW, nullptr,
                                               0x7FFFFFFF);
    ISceneNode::OnRegisterSceneNode();
}

void CShadowVolumeSceneNode::render(void*)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver || !Parent || !ShadowVolumesUsed)
        return;
    driver->setTransform(video::ETS_WORLD, Parent->getAbsoluteTransformation());
    for (s32 i = 0; i < ShadowVolumesUsed; ++i) {
        const SShadowVolume& volume = ShadowVolumes[static_cast<u32>(i)];
        driver->drawStencilShadowVolume(volume.Vertices.const_pointer(), volume.Count,
                                        UseZFailMethod);
    }
}

} // namespace scene
} // namespace viz
