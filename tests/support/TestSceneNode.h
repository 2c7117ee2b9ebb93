#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/ISceneNode.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace test
{

//! A scene node for tests: it registers itself as its Registrations say,
//! writes its name to Log when drawn or told of a new manager, and can be
//! given a box, a vertex count, a type code and a render action.
class TestSceneNode : public viz::scene::ISceneNode
{
public:
    struct SRegistration
    {
        viz::scene::E_SCENE_NODE_RENDER_PASS Pass;
        viz::video::SMaterial* Material = nullptr;
        viz::s32 Layer = 0x7FFFFFFF;
        void* RenderData = nullptr;
        const viz::core::vector3df* Position = nullptr;
    };

    explicit TestSceneNode(const char* name = "",
                           const viz::core::vector3df& position = viz::core::vector3df(0, 0, 0),
                           viz::s32 id = -1);

    //! Registers for pass once per frame from now on.
    TestSceneNode& registersFor(viz::scene::E_SCENE_NODE_RENDER_PASS pass,
                                viz::video::SMaterial* material = nullptr,
                                viz::s32 layer = 0x7FFFFFFF, void* renderData = nullptr);

    void OnRegisterSceneNode() override;
    void render(void* renderData) override;
    viz::s32 getRenderVertexCount(void*) const override { return VertexCount; }
    const viz::core::aabbox3df& getBoundingBox() const override { return Box; }
    viz::scene::ESCENE_NODE_TYPE getType() const override { return Type; }
    //! A copy with cloneMembers when Clonable, else null.
    ISceneNode* clone() override;
    void onChangedSceneManager() override;

    std::vector<SRegistration> Registrations;
    //! Registration answers of the last frame.
    std::vector<bool> Accepted;
    viz::core::aabbox3df Box;
    viz::s32 VertexCount = -1;
    viz::scene::ESCENE_NODE_TYPE Type = viz::scene::ESNT_UNKNOWN;
    bool Clonable = true;
    int Renders = 0;
    std::vector<std::string>* Log = nullptr;
    std::function<void(TestSceneNode*, void*)> OnRender;
};

//! An animator for tests that counts its calls and runs an optional action.
class TestAnimator : public viz::scene::ISceneNodeAnimator
{
public:
    void animateNode(viz::scene::ISceneNode* node, viz::u32 timeMs) override;
    void updateTime(viz::u32) override { ++TimeUpdates; }
    //! A new TestAnimator when Clonable, else null.
    ISceneNodeAnimator* createClone() override;
    bool isEventReceiverEnabled() const override { return TakesEvents; }
    bool OnEvent(const viz::SEvent&) override;
    void onBind(viz::scene::ISceneNode*) override { ++Binds; }
    void onUnbind(viz::scene::ISceneNode*) override { ++Unbinds; }

    int Runs = 0;
    int TimeUpdates = 0;
    int Binds = 0;
    int Unbinds = 0;
    int Events = 0;
    viz::u32 LastTime = 0;
    bool Clonable = false;
    bool TakesEvents = false;
    bool AbsorbsEvents = false;
    std::vector<std::string>* Log = nullptr;
    std::string Name;
    std::function<void(viz::scene::ISceneNode*, viz::u32)> Action;
};

} // namespace test
