/*
 * Scenes are written to a temporary folder, loaded through the scene manager, and checked for
 * which object each animation channel writes to. Target indices follow the order in which a test
 * lists its animations. A bound target is the address of the live value inside a node, material or
 * light, and a channel without an object keeps a null target. After binding, the tests advance the
 * scene manager, where a first update of zero sets the clock's reference, and look at the values
 * that arrive. Others remove nodes, move the animator to another root or rename a light, and check
 * that the addresses follow.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CImage.h"
#include "engine/collada/CLightSceneNode.h"
#include "engine/collada/CMaterial.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/CSceneNodeAnimator.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/SLight.h"
#include "tests/engine/collada/AnimationTestUtil.h"
#include "tests/engine/collada/ColladaTestUtil.h"
#include "tests/support/Ref.h"
#include "tests/support/SceneBuilder.h"

using namespace viz;
using namespace viz::collada;
using test::keyedFloats;
namespace bdae = tools::bdae;

namespace
{

// The quad scene with its node moving from the origin to (2, 4, 6) and its
// emissive colour turning from red to blue over one second, and a channel
// whose node is missing.
bdae::SScene movingQuad()
{
    // The order of the animations gives the target indices used below: 0 is the node's position, 1
    // the material and 2 the missing "ghost".
    bdae::SScene s = test::quadScene();
    s.Animation.Animations = {
        keyedFloats(1, {0, 1000}, {0, 0, 0, 2, 4, 6}, 1, "quadNode"),
        bdae::SAnimationLibrary::keyed("redFx", 57, {0, 1000}, {255, 0, 0, 255, 0, 0, 255, 255}),
        keyedFloats(1, {0, 1000}, {0, 0, 0, 1, 1, 1}, 1, "ghost")};
    return s;
}

class AnimatorBinding : public test::SceneFileTest
{
protected:
    // Loads the scene through the scene manager under its root.
    CRootSceneNode* load(const bdae::SScene& s, const std::string& name = "anim.bdae")
    {
        // Returns null if loading fails. Otherwise the manager's root node owns the result and the
        // caller gets a borrowed pointer.
        scene::ISceneManager* smgr = Device->getSceneManager();
        scene::ISceneNode* root = smgr->loadColladaScene(write(name, s).c_str());
        if (!root)
            return nullptr;
        smgr->getRootSceneNode()->addChild(root);
        // addChild has taken a reference of its own, so the one from loading is given back;
        // without this the scene would outlive its parent.
        root->drop();
        return static_cast<CRootSceneNode*>(root);
    }
    // Returns the first animator of the root, or null if the scene has none.
    static CSceneNodeAnimator* animatorOf(scene::ISceneNode* root)
    {
        return root->getAnimators().empty()
                   ? nullptr
                   : static_cast<CSceneNodeAnimator*>(root->getAnimators()[0]);
    }
};

} // namespace

TEST_F(AnimatorBinding, AWrittenSceneAnimatesThroughTheSceneManager)
{
    CRootSceneNode* root = load(movingQuad());
    ASSERT_NE(root, nullptr);
    CSceneNodeAnimator* animator = animatorOf(root);
    ASSERT_NE(animator, nullptr);
    scene::ISceneNode* node = root->getSceneNodeFromUID("quadNode");
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->isAnimated(4));
    EXPECT_FALSE(node->isAnimated(2));
    // The channel points straight at the node's own vector; the comparison relies on getPosition
    // returning a reference.
    EXPECT_EQ(animator->getTarget(0)->Target, &node->getPosition());
    EXPECT_EQ(animator->getTarget(2)->Target, nullptr) << "absent node skipped";
    video::SMaterial& material = root->Materials[0]->getMaterial();
    EXPECT_EQ(animator->getTarget(1)->Target, &material);

    scene::ISceneManager* smgr = Device->getSceneManager();
    struct SStep
    {
        // Milliseconds added by this update, not an absolute time: the three steps reach 0, 500
        // and 1000. Halfway the position is (1, 2, 3), and the colour 255 * 0.5 is cut off to 127.
        f32 Step;
        core::vector3df Position;
        video::SColor Emissive;
    } steps[] = {{0.f, {0.f, 0.f, 0.f}, video::SColor(255, 255, 0, 0)},
                 {500.f, {1.f, 2.f, 3.f}, video::SColor(255, 127, 0, 127)},
                 {500.f, {2.f, 4.f, 6.f}, video::SColor(255, 0, 0, 255)}};
    for (const SStep& step : steps) {
        // Cleared before each step, so that the bits seen afterwards come from this update.
        material.DirtyFlags = 0;
        smgr->update(step.Step);
        EXPECT_EQ(node->getPosition(), step.Position) << step.Step;
        EXPECT_EQ(material.EmissiveColor, step.Emissive) << step.Step;
        // The first update merely sets the clock's reference, so no dirty bits are expected of it.
        if (step.Step > 0.f) {
            EXPECT_EQ(material.DirtyFlags, static_cast<u32>(video::EMD_OTHER)) << step.Step;
        }
    }
    // Past the end the clip rests: nothing changes, nothing is dirty.
    material.DirtyFlags = 0;
    smgr->update(250.f);
    EXPECT_EQ(material.DirtyFlags, 0u);
}

TEST_F(AnimatorBinding, DestroyingAnAnimatedNodeUnbindsItsTargets)
{
    bdae::SScene s = movingQuad();
    // The lookup ignores case; unbinding goes by the node, not its UID.
    s.Animation.Animations[0].Channels[0].Target = "QUADNODE";
    CRootSceneNode* root = load(s);
    ASSERT_NE(root, nullptr);
    CSceneNodeAnimator* animator = animatorOf(root);
    scene::ISceneNode* node = root->getSceneNodeFromUID("quadNode");
    ASSERT_EQ(animator->getTarget(0)->Target, &node->getPosition());
    node->remove();
    // Removing the node must clear its target, because the address lies inside the node and would
    // dangle. The material belongs to the root and stays bound.
    EXPECT_EQ(animator->getTarget(0)->Target, nullptr);
    EXPECT_NE(animator->getTarget(1)->Target, nullptr);
    scene::ISceneManager* smgr = Device->getSceneManager();
    // Updating with one empty target must skip that channel and still drive the other: after 1000
    // ms the colour is blue.
    smgr->update(0.f);
    smgr->update(1000.f);
    EXPECT_EQ(root->Materials[0]->getMaterial().EmissiveColor, video::SColor(255, 0, 0, 255));
}

TEST_F(AnimatorBinding, BindingFollowsTheRootItJoins)
{
    CRootSceneNode* first = load(movingQuad(), "a.bdae");
    CRootSceneNode* second = load(movingQuad(), "b.bdae");
    ASSERT_TRUE(first && second);
    CSceneNodeAnimator* animator = animatorOf(first);
    // The reference holder takes over a count without adding one, as it does for a newly created
    // object, so the grab below supplies the count it will drop. It keeps the animator alive while
    // both roots let go of it.
    test::Ref<CSceneNodeAnimator> held(animator);
    animator->grab();

    // Another kind of node binds nothing.
    animator->onBind(Device->getSceneManager()->getRootSceneNode());
    EXPECT_EQ(animator->getBoundNode(), first);

    // A second root first unbinds the first.
    scene::ISceneNode* firstNode = first->getSceneNodeFromUID("quadNode");
    // The first root is not told to remove the animator; joining the second is enough to move the
    // binding.
    second->addAnimator(animator);
    EXPECT_EQ(animator->getBoundNode(), second);
    EXPECT_EQ(animator->getTarget(0)->Target,
              &second->getSceneNodeFromUID("quadNode")->getPosition());
    EXPECT_EQ(firstNode->getReferenceCount(), 1) << "no longer holds the animator";
    // Leaving the bound root clears all targets, and the animator stays without a node until it is
    // bound again.
    second->removeAnimator(animator);
    EXPECT_EQ(animator->getBoundNode(), nullptr);
    for (s32 i = 0; i < animator->getTargetCount(); ++i)
        EXPECT_EQ(animator->getTarget(i)->Target, nullptr);
    // The first root still lists the animator from loading, although the binding has moved away,
    // so it is taken out here.
    first->removeAnimator(animator);
}

TEST_F(AnimatorBinding, ImagesLightsAndSharedEffectsBindToTheirFirstObject)
{
    bdae::SScene s = test::richScene();
    s.Images.push_back({"flip", ""});
    s.Animation.AnimatedImages.push_back({2, {0, 100}, {"a.png", "b.png"}, 0});
    // These five animations give targets 0 to 4, and the animated image added above gives target
    // 5.
    s.Animation.Animations = {bdae::SAnimationLibrary::keyed(
                                  "flip", 15, {0, 100}, bdae::SAnimationLibrary::words({0, 0})),
                              bdae::SAnimationLibrary::keyed("spot", 16, {0}, {255, 128, 0}),
                              bdae::SAnimationLibrary::keyed("redFx", 22, {0}, {7}),
                              keyedFloats(28, {0}, {1.f}, 1, "particles"),
                              keyedFloats(14, {0}, {1.f}, 1, "morph")};
    // A second material over the same effect.
    s.Materials.push_back(s.Materials[0]);
    s.Materials.back().Name = "red2";
    // The copied node needs a UID of its own and another binding index, so that it shows the
    // second material and not the first.
    bdae::SNode second = s.VisualScenes[0].Nodes[0];
    second.UID = "quad2";
    second.Instances[0].Bindings[0].Index = 2;
    s.VisualScenes[0].Nodes.push_back(second);
    CRootSceneNode* root = load(s);
    ASSERT_NE(root, nullptr);
    CSceneNodeAnimator* animator = animatorOf(root);
    ASSERT_EQ(animator->getTargetCount(), 6);
    // Both image-list channels of "flip" share one image object.
    ASSERT_EQ(root->Images.size(), 1u);
    EXPECT_EQ(animator->getTarget(0)->Target, root->Images[0]->getTextureSlot());
    EXPECT_EQ(animator->getTarget(5)->Target, root->Images[0]->getTextureSlot());
    ASSERT_EQ(root->Lights.size(), 1u);
    EXPECT_EQ(animator->getTarget(1)->Target, &root->Lights[0]->getLightData().DiffuseColor);
    CMaterial* red = root->findMaterial("red");
    ASSERT_NE(red, nullptr);
    // Both materials use the effect "redFx", but a channel has one target, and it goes to the
    // first material, "red".
    EXPECT_EQ(animator->getTarget(2)->Target, &red->getMaterial());
    // Neither "particles" nor "morph" finds an object to bind to here, which leaves the targets
    // empty without failing the load.
    EXPECT_EQ(animator->getTarget(3)->Target, nullptr);
    EXPECT_EQ(animator->getTarget(4)->Target, nullptr);
    scene::ISceneManager* smgr = Device->getSceneManager();
    smgr->update(0.f);
    smgr->update(10.f);
    // The key bytes are turned into floats from 0 to 1, so 128 arrives as 128 / 255.
    EXPECT_FLOAT_EQ(root->Lights[0]->getLightData().DiffuseColor.g, 128.f / 255.f);
    EXPECT_EQ(red->getMaterial().DiffuseColor.getRed(), 7u);
    ASSERT_NE(root->findMaterial("red2"), nullptr);
    // The second material keeps its red at 0, which shows that the value 7 went to one material
    // and not to the shared effect.
    EXPECT_EQ(root->findMaterial("red2")->getMaterial().DiffuseColor.getRed(), 0u);
}

TEST_F(AnimatorBinding, LightColourChannelsBindThroughTheLightIdentifier)
{
    bdae::SScene s = test::quadScene();
    bdae::SLight spot;
    spot.Name = "spot";
    bdae::SLight fill = spot;
    fill.Name = "fill";
    s.Lights = {spot, fill};
    bdae::SNode lamps;
    lamps.UID = "lamps";
    lamps.Instances = {bdae::SInstance{4, "", "#spot", {}, 0},
                       bdae::SInstance{4, "", "#fill", {}, 0}};
    s.VisualScenes[0].Nodes.push_back(lamps);
    struct SCase
    {
        const char* Uri;
        int Before, After; // the light bound before and after the rename; -1 none
    };
    // The light at index 1 starts as "fill" and becomes "renamed", so those two rows swap their
    // results. "FILL" matches in neither round: unlike the lookup of node UIDs, this one minds
    // case.
    const SCase cases[] = {
        {"spot", 0, 0}, {"fill", 1, -1}, {"FILL", -1, -1}, {"nobody", -1, -1}, {"renamed", -1, 1},
    };
    // Each case adds one channel, so target i belongs to cases[i] in both loops below.
    for (const SCase& c : cases)
        s.Animation.Animations.push_back(
            bdae::SAnimationLibrary::keyed(c.Uri, 16, {0}, {0, 255, 0}));
    CRootSceneNode* root = load(s);
    ASSERT_NE(root, nullptr);
    CSceneNodeAnimator* animator = animatorOf(root);
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(root->Lights.size(), 2u);
    // Turns a case's light number into the address expected as target, with null for -1.
    const auto bound = [&](int light) -> void* {
        return light < 0 ? nullptr
                         : &root->Lights[static_cast<u32>(light)]->getLightData().DiffuseColor;
    };
    EXPECT_STREQ(root->Lights[1]->getLightID(), "fill");
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(animator->getTarget(static_cast<s32>(i))->Target, bound(cases[i].Before))
            << cases[i].Uri;

    // Binding asks the light for its identifier, not its record for a name.
    root->Lights[1]->setId("renamed");
    // Runs the lookup again for the new identifier; targets that no longer match have to become
    // null as well.
    animator->forceBind();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(animator->getTarget(static_cast<s32>(i))->Target, bound(cases[i].After))
            << cases[i].Uri;
    scene::ISceneManager* smgr = Device->getSceneManager();
    smgr->update(0.f);
    smgr->update(10.f);
    // Light 1 is now driven by the "renamed" channel, whose key 0, 255, 0 arrives as green 1 and
    // red 0.
    EXPECT_FLOAT_EQ(root->Lights[1]->getLightData().DiffuseColor.g, 1.f);
    EXPECT_FLOAT_EQ(root->Lights[1]->getLightData().DiffuseColor.r, 0.f);
}

TEST_F(AnimatorBinding, TargetsAreSetByChannelAndAllUnbindAtOnce)
{
    bdae::SScene s = movingQuad();
    bdae::SAnimation weight1 = keyedFloats(14, {0}, {1.f}, 1, "morph");
    // The weight's channel is appended after the three of movingQuad, so it has index 3 below.
    weight1.Channels[0].SubIndex = 1;
    s.Animation.Animations.push_back(weight1);
    CRootSceneNode* root = load(s);
    ASSERT_NE(root, nullptr);
    CSceneNodeAnimator* animator = animatorOf(root);
    const SChannel weight = animator->getAnimationTrack(3);
    const SChannel ghost = animator->getAnimationTrack(2);
    EXPECT_TRUE(animator->hasCompatibleTarget(weight));
    // The question is whether the animator has a target entry for the channel, not whether an
    // object is bound: "ghost" has none and still answers true. Index 99 gives a channel that
    // matches nothing.
    EXPECT_TRUE(animator->hasCompatibleTarget(ghost));
    EXPECT_FALSE(animator->hasCompatibleTarget(animator->getAnimationTrack(99)));
    f32 morph = 0.f;
    EXPECT_TRUE(animator->setCompatibleTarget(weight, &morph));
    EXPECT_EQ(animator->getTarget(3)->Target, &morph);
    f32 position[3] = {};
    // Sets the target by the channel's name; the array has three floats because the keys of
    // "ghost" do.
    animator->setTarget("ghost", position);
    EXPECT_EQ(animator->getTarget(2)->Target, position);

    scene::ISceneNode* node = root->getSceneNodeFromUID("quadNode");
    const s32 held = animator->getReferenceCount();
    // Also clears the two targets set by hand, which point to local variables of this test.
    animator->onUnbindAll();
    EXPECT_EQ(animator->getBoundNode(), nullptr);
    EXPECT_EQ(animator->getReferenceCount(), held - 1) << "the node's bound list let it go";
    for (s32 i = 0; i < animator->getTargetCount(); ++i)
        EXPECT_EQ(animator->getTarget(i)->Target, nullptr) << i;
    // Binding again finds the objects anew.
    animator->onBind(root);
    // The node stayed in the tree, so the new lookup ends at the same address as before.
    EXPECT_EQ(animator->getTarget(0)->Target, &node->getPosition());
}
