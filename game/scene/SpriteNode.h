#pragma once

#include "engine/scene/ISceneNode.h"
#include "engine/video/S3DVertex.h"

namespace viz::video
{
class ITexture;
}

//! A textured, alpha-blended rectangle of constant z, drawn in the scene's
//! transparent pass; given by its centre and size.
class SpriteNode : public viz::scene::ISceneNode
{
public:
    //! A sprite of the alpha (0 to 255) covering no area at the origin.
    explicit SpriteNode(int alpha);

    void OnRegisterSceneNode() override;
    void render(void* renderData) override;
    //! Corner 0 to corner 2, in one box shared by every sprite: valid until
    //! the next call on any sprite.
    const viz::core::aabbox3df& getBoundingBox() const override;
    //! Moves the rectangle's centre; the node's own transformation stays.
    void setPosition(const viz::core::vector3df& position) override;
    using ISceneNode::setPosition;

    //! The driver's texture of that name, loaded on first use; not held.
    void setTexture(const char* fileName);
    void setSize(viz::f32 width, viz::f32 height);

    viz::video::ITexture* getTexture() const { return m_Texture; }
    const viz::f32* getCorners() const { return m_Positions; }
    viz::u32 getColor(viz::u32 corner) const { return m_Colors[corner]; }

private:
    void updateCorners();

    viz::video::S3DVertexComponentArrays m_Arrays;
    viz::f32 m_Positions[4 * 3];
    viz::f32 m_TexCoords[4 * 2];
    viz::u32 m_Colors[4];
    viz::u16 m_Indices[6];
    viz::video::ITexture* m_Texture = nullptr;
    viz::core::vector3df m_Center;
    viz::f32 m_Width = 0.f;
    viz::f32 m_Height = 0.f;
    viz::s32 m_Alpha;
};
