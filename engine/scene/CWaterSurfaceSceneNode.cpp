/*
 * Animates a mesh as water by keeping two meshes: the untouched source in OriginalMesh and a copy
 * that the base class shows. Each registration of a visible node recomputes the copy's heights
 * from the source and the engine time, so errors do not add up. Loading attributes puts the source
 * back, lets the base class read, and then makes a new copy.
 */
#include "engine/scene/CWaterSurfaceSceneNode.h"

#include <cmath>

#include "engine/io/IAttributes.h"
#include "engine/os.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/IMeshManipulator.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/SMesh.h"

namespace viz
{
namespace scene
{

CWaterSurfaceSceneNode::CWaterSurfaceSceneNode(f32 waveHeight, f32 waveSpeed, f32 waveLength,
                                               IMesh* mesh, ISceneNode*, ISceneManager* manager,
                                               s32 id, const core::vector3df& position,
                                               const core::vector3df& rotation,
                                               const core::vector3df& scale)
    : CMeshSceneNode(mesh, id, position, core::quaternion(rotation), scale), WaveLength(waveLength),
      WaveSpeed(waveSpeed), WaveHeight(waveHeight), OriginalMesh(nullptr)
{
    showCopy(manager);
}

CWaterSurfaceSceneNode::~CWaterSurfaceSceneNode()
{
    if (OriginalMesh)
        OriginalMesh->drop();
}

// Overwrites OriginalMesh without dropping it, so it must be null on entry. If there is no mesh,
// no manipulator or no copy, it stays null and the node shows its mesh unmoved.
void CWaterSurfaceSceneNode::showCopy(ISceneManager* manager)
{
    IMeshManipulator* manipulator = manager ? manager->getMeshManipulator() : nullptr;
    if (!Mesh || !manipulator)
        return;
    SMesh* copy = manipulator->createMeshCopy(Mesh);
    if (!copy)
        return;
    // The source needs its own reference before setMesh replaces it. The drop afterwards gives up
    // the creation reference, leaving the copy to the node.
    OriginalMesh = Mesh;
    OriginalMesh->grab();
    setMesh(copy);
    copy->drop();
}

void CWaterSurfaceSceneNode::OnRegisterSceneNode()
{
    if (!IsVisible)
        return;
    if (SceneManager)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_AUTOMATIC, nullptr,
                                               0x7FFFFFFF);
    // A hidden node skips this, yet reappears at the right phase because the heights depend on the
    // absolute time.
    animateWaterSurface();
    CMeshSceneNode::OnRegisterSceneNode();
}

// WaveSpeed divides the time, so a larger value gives slower waves. Crests lie 2 * pi * WaveLength
// apart, about 62.8 for a length of 10. The two waves together move a vertex by at most twice
// WaveHeight: at time 0 with height 5, a source vertex at (0, 1, 0) is shown at 1 + 0 + 5 = 6.
void CWaterSurfaceSceneNode::animateWaterSurface()
{
    if (!Mesh || !OriginalMesh)
        return;
    // A speed or length of 0 leaves its term out rather than dividing by it.
    const f32 time = WaveSpeed != 0.f ? static_cast<f32>(os::Timer::getTime()) / WaveSpeed : 0.f;
    const f32 perLength = WaveLength != 0.f ? 1.f / WaveLength : 0.f;

    // Only the buffers and vertices that the copy and its source share move.
    const u32 buffers = Mesh->getMeshBufferCount() < OriginalMesh->getMeshBufferCount()
                            ? Mesh->getMeshBufferCount()
                            : OriginalMesh->getMeshBufferCount();
    for (u32 b = 0; b < buffers; ++b) {
        IMeshBuffer* shown = Mesh->getMeshBuffer(b);
        const IMeshBuffer* source = OriginalMesh->getMeshBuffer(b);
        if (!shown || !source)
            continue;
        const u32 count = shown->getVertexCount() < source->getVertexCount()
                              ? shown->getVertexCount()
                              : source->getVertexCount();
        for (u32 i = 0; i < count; ++i) {
            const core::vector3df& o = source->getPosition(i);
            shown->getPosition(i).Y = o.Y + WaveHeight * sinf(time + o.X * perLength) +
                                      WaveHeight * cosf(time + o.Z * perLength);
        }
    }
    // The slopes changed with the heights, so the normals have to follow.
    if (IMeshManipulator* manipulator = SceneManager ? SceneManager->getMeshManipulator() : nullptr)
        manipulator->recalculateNormals(Mesh, false, false);
}

void CWaterSurfaceSceneNode::serializeAttributes(io::IAttributes* out,
                                                 io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    out->addFloat("WaveLength", WaveLength);
    out->addFloat("WaveSpeed", WaveSpeed);
    out->addFloat("WaveHeight", WaveHeight);
    // Runs before "Mesh" is set below, so that the source's name is the one that remains.
    CMeshSceneNode::serializeAttributes(out, options);
    // Names the mesh the water was made from, not the copy; unknown, no name.
    IMeshCache* cache = SceneManager ? SceneManager->getMeshCache() : nullptr;
    out->setAttribute("Mesh",
                      cache && OriginalMesh ? cache->getMeshFilename(OriginalMesh) : nullptr);
}

void CWaterSurfaceSceneNode::deserializeAttributes(io::IAttributes* in,
                                                   io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    WaveLength = in->getAttributeAsFloat("WaveLength");
    WaveSpeed = in->getAttributeAsFloat("WaveSpeed");
    WaveHeight = in->getAttributeAsFloat("WaveHeight");
    // The base class must read with the source in place, or the next copy would be made from
    // displaced vertices. setMesh comes before the drop so the source stays referenced, and the
    // null meets showCopy's precondition.
    if (OriginalMesh) {
        setMesh(OriginalMesh);
        OriginalMesh->drop();
        OriginalMesh = nullptr;
    }
    CMeshSceneNode::deserializeAttributes(in, options);
    showCopy(SceneManager);
}

} // namespace scene
} // namespace viz
