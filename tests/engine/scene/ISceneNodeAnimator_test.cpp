/*
 * Checks how the animator base class holds an optional timeline controller and forwards clip
 * requests to it. A fake controller with two clips records the current clip, so a test can call
 * the animator and then read the outcome from the fake. Reference counts show who holds the
 * controller: one for the test, and one for the animator while it is set.
 */
#include <gtest/gtest.h>

#include <strings.h>

#include <string>
#include <vector>

#include "engine/SEvent.h"
#include "engine/scene/ITimelineController.h"
#include "tests/support/Ref.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;
using test::TestAnimator;

namespace
{

// Two clips, "Walk" and "Run"; remembers the clip it was set to.
class FakeTimeline : public ITimelineController
{
public:
    void setClip(s32 clipIndex) override { Current = clipIndex; }
    // An unknown name returns -1 and leaves Current as it was.
    s32 setClip(const c8* clipName) override
    {
        const s32 index = getClipIndex(clipName);
        if (index >= 0)
            Current = index;
        return index;
    }
    s32 getClipIndex(const c8* clipName) const override
    {
        const char* const names[] = {"Walk", "Run"};
        // Matching ignores case, so "rUN" finds index 1; a null name matches nothing and falls
        // through to -1.
        for (s32 i = 0; i < 2; ++i)
            if (clipName && strcasecmp(names[i], clipName) == 0)
                return i;
        return -1;
    }
    s32 getClipCount() const override { return 2; }
    s32 getClipStart(s32) const override { return 0; }
    s32 getClipEnd(s32) const override { return 0; }
    s32 getClipLength(s32) const override { return 0; }
    s32 getCurrentClipStart() const override { return 0; }
    s32 getCurrentClipEnd() const override { return 0; }
    s32 getCurrentClipLength() const override { return 0; }
    s32 getCurrentClipIndex() const override { return Current; }
    const c8* getClipName(s32) const override { return ""; }
    void setLoop(bool) override {}
    void setScale(f32) override {}
    void setRange(s32, s32) override {}

    // Stays -1 until a clip is set, the same value an unknown name returns.
    s32 Current = -1;
};

} // namespace

TEST(SceneNodeAnimator, ANewAnimatorHasNoControllerNoLengthAndNoKnownType)
{
    Ref<TestAnimator> animator(new TestAnimator());
    EXPECT_EQ(animator->getTimelineCtrl(), nullptr);
    EXPECT_EQ(animator->getLength(), 0u);
    EXPECT_EQ(animator->getType(), ESNAT_UNKNOWN);
    // Pins the numeric value, so an enumerator inserted before it breaks this test.
    EXPECT_EQ(static_cast<int>(ESNAT_UNKNOWN), 10);

    // The base neither takes nor absorbs events.
    struct Plain : ISceneNodeAnimator
    {
        void animateNode(ISceneNode*, u32) override {}
        ISceneNodeAnimator* createClone() override { return nullptr; }
    };
    Ref<Plain> plain(new Plain());
    SEvent event{};
    EXPECT_FALSE(plain->isEventReceiverEnabled());
    EXPECT_FALSE(plain->OnEvent(event));
    // Called through the interface, the answer has to be the same as on the class itself.
    EXPECT_FALSE(static_cast<IEventReceiver*>(plain.get())->OnEvent(event));
}

TEST(SceneNodeAnimator, TheControllerIsHeldWhileSetAndReleasedWithTheAnimator)
{
    Ref<FakeTimeline> timeline(new FakeTimeline());
    {
        Ref<TestAnimator> animator(new TestAnimator());
        animator->setTimelineCtrl(timeline.get());
        animator->setTimelineCtrl(timeline.get());
        // One reference from the test and one from the animator; setting the same controller twice
        // must not add a third.
        EXPECT_EQ(timeline->getReferenceCount(), 2);
        animator->setTimelineCtrl(nullptr);
        EXPECT_EQ(timeline->getReferenceCount(), 1);
        // Set again so that the animator still holds it when the scope ends and has a reference to
        // release.
        animator->setTimelineCtrl(timeline.get());
    }
    EXPECT_EQ(timeline->getReferenceCount(), 1);
}

TEST(SceneNodeAnimator, ClipOperationsGoToTheController)
{
    Ref<FakeTimeline> timeline(new FakeTimeline());
    Ref<TestAnimator> animator(new TestAnimator());
    animator->setTimelineCtrl(timeline.get());
    EXPECT_EQ(animator->getAnimationClipIndex("rUN"), 1);
    EXPECT_EQ(animator->setAnimationClip("walk"), 0);
    EXPECT_EQ(timeline->Current, 0);
    EXPECT_EQ(animator->setAnimationClip("swim"), -1);
    animator->setAnimationClip(1);
    EXPECT_EQ(timeline->Current, 1);
}

TEST(SceneNodeAnimator, ClipOperationsWithoutAControllerDoNothing)
{
    Ref<TestAnimator> animator(new TestAnimator());
    // There is no result to compare: the call only has to return without a controller to use.
    animator->setAnimationClip(3);
    EXPECT_EQ(animator->setAnimationClip("walk"), -1);
    EXPECT_EQ(animator->getAnimationClipIndex("walk"), -1);
}
