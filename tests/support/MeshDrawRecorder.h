#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/CSceneManager.h"
#include "tests/support/RecordingVideoDriver.h"

namespace test
{

//! A recording driver that also keeps every mesh buffer drawn, with the
//! material type and the world matrix it was drawn under.
class MeshDrawRecorder : public RecordingVideoDriver
{
public:
    struct SDraw
    {
        const viz::scene::IMeshBuffer* Buffer;
        viz::s32 MaterialType;
        viz::core::matrix4 World;
    };

    void setTransform(viz::video::E_TRANSFORMATION_STATE state,
                      const viz::core::matrix4& mat) override;
    void setMaterial(const viz::video::SMaterial& material) override;
    void drawMeshBuffer(const viz::scene::IMeshBuffer* mb) override;

    //! How often the buffer was drawn.
    size_t drawsOf(const viz::scene::IMeshBuffer* mb) const;

    std::vector<SDraw> Draws;
    viz::s32 MaterialType = 0;
    viz::core::matrix4 World;
};

//! A scene manager that keeps every registration it is asked for.
class RegistrationRecorder : public viz::scene::CSceneManager
{
public:
    struct SRegistration
    {
        viz::scene::ISceneNode* Node;
        viz::video::SMaterial* Material;
        void* RenderData;
        viz::scene::E_SCENE_NODE_RENDER_PASS Pass;
        viz::s32 Layer;
    };

    explicit RegistrationRecorder(viz::video::IVideoDriver* driver,
                                  viz::io::IFileSystem* fs = nullptr)
        : CSceneManager(driver, fs, nullptr, nullptr, nullptr)
    {}

    bool registerNodeForRendering(viz::scene::ISceneNode* node, viz::video::SMaterial* material,
                                  void* renderData, viz::scene::E_SCENE_NODE_RENDER_PASS pass,
                                  const viz::core::vector3df* position, viz::s32 layer) override;

    //! The passes registered, in order.
    std::vector<viz::scene::E_SCENE_NODE_RENDER_PASS> passes() const;

    std::vector<SRegistration> Registrations;
};

//! A scene manager over a mesh draw recorder, for node tests.
class MeshSceneTest : public ::testing::Test
{
protected:
    MeshSceneTest();
    ~MeshSceneTest() override;

    //! One drawAll with the registrations and draws of earlier frames forgotten.
    void frame();

    MeshDrawRecorder* Driver;
    RegistrationRecorder* Smgr;
    //! The same manager through its interface, where the defaults are.
    viz::scene::ISceneManager* Scene;
};

} // namespace test
