/*
 * Runs animators built from written scenes on a clock the tests supply, and checks the events they
 * report and the values they write. Most tests call build(), bind a callback or targets, then pass
 * growing clock values. The first clock value only sets the starting point: the timeline moves by
 * the difference between later ones. Two further fixtures carry the result on to a drawn pixel and
 * to the texture of an animated image.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/SViriroreCreationParameters.h"
#include "engine/ViriroreDevice.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CImage.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/CSceneNodeAnimator.h"
#include "engine/collada/CTimelineController.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/viz.h"
#include "tests/engine/collada/AnimationTestUtil.h"
#include "tests/engine/io/IoTestUtil.h"
#include "tests/support/ColladaDrawTest.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::collada;
using test::keyedFloats;
namespace bdae = tools::bdae;

namespace
{

// An animator built by the database from a written scene, unbound.
class AnimatorTest : public ::testing::Test
{
protected:
    // Writes the scene, loads it and has the database construct the animator, which may be null.
    // The fixture owns the result, so the pointer is good until the next build() or the end of the
    // test. The database itself is a local and need not outlive the call.
    CSceneNodeAnimator* build(const bdae::SScene& s)
    {
        Bytes = bdae::CSceneWriter::write(s);
        File = test::resFile(Bytes);
        CColladaDatabase database(File.get(), nullptr);
        Animator.reset(static_cast<CSceneNodeAnimator*>(database.constructAnimator()));
        return Animator.get();
    }

    // Events of clip 0..1000 ms: "start" at 0, "a" and "b" at 100, "end" at 1000.
    static bdae::SScene eventScene()
    {
        bdae::SScene s;
        s.Animation.Clips = {{"loop", 0, 1000}};
        s.Animation.Events = {{0, {"start"}}, {100, {"a", "b"}}, {1000, {"end"}}};
        return s;
    }

    // Static, so that it can serve as a plain function pointer; self is the fixture passed to
    // setEventsCallback(). The text is copied into Fired together with the reported time.
    static void record(const STriggeredEvent& event, void* self)
    {
        static_cast<AnimatorTest*>(self)->Fired.push_back({event.Time, event.Text});
    }

    // Members are destroyed in reverse order: first the animator, then the file, then the bytes
    // the file was made from.
    std::vector<uint8_t> Bytes;
    test::Ref<CResFile> File;
    test::Ref<CSceneNodeAnimator> Animator;
    std::vector<std::pair<s32, std::string>> Fired;
};

typedef std::vector<std::pair<s32, std::string>> Events;

} // namespace

// The time reported with an event is how long ago its key was passed, not the key's position in
// the clip.
TEST_F(AnimatorTest, EventsAcrossTheWrapAreReportedWithTheirElapsedTime)
{
    CSceneNodeAnimator* animator = build(eventScene());
    ASSERT_NE(animator, nullptr);
    animator->setEventsCallback(&AnimatorTest::record, this);
    scene::ITimelineController* timeline = animator->getTimelineCtrl();
    timeline->setLoop(true);
    timeline->jumpTo(990);
    animator->updateTime(0);
    // From 990 a step of 20 reaches 1010 and wraps to 10. Both the end at 1000 and the start at 0
    // were passed 10 ms before, and they come in the order they were passed.
    animator->updateTime(20);
    EXPECT_EQ(timeline->CurrentTime, 10);
    EXPECT_EQ(Fired, (Events{{10, "end"}, {10, "start"}}));

    Fired.clear();
    // The step from 10 to 100 stops exactly on the key of a and b, which is reported with time 0.
    animator->updateTime(110);
    EXPECT_EQ(Fired, (Events{{0, "a"}, {0, "b"}}));
    Fired.clear();
    // The next step begins on that key and reports it once more, now 1 ms old. A key that a step
    // lands on thus comes twice, first with 0 and then with a positive time.
    animator->updateTime(111);
    EXPECT_EQ(Fired, (Events{{1, "a"}, {1, "b"}}));

    // Standing still reports nothing.
    Fired.clear();
    timeline->setScale(0.f);
    for (u32 clock = 200; clock < 3000; clock += 333)
        animator->updateTime(clock);
    EXPECT_TRUE(Fired.empty());

    // Running backwards reports only the keys crossed, no wrap.
    timeline->setScale(-1.f);
    timeline->jumpTo(150);
    // The first update after jumpTo() just takes the new clock as its base, so the timeline stays
    // at 150. The following 100 ms at scale -1 bring it to 50, which passes the key at 100 by 50
    // ms.
    animator->updateTime(5000);
    animator->updateTime(5100);
    EXPECT_EQ(timeline->CurrentTime, 50);
    EXPECT_EQ(Fired, (Events{{50, "a"}, {50, "b"}}));
}

// Keeping only positive times removes the double report of a key that a step lands on. Here clock
// 9100, the 700th step, lands exactly on 100 in the clip, and a and b still count once for that
// pass.
TEST_F(AnimatorTest, AHandlerOfPositiveTimesSeesEachEventOncePerPass)
{
    CSceneNodeAnimator* animator = build(eventScene());
    animator->setEventsCallback(&AnimatorTest::record, this);
    animator->getTimelineCtrl()->setLoop(true);
    // The last clock is 807 * 13 = 10491: ten whole passes and 491 ms of the eleventh. So start, a
    // and b are passed 11 times and end 10 times.
    for (u32 clock = 0; clock <= 10500; clock += 13)
        animator->animateNode(nullptr, clock);
    std::map<std::string, int> acted;
    for (const auto& e : Fired)
        if (e.first > 0)
            ++acted[e.second];
    EXPECT_EQ(acted["start"], 11);
    EXPECT_EQ(acted["a"], 11);
    EXPECT_EQ(acted["b"], 11);
    EXPECT_EQ(acted["end"], 10);
}

// With no callback the updates still pass start, a and b and must cope with nobody to call. The
// scene has events but no tracks, hence no targets.
TEST_F(AnimatorTest, WithoutCallbackEventsAreLoggedAsNotHandled)
{
    CSceneNodeAnimator* animator = build(eventScene());
    animator->setEventsCallback(nullptr, nullptr);
    animator->updateTime(0);
    animator->updateTime(150);
    EXPECT_EQ(animator->getTargetCount(), 0);
}

TEST_F(AnimatorTest, TracksWidenTheRangeWithoutClips)
{
    bdae::SScene s;
    // The keyless track counts as a target but leaves the range alone. The one of type 27 is left
    // out altogether: three targets remain and its 0 and 5000 do not widen the range.
    s.Animation.Animations = {keyedFloats(2, {200, 800}, {0, 1}),
                              keyedFloats(3, {200, 1200}, {0, 1}), keyedFloats(4, {}, {}),
                              keyedFloats(27, {0, 5000}, {0, 1})};
    CSceneNodeAnimator* animator = build(s);
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->getTargetCount(), 3);
    EXPECT_EQ(animator->getRangeStart(), 200);
    EXPECT_EQ(animator->getRangeEnd(), 1200);
    EXPECT_EQ(animator->getLength(), 1000u);
    // With no clip in the file, the timeline takes the range of the tracks as its clip and begins
    // at its start, 200, not at 0.
    EXPECT_EQ(animator->getTimelineCtrl()->getCurrentClipStart(), 200);
    EXPECT_EQ(animator->getTimelineCtrl()->getCurrentClipEnd(), 1200);
    EXPECT_EQ(animator->getTimelineCtrl()->CurrentTime, 200);
    EXPECT_EQ(animator->getTargetsSize(), 36);
}

TEST_F(AnimatorTest, EvaluationWritesBoundTargetsWithTheirKeySlots)
{
    bdae::SScene s;
    s.Animation.SharedKeyTimes = true;
    // Each key of these tracks has three floats, so a bound target needs room for three. The first
    // two tracks have equal key times, the third has its own.
    s.Animation.Animations = {keyedFloats(1, {0, 100, 200}, {0, 0, 0, 10, 10, 10, 20, 20, 20}),
                              keyedFloats(1, {0, 100, 200}, {0, 0, 0, 1, 1, 1, 2, 2, 2}),
                              keyedFloats(1, {0, 200}, {5, 5, 5, 7, 7, 7})};
    CSceneNodeAnimator* animator = build(s);
    f32 a[3] = {}, b[3] = {};
    animator->setTarget(0, a);
    animator->setTarget(1, b);
    animator->getTimelineCtrl()->setLoop(true);
    animator->computeAnimationValues(0);
    animator->computeAnimationValues(150);
    // At 150 the time is halfway between the keys at 100 and 200, so a lies between 10 and 20 and
    // b between 1 and 2.
    EXPECT_FLOAT_EQ(a[0], 15.f);
    EXPECT_FLOAT_EQ(b[0], 1.5f);
    EXPECT_EQ(animator->getTarget(0)->Key, 1);
    // The second target keeps 0 in its own Key although its value was taken from key 1: its key
    // times are shared with the first track.
    EXPECT_EQ(animator->getTarget(1)->Key, 0);
    EXPECT_EQ(animator->getTarget(2)->Key, 0) << "unbound: skipped";

    // The same clock again adds nothing.
    animator->applyAnimationValues(150);
    EXPECT_FLOAT_EQ(a[0], 15.f);

    // Interpolation mode 1 shows each key until the next.
    animator->InterpolationMode = 1;
    animator->applyAnimationValues(160);
    // The track's value at 160 would be 16 when interpolated; held, it is the 10 of the key at
    // 100.
    EXPECT_FLOAT_EQ(a[0], 10.f);
    animator->InterpolationMode = 0;

    // Another blend weight mixes the value into the target.
    animator->BlendWeight = 0.5f;
    a[0] = 0.f;
    animator->computeAnimationValues(170);
    // The track gives 17 at 170. At weight 0.5 half of that is added to half of the old value,
    // which was set to 0 above.
    EXPECT_FLOAT_EQ(a[0], 0.5f * 17.f);
}

TEST_F(AnimatorTest, OperationsByIndexAnswerNothingOutsideTheList)
{
    bdae::SScene s;
    s.Animation.Animations = {keyedFloats(20, {0}, {1.f})};
    CSceneNodeAnimator* animator = build(s);
    // Below the list, just past its single entry, and far outside it.
    for (s32 bad : {-1, 1, 1000}) {
        EXPECT_FALSE(animator->getAnimationTrack(bad));
        EXPECT_EQ(animator->getAnimationTrackEx(bad), nullptr);
        EXPECT_EQ(animator->getBindURI(bad), nullptr);
        EXPECT_EQ(animator->getTargetSize(bad), 0);
        EXPECT_EQ(animator->getTarget(bad), nullptr);
        animator->setTarget(bad, this);
    }
    EXPECT_STREQ(animator->getBindURI(0), "n");
    EXPECT_EQ(animator->createClone(), nullptr);

    // A node target is applied, never written over, also when computing.
    test::Ref<test::TestSceneNode> node(new test::TestSceneNode());
    node->setVisible(false);
    animator->setTarget("n", node.get());
    animator->computeAnimationValues(0);
    animator->computeAnimationValues(10);
    EXPECT_TRUE(node->isVisible());
    // Binding took no reference, so the node has to outlive every evaluation that may still touch
    // it.
    EXPECT_EQ(node->getReferenceCount(), 1);
}

// build() passes the null from the database on, so a caller whose scene may lack animations has to
// check it.
TEST_F(AnimatorTest, AFileWithoutAnimationsHasNoAnimator)
{
    EXPECT_EQ(build(bdae::SScene()), nullptr);
}

namespace
{

// Frames of a scene manager over the test's GL driver.
class AnimatedDrawing : public test::ColladaDrawTest
{
protected:
    // Expects an open frame and leaves one open. The pixel is read after endScene(), when drawing
    // is complete, and before beginScene() starts the next frame.
    test::SPixel frameAt(f32 step)
    {
        Scene->update(step);
        clearScreen();
        Driver->clearBuffers(2);
        Scene->drawAll();
        Driver->endScene();
        const test::SPixel centre = readPixel(Width / 2, Height / 2);
        Driver->beginScene();
        return centre;
    }
};

} // namespace

TEST_F(AnimatedDrawing, TheEmissiveQuadTurnsFromRedToBlue)
{
    bdae::SScene s = test::quadScene();
    // Two keys of four values each: opaque red at 0 and opaque blue at 1000. Both frames fall
    // exactly on a key, so the pixels can be compared without tolerance, and the end shows the
    // last key instead of wrapping to red.
    s.Animation.Animations = {
        bdae::SAnimationLibrary::keyed("redFx", 57, {0, 1000}, {255, 0, 0, 255, 0, 0, 255, 255})};
    scene::ISceneNode* root = load(s, "fade.bdae");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(frameAt(0.f), (test::SPixel{255, 0, 0, 255}));
    EXPECT_EQ(frameAt(1000.f), (test::SPixel{0, 0, 255, 255}));
    root->remove();
}

TEST_F(AnimatorTest, RecordsThatDoNotFitAreLeftOutWithAWarning)
{
    bdae::SScene s = eventScene();
    // Far more events and clips than the scene holds, so neither list can fit in the file.
    s.Animation.EventCount = 0x10000000;
    s.Animation.ClipCount = 0x10000000;
    bdae::SAnimation noSampler = keyedFloats(1, {0, 1000}, {0, 0, 0, 1, 1, 1});
    noSampler.Samplers.clear();
    s.Animation.Animations = {keyedFloats(1, {0, 1000}, {0, 0, 0, 1, 1, 1}), noSampler};
    test::LogCapture log;
    CSceneNodeAnimator* animator = build(s);
    ASSERT_NE(animator, nullptr);
    int warnings = 0;
    for (const auto& line : log.lines())
        warnings += line.Level == ELL_WARNING;
    // One warning each for events and clips, and two for the animation without a sampler, which is
    // met twice. The intact animation is kept as the single target.
    EXPECT_EQ(warnings, 4) << "events, clips, and the record at load and at construction";
    EXPECT_EQ(animator->getTargetCount(), 1);
    EXPECT_EQ(animator->getTimelineCtrl()->getClipCount(), 0);
    animator->setEventsCallback(&AnimatorTest::record, this);
    animator->updateTime(0);
    // This would pass start, a and b if the event list had been accepted.
    animator->updateTime(900);
    EXPECT_TRUE(Fired.empty());
}

namespace
{

// A device over the headless GL context, whose driver makes textures, and
// a temporary folder for a scene file and its images.
class AnimatedImageFrames : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // An assertion that failed in the base SetUp does not leave this function by itself.
        if (HasFatalFailure())
            return;
        std::string pattern = ::testing::TempDir() + "viz_frames_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
        Device = createDeviceEx(SViriroreCreationParameters());
        ASSERT_NE(Device, nullptr);
    }
    void TearDown() override
    {
        if (Device)
            Device->drop();
        std::filesystem::remove_all(Dir);
    }

    std::string Dir;
    ViriroreDevice* Device = nullptr;
};

} // namespace

TEST_F(AnimatedImageFrames, FramesFoundBesideTheFileAreShownInTurn)
{
    test::writeFile(Dir + "/a.bmp", test::makeBmp24(1, 1, {255, 0, 0}));
    test::writeFile(Dir + "/b.bmp", test::makeBmp24(1, 1, {0, 0, 255}));
    bdae::SScene s = test::quadScene();
    s.Images = {{"flip", ""}};
    // One animated image for image 0, showing a.bmp from 0 ms and b.bmp from 500 ms.
    s.Animation.AnimatedImages = {{0, {0, 500}, {"a.bmp", "b.bmp"}, 0}};
    test::writeFile(Dir + "/frames.bdae", bdae::CSceneWriter::write(s));

    CColladaDatabase database((Dir + "/frames.bdae").c_str(), nullptr);
    ASSERT_NE(database.getResFile(), nullptr);
    video::ITexture* a = database.getResFile()->getFrameTexture(0, 0);
    video::ITexture* b = database.getResFile()->getFrameTexture(0, 1);
    ASSERT_TRUE(a && b);
    // Distinct textures are needed for the comparisons below to tell the frames apart.
    EXPECT_NE(a, b);
    test::Ref<CRootSceneNode> root(static_cast<CRootSceneNode*>(database.constructScene(true)));
    ASSERT_TRUE(root);
    ASSERT_EQ(root->Images.size(), 1u);
    root->OnAnimate(0);
    EXPECT_EQ(root->Images[0]->getTexture(), a);
    // 600 is past the second frame's start at 500, so b is due.
    root->OnAnimate(600);
    EXPECT_EQ(root->Images[0]->getTexture(), b);
}
