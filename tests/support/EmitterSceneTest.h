#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/collada/CParticleSystemSceneNode.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/SMaterial.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tools/bdae/SScene.h"

namespace test
{

//! The recording driver keeping what each vertex-list draw was given.
class DrawListDriver : public RecordingVideoDriver
{
public:
    struct SDraw
    {
        viz::u32 Vertices;
        viz::u32 Primitives;
        viz::video::E_VERTEX_TYPE VertexType;
        viz::scene::E_PRIMITIVE_TYPE PrimitiveType;
        viz::video::E_INDEX_TYPE IndexType;
        //! The first vertex's position and the diffuse colour of the
        //! material set last.
        viz::core::vector3df First;
        viz::video::SColor Diffuse;
        viz::s32 MaterialType;
    };

    void setMaterial(const viz::video::SMaterial& material) override;
    void drawVertexPrimitiveList(const void* vertices, const void* indexList, viz::u32 vertexStart,
                                 viz::u32 vertexEnd, viz::u32 primitiveCount,
                                 viz::video::E_VERTEX_TYPE vType,
                                 viz::scene::E_PRIMITIVE_TYPE pType, viz::video::E_INDEX_TYPE iType,
                                 viz::video::IDriverBinding** binding) override;

    std::vector<SDraw> Draws;
    viz::video::SMaterial Material;
};

/*! A scene manager over a DrawListDriver with a camera three units before the origin, and a
    scene cache: written particle scenes are built under the manager's root and run frame by
    frame. */
class EmitterSceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! Writes and builds the scene (with its animator); its root.
    viz::collada::CRootSceneNode* load(const tools::bdae::SScene& s,
                                       const char* name = "particles.bdae");
    //! The first particle-system node under the root.
    static viz::collada::CParticleSystemSceneNode* emitter(viz::scene::ISceneNode* root);
    //! Moves the scene clock by step milliseconds and draws a frame.
    void frame(viz::f32 stepMs);

    DrawListDriver* Driver = nullptr;
    viz::scene::CSceneManager* Manager = nullptr;
    viz::collada::CResFileManager* Cache = nullptr;
};

} // namespace test
