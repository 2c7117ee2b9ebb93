/*
 * Draws one mesh many times from a single scene node. Units are plain records without nodes of
 * their own; render builds a world matrix for each and sends the mesh's buffers again under the
 * one shared material. The material's type decides the pass for the whole batch. With a null mesh
 * units are still stored, but nothing is registered or drawn.
 */
#include "game/scene/CollectMeshSceneNode.h"

#include <cmath>

#include "engine/scene/IColladaMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"
#include "game/render/RenderPasses.h"
#include "game/scene/SceneUtilities.h"

using namespace viz;

namespace
{

// Types not listed here go to the solid pass, so a new blended type has to be added for its units
// to be drawn with the transparent ones.
bool drawnTransparent(s32 type)
{
    switch (type) {
    case video::EMT_TRANSPARENT_ADD_COLOR:
    case video::EMT_TRANSPARENT_ALPHA_CHANNEL:
    case video::EMT_TRANSPARENT_VERTEX_ALPHA:
    case video::EMT_TRANSPARENT_REFLECTION_2_LAYER:
    case video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA:
    case video::EMT_2D_ALPHA:
        return true;
    default:
        return false;
    }
}

} // namespace

CollectMeshSceneNode::CollectMeshSceneNode(scene::IColladaMesh* mesh, s32 id,
                                           const core::vector3df& position,
                                           const core::quaternion& rotation,
                                           const core::vector3df& scale)
    : ISceneNode(id, position, rotation, scale), m_Mesh(mesh)
{
    m_Material.setFlag(video::EMF_LIGHTING, false);
    if (m_Mesh) {
        // This reference is given back in the destructor, so the mesh outlives its creator's own
        // reference.
        m_Mesh->grab();
        UseVBO(m_Mesh);
    }
    // The box follows only the unit added last, and units may be rewritten in place, so culling by
    // it could hide units that are in view.
    setAutomaticCulling(scene::EAC_OFF);
}

CollectMeshSceneNode::~CollectMeshSceneNode()
{
    if (m_Mesh)
        m_Mesh->drop();
}

void CollectMeshSceneNode::setMaterial(const video::SMaterial& material)
{
    m_Material = material;
    // The assignment also brings in the caller's lighting flag, so it is cleared again after the
    // copy.
    m_Material.setFlag(video::EMF_LIGHTING, false);
}

s32 CollectMeshSceneNode::addUnit(const STUnitInfo& unit)
{
    m_Units.push_back(unit);
    if (m_Mesh) {
        const core::vector3df offset(unit.PosX, unit.PosY, unit.PosZ);
        const core::aabbox3df& box = m_Mesh->getBoundingBox();
        m_Box = core::aabbox3df(box.MinEdge + offset, box.MaxEdge + offset);
    }
    return static_cast<s32>(m_Units.size()) - 1;
}

void CollectMeshSceneNode::OnRegisterSceneNode()
{
    if (IsVisible && m_Mesh && SceneManager)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr,
                                               drawnTransparent(m_Material.MaterialType)
                                                   ? scene::ESNRP_TRANSPARENT
                                                   : scene::ESNRP_SOLID,
                                               nullptr, 0x7FFFFFFF);
    ISceneNode::OnRegisterSceneNode();
}

core::matrix4 CollectMeshSceneNode::getUnitWorldMatrix(const STUnitInfo& u) const
{
    // The engine's rotation matrix of the quaternion, elements 0-2, 4-6 and 8-10.
    core::matrix4 m = core::quaternion(u.RotX, u.RotY, u.RotZ, u.RotW).getMatrix();
    // Each factor multiplies one group of three elements, so the scale acts along the unit's own
    // axes, before its turn: a scale of (2, 1, 1) doubles elements 0-2 and leaves 4-6 and 8-10.
    // Factors within a millionth of 1 skip the work.
    const f32 scale[3] = {u.ScaleX, u.ScaleY, u.ScaleZ};
    if (std::fabs(scale[0] - 1.f) > 0.000001f || std::fabs(scale[1] - 1.f) > 0.000001f ||
        std::fabs(scale[2] - 1.f) > 0.000001f)
        for (u32 axis = 0; axis < 3; ++axis)
            for (u32 k = 0; k < 3; ++k)
                m[axis * 4 + k] *= scale[axis];
    // The position lies outside the scaled elements, so the unit's own scale does not move it; a
    // parent's scale does.
    m[12] = u.PosX;
    m[13] = u.PosY;
    m[14] = u.PosZ;
    // Without a parent the unit matrix alone places the unit.
    if (!Parent || Parent->getAbsoluteTransformation().getDefinitelyIdentityMatrix())
        return m;
    // The parent stands on the left: the unit's matrix applies first, then the parent's.
    return Parent->getAbsoluteTransformation() * m;
}

void CollectMeshSceneNode::render(void*)
{
    video::IVideoDriver* driver = RenderPasses::getVideoDriver();
    if (!m_Mesh || !driver)
        return;
    // Set once for all units; only the world transform changes between them.
    driver->setMaterial(m_Material);
    for (const STUnitInfo& unit : m_Units) {
        driver->setTransform(video::ETS_WORLD, getUnitWorldMatrix(unit));
        for (u32 i = 0; i < m_Mesh->getMeshBufferCount(); ++i)
            driver->drawMeshBuffer(m_Mesh->getMeshBuffer(i));
    }
}
