#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/CSceneManager.h"
#include "tests/support/RecordingVideoDriver.h"

namespace test
{

/*! A recording driver that also keeps every mesh buffer drawn, with the material type, the
    world matrix and the positions (of float component arrays) it was drawn with. It stands in
    for the driver's process buffers on the processor: scratch storage is lent from blocks it
    keeps for reuse, so warm frames allocate nothing, and every lending and return is counted;
    storage of a binding is never held (a binding without storage answers 16). */
class MeshDrawRecorder : public RecordingVideoDriver
{
public:
    struct SDraw
    {
        const viz::scene::IMeshBuffer* Buffer;
        viz::s32 MaterialType;
        viz::core::matrix4 World;
        //! Vertices [start, end) of the buffer as drawn.
        std::vector<viz::core::vector3df> Positions;
    };

    void setTransform(viz::video::E_TRANSFORMATION_STATE state,
                      const viz::core::matrix4& mat) override;
    void setMaterial(const viz::video::SMaterial& material) override;
    void drawMeshBuffer(const viz::scene::IMeshBuffer* mb) override;
    viz::u32 getProcessBuffer(viz::u32 start, viz::u32 end, viz::u32 components,
                              viz::video::E_PROCESS_BUFFER_TYPE type,
                              viz::video::S3DVertexComponentArrays& arrays,
                              viz::video::IDriverBinding** binding, bool create) override;
    void releaseProcessBuffer(viz::video::E_PROCESS_BUFFER_TYPE type, void* buffer, viz::u32 start,
                              viz::u32 stride) override;

    //! How often the buffer was drawn.
    size_t drawsOf(const viz::scene::IMeshBuffer* mb) const;
    //! Scratch storage lent and not given back.
    size_t outstanding() const { return Lent - Returned; }

    std::vector<SDraw> Draws;
    viz::s32 MaterialType = 0;
    viz::core::matrix4 World;
    //! Scratch storage is lent while fewer than this many were lent
    //! (then the answer is 8).
    size_t LendLimit = static_cast<size_t>(-1);
    //! Off, draws keep no positions (for benchmarks).
    bool KeepPositions = true;
    size_t Lent = 0;
    size_t Returned = 0;
    //! Returns of storage that was not out.
    size_t BadReturns = 0;

private:
    struct SBlock
    {
        std::vector<viz::u8> Bytes;
        bool Out = false;
    };
    std::vector<SBlock> Blocks;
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
