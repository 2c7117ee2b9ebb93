#include "game/scene/SpriteNode.h"

#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SColor.h"
#include "engine/video/SMaterial.h"
#include "game/render/RenderPasses.h"

using namespace viz;

namespace
{

const s32 MATERIAL_TRANSPARENT_TEXTURE_VERTEX_ALPHA = 25;
const s32 OWN_LAYER = 0x7FFFFFFF;

} // namespace

SpriteNode::SpriteNode(int alpha)
    : ISceneNode(-1), m_Arrays(), m_Positions{},
      m_TexCoords{0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 0.f}, m_Indices{0, 1, 2, 0, 2, 3},
      m_Alpha(alpha)
{
    const u32 color = video::SColor(static_cast<u32>(alpha), 255, 255, 255).color;
    for (u32& c : m_Colors)
        c = color;
    m_Arrays.Position = {video::EVCT_FLOAT, m_Positions, 12};
    m_Arrays.TexCoord[0].Type = video::EVCT_FLOAT;
    m_Arrays.TexCoord[0].Data = m_TexCoords;
    m_Arrays.TexCoord[0].Stride = 8;
    m_Arrays.Color = {video::EVCT_UNSIGNED_BYTE, m_Colors, 4};
    for (int i = 0; i < 3; ++i) {
        m_Arrays.PositionScale[i] = 1.f;
        m_Arrays.TexCoord[0].Scale[i] = 1.f;
        m_Arrays.TexCoord[1].Scale[i] = 1.f;
    }
    updateCorners();
}

void SpriteNode::updateCorners()
{
    const f32 x0 = m_Center.X - m_Width / 2, x1 = m_Center.X + m_Width / 2;
    const f32 y0 = m_Center.Y - m_Height / 2, y1 = m_Center.Y + m_Height / 2;
    const f32 xs[4] = {x0, x0, x1, x1};
    const f32 ys[4] = {y0, y1, y1, y0};
    for (int i = 0; i < 4; ++i) {
        m_Positions[i * 3] = xs[i];
        m_Positions[i * 3 + 1] = ys[i];
        m_Positions[i * 3 + 2] = m_Center.Z;
    }
    // The box moved without the transformation changing.
    Flags |= ESNF_BOX_STALE;
}

void SpriteNode::setPosition(const core::vector3df& position)
{
    m_Center = position;
    updateCorners();
}

void SpriteNode::setSize(f32 width, f32 height)
{
    m_Width = width;
    m_Height = height;
    updateCorners();
}

void SpriteNode::setTexture(const char* fileName)
{
    video::IVideoDriver* driver = RenderPasses::getVideoDriver();
    m_Texture = driver && fileName ? driver->getTexture(fileName) : nullptr;
}

const core::aabbox3df& SpriteNode::getBoundingBox() const
{
    static core::aabbox3df shared(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f);
    shared.MinEdge.set(m_Positions[0], m_Positions[1], m_Positions[2]);
    shared.MaxEdge.set(m_Positions[6], m_Positions[7], m_Positions[8]);
    return shared;
}

void SpriteNode::OnRegisterSceneNode()
{
    // A hidden sprite is not drawn.
    if (IsVisible && SceneManager)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr, scene::ESNRP_TRANSPARENT,
                                               nullptr, OWN_LAYER);
    ISceneNode::OnRegisterSceneNode();
}

void SpriteNode::render(void*)
{
    // A sprite outside the scene is drawn by hand, with the hub's driver.
    video::IVideoDriver* driver =
        SceneManager ? SceneManager->getVideoDriver() : RenderPasses::getVideoDriver();
    if (!driver)
        return;
    video::SMaterial material;
    material.setMaterialType(MATERIAL_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
    material.setTexture(0, m_Texture);
    material.setParam1(static_cast<f32>(m_Alpha));
    if (!SceneManager) {
        // Drawn by hand, as paint into a picture: over whatever the picture's
        // depth holds, either way round, in the texture's own colours.
        material.setFlag(video::EMF_ZBUFFER, false);
        material.setFlag(video::EMF_BACK_FACE_CULLING, false);
        material.setFlag(video::EMF_LIGHTING, false);
    }
    // In the scene the corners lie in the node's space, like every other
    // node's geometry; drawn by hand, in the space its caller set.
    if (SceneManager)
        driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    driver->setMaterial(material);
    driver->drawVertexPrimitiveList(&m_Arrays, m_Indices, 0, 4, 2, video::EVT_COMPONENT_ARRAYS,
                                    scene::EPT_TRIANGLES, video::EIT_16BIT, nullptr);
}
