/*
 * Scripted scene node and animator that record what the engine does to them. registersFor queues
 * registrations, OnRegisterSceneNode replays them to the scene manager and keeps the answers, and
 * render counts and logs the draw before it runs the test's hook. Nodes and animators can point to
 * one Log vector, which they do not own, so a test can compare the order of calls across objects.
 */
#include "tests/support/TestSceneNode.h"

#include "engine/scene/ISceneManager.h"

namespace test
{

using namespace viz;

TestSceneNode::TestSceneNode(const char* name, const core::vector3df& position, s32 id)
    : ISceneNode(id, position)
{
    setName(name);
}

TestSceneNode& TestSceneNode::registersFor(scene::E_SCENE_NODE_RENDER_PASS pass,
                                           video::SMaterial* material, s32 layer, void* renderData)
{
    SRegistration r;
    r.Pass = pass;
    r.Material = material;
    r.Layer = layer;
    r.RenderData = renderData;
    Registrations.push_back(r);
    return *this;
}

void TestSceneNode::OnRegisterSceneNode()
{
    // Accepted holds one answer per registration, in the same order; it stays empty when the node
    // is invisible or has no manager.
    Accepted.clear();
    if (isVisible() && SceneManager)
        for (const SRegistration& r : Registrations)
            Accepted.push_back(SceneManager->registerNodeForRendering(
                this, r.Material, r.RenderData, r.Pass, r.Position, r.Layer));
    ISceneNode::OnRegisterSceneNode();
}

void TestSceneNode::render(void* renderData)
{
    ++Renders;
    if (Log)
        Log->push_back(getName());
    if (OnRender)
        OnRender(this, renderData);
}

scene::ISceneNode* TestSceneNode::clone()
{
    if (!Clonable)
        return nullptr;
    // On top of cloneMembers only Box, Type and Log are carried over here; the copy starts with no
    // registrations and no OnRender hook.
    TestSceneNode* copy = new TestSceneNode();
    copy->cloneMembers(this);
    copy->Box = Box;
    copy->Type = Type;
    copy->Log = Log;
    return copy;
}

void TestSceneNode::onChangedSceneManager()
{
    if (Log)
        Log->push_back(std::string("manager ") + getName());
}

void TestAnimator::animateNode(scene::ISceneNode* node, u32 timeMs)
{
    ++Runs;
    LastTime = timeMs;
    if (Log)
        Log->push_back(Name);
    if (Action)
        Action(node, timeMs);
}

scene::ISceneNodeAnimator* TestAnimator::createClone()
{
    if (!Clonable)
        return nullptr;
    // The copy gets neither Log nor Action and its counters start at zero, but it can be cloned in
    // turn.
    TestAnimator* copy = new TestAnimator();
    copy->Clonable = true;
    copy->Name = Name;
    return copy;
}

bool TestAnimator::OnEvent(const SEvent&)
{
    ++Events;
    return AbsorbsEvents;
}

} // namespace test
