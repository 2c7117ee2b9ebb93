#pragma once

#include "engine/scene/ISceneNode.h"
#include "engine/video/SMaterial.h"

namespace test
{

//! A node with two materials that draws, in the transparent pass, a 2 × 2
//! quad at its origin facing -z with its first material: white vertices,
//! texture coordinates (0, 0) at the top left to (1, 1) at the bottom right.
//! Both materials start solid, unlit, without depth test or culling; the
//! second is of another type, so that changes to the first show alone.
class MaterialQuadNode : public viz::scene::ISceneNode
{
public:
    MaterialQuadNode();

    void OnRegisterSceneNode() override;
    void render(void*) override;
    const viz::core::aabbox3df& getBoundingBox() const override { return Box; }
    viz::video::SMaterial* getMaterial(viz::u32 i) override
    {
        return i < 2 ? &Materials[i] : nullptr;
    }
    viz::u32 getMaterialCount() const override { return 2; }

    viz::video::SMaterial Materials[2];
    viz::core::aabbox3df Box;
};

} // namespace test
