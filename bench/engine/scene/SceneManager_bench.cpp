// One frame of a scene of 10,000 nodes in a tree of depth 4, each turned by
// its own animator, half of them behind the camera: animated, culled, sorted,
// registered and drawn into a driver that draws nothing. Times are
// microseconds a frame; "allocs" counts the heap allocations of a frame.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/support/CountingAllocations.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/video/SMaterial.h"
#include "tests/support/RecordingVideoDriver.h"

using namespace viz;
using namespace viz::scene;

namespace
{

// Turns its node about y by a tenth of a degree a millisecond.
class TurnAnimator : public ISceneNodeAnimator
{
public:
    void animateNode(ISceneNode* node, u32 timeMs) override
    {
        node->setRotation(
            core::quaternion(0.0f, static_cast<f32>(timeMs % 3600) * 0.0017453f, 0.0f));
    }
    ISceneNodeAnimator* createClone() override { return new TurnAnimator(); }
};

// A solid node with one of a few shared materials, drawn as a world matrix
// and a material.
class BenchNode : public ISceneNode
{
public:
    BenchNode(const core::vector3df& position, video::SMaterial* material)
        : ISceneNode(-1, position), Material(material)
    {}

    void OnRegisterSceneNode() override
    {
        if (!IsVisible)
            return;
        SceneManager->registerNodeForRendering(this, Material, nullptr, ESNRP_SOLID);
        ISceneNode::OnRegisterSceneNode();
    }
    void render(void*) override
    {
        video::IVideoDriver* driver = SceneManager->getVideoDriver();
        driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
        driver->setMaterial(*Material);
    }
    const core::aabbox3df& getBoundingBox() const override { return Box; }

private:
    video::SMaterial* Material;
    core::aabbox3df Box;
};

// Levels of 10, 90, 900 and 9,000 nodes: 10,000 in all.
const u32 Fanout[] = {10, 9, 10, 10};

void addLevel(ISceneNode* parent, u32 level, video::SMaterial* materials, u32& count)
{
    if (level == 4)
        return;
    for (u32 i = 0; i < Fanout[level]; ++i) {
        core::vector3df position(static_cast<f32>(i) * 3.0f - 12.0f, 0.0f, 2.0f);
        // The first level puts half the scene in front of the camera, half behind.
        if (level == 0)
            position.set(static_cast<f32>(i % 5) * 40.0f - 80.0f, 0.0f, i < 5 ? 300.0f : -300.0f);
        BenchNode* node = new BenchNode(position, &materials[count % 4]);
        TurnAnimator* animator = new TurnAnimator();
        node->addAnimator(animator);
        animator->drop();
        parent->addChild(node);
        node->drop();
        ++count;
        addLevel(node, level + 1, materials, count);
    }
}

void BM_SceneFrame(benchmark::State& state)
{
    test::RecordingVideoDriver* driver = new test::RecordingVideoDriver();
    driver->Recording = false;
    CSceneManager* manager = new CSceneManager(driver, nullptr, nullptr, nullptr, nullptr);
    static_cast<ISceneManager*>(manager)->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                                             core::vector3df(0, 0, 100));
    video::SMaterial materials[4];
    for (u32 i = 0; i < 4; ++i)
        materials[i].MaterialType = static_cast<s32>(i);
    u32 count = 0;
    addLevel(manager, 0, materials, count);

    // Warm up: the render lists reach their size.
    for (int i = 0; i < 3; ++i) {
        manager->update(16.0f);
        manager->drawAll();
    }

    const long before = bench::Allocations.load();
    for (auto _ : state) {
        manager->update(16.0f);
        manager->drawAll();
    }
    const std::size_t frames = static_cast<std::size_t>(state.iterations());
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(bench::Allocations.load() - before) / static_cast<double>(frames));
    state.counters["nodes"] = count;
    state.counters["culled"] = manager->getParameters()->getAttributeAsInt("culled");

    manager->drop();
    driver->drop();
}

} // namespace

BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);
