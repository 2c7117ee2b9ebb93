/*
 * Clock readings in milliseconds are fed to a timeline controller, and its position and its count
 * of reported ends are compared with values worked out by hand. The position moves by the
 * difference between two readings times the scale, so a test starts with one reading that serves
 * as reference. The fixture supplies three clips and counts end callbacks in Ends. Selecting a
 * clip puts the position at its start but keeps the last reading, while jumpTo makes the next
 * reading a new reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/collada/CTimelineController.h"
#include "tests/engine/collada/AnimationTestUtil.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::collada;
namespace bdae = tools::bdae;

namespace
{

// Clips "walk" 200..1200, "run" 1200..1500, "still" 300..300.
class TimelineTest : public ::testing::Test
{
protected:
    // Image is built from the static scene(), which can run before the fixture's members exist.
    // The callback gets this as user data, so that onEnd can find the counter.
    TimelineTest() : Image(scene())
    {
        Timeline->setClipLibrary(getAnimationClips(Image.Root));
        Timeline->EndCallbackFunc = &TimelineTest::onEnd;
        Timeline->EndCallbackUserData = this;
    }

    static bdae::SScene scene()
    {
        bdae::SScene s;
        s.Animation.Clips = {{"walk", 200, 1200}, {"run", 1200, 1500}, {"still", 300, 300}};
        return s;
    }
    // The callback is a plain function pointer and carries no object, hence the cast of the user
    // data back to the fixture.
    static void onEnd(scene::ITimelineController*, void* self)
    {
        ++static_cast<TimelineTest*>(self)->Ends;
    }
    s32 now() const { return Timeline->CurrentTime; }

    // Members are destroyed in reverse order, so Image must stay above Timeline: the timeline is
    // released before the scene data whose clips it was given.
    test::AnimationImage Image;
    test::Ref<CTimelineController> Timeline{new CTimelineController()};
    int Ends = 0;
};

} // namespace

TEST_F(TimelineTest, TheFirstReadingOnlyRecordsTheClock)
{
    Timeline->setClip(0);
    Timeline->update(5000);
    EXPECT_EQ(now(), 200);
    Timeline->update(5100);
    EXPECT_EQ(now(), 300);
    // The jump drops the reference 5100. The reading 9000 is therefore only recorded, not played
    // as 3900 ms, and 9010 then adds 10.
    Timeline->jumpTo(400);
    Timeline->update(9000);
    EXPECT_EQ(now(), 400);
    Timeline->update(9010);
    EXPECT_EQ(now(), 410);
}

TEST_F(TimelineTest, SpeedScalesStretchAndStopTime)
{
    Timeline->setClip(0);
    // At half speed 100 ms of clock move the position by 50, from 200 to 250.
    Timeline->setScale(0.5f);
    Timeline->update(0);
    Timeline->update(100);
    EXPECT_EQ(now(), 250);
    Timeline->setScale(0.f);
    // A paused timeline still takes in the readings, the last of them 4400, so the pause is not
    // made up for later.
    for (s32 clock = 200; clock < 5000; clock += 700)
        Timeline->update(clock);
    EXPECT_EQ(now(), 250);
    EXPECT_EQ(Ends, 0);
    // Not a number and infinities are refused.
    for (f32 bad : {std::nanf(""), std::numeric_limits<f32>::infinity(),
                    -std::numeric_limits<f32>::infinity()}) {
        Timeline->setScale(bad);
        EXPECT_EQ(Timeline->getScale(), 0.f);
    }
    // From 4400 to 5500 the clock gains 1100 ms, which at scale -1 leads from 250 to -850, well
    // before the clip's start.
    Timeline->setScale(-1.f);
    Timeline->update(5500);
    EXPECT_LT(now(), 200) << "backwards without a limit at the start";
}

TEST_F(TimelineTest, LoopWrapsAndReportsEveryPass)
{
    Timeline->setClip(0);
    Timeline->setLoop(true);
    // Starting 50 ms before the end, a step of 100 reaches 1250, and the 50 ms of overshoot carry
    // on from the start at 250. A further 1000 ms is one full length of the clip and reports one
    // more end.
    Timeline->jumpTo(1150);
    Timeline->update(0);
    Timeline->update(100);
    EXPECT_NEAR(now(), 250, 1);
    EXPECT_EQ(Ends, 1);
    Timeline->update(1100);
    EXPECT_EQ(Ends, 2);

    // A clip without length wraps to its start on every pass.
    Timeline->setClip("still");
    Timeline->update(1200);
    EXPECT_EQ(now(), 300);
    EXPECT_EQ(Ends, 3);
}

TEST_F(TimelineTest, WithoutLoopTheEndIsReportedOnce)
{
    Timeline->setClip(0);
    Timeline->jumpTo(1150);
    Timeline->update(0);
    // The position is held at 1200 while the clock runs on, and the repeated updates at the end
    // must not raise Ends again.
    for (s32 clock = 100; clock < 1000; clock += 100) {
        Timeline->update(clock);
        EXPECT_EQ(now(), 1200);
    }
    EXPECT_EQ(Ends, 1);
    Timeline->setClip(1);
    // Choosing a clip keeps the last reading, 900. The step is thus 1100 ms, more than the 300 ms
    // of "run", so one update reaches its end, and the new clip reports an end of its own.
    Timeline->update(2000);
    EXPECT_EQ(now(), 1500);
    EXPECT_EQ(Ends, 2);
}

TEST_F(TimelineTest, ClockWrapAndHoursOfPlayStepByTheDifference)
{
    Timeline->setClip(0);
    Timeline->update(0x7FFFFFF0);
    // As a signed number the clock jumps from its largest to nearly its smallest value here, yet
    // the difference is 0x20, or 32 ms, which gives 232.
    Timeline->update(static_cast<s32>(0x80000010u));
    EXPECT_EQ(now(), 232);
    Timeline->setLoop(true);
    // The counter is unsigned because adding to it may wrap without undefined behaviour. The loop
    // makes 648000 steps of 17 ms, a little over three hours of play.
    u32 clock = 0x80000010u;
    for (int frame = 0; frame < 3 * 60 * 60 * 60; ++frame) {
        clock += 17;
        Timeline->update(static_cast<s32>(clock));
    }
    EXPECT_GE(now(), 200);
    EXPECT_LE(now(), 1200);
}

TEST_F(TimelineTest, ClipsAreFoundByNameAndIndicesAreChecked)
{
    EXPECT_EQ(Timeline->getClipCount(), 3);
    EXPECT_EQ(Timeline->getClipIndex("RUN"), 1);
    EXPECT_EQ(Timeline->setClip("Run"), 1);
    EXPECT_EQ(Timeline->getCurrentClipIndex(), 1);
    EXPECT_EQ(Timeline->getCurrentClipStart(), 1200);
    EXPECT_EQ(Timeline->getCurrentClipLength(), 300);
    EXPECT_STREQ(Timeline->getClipName(0), "walk");
    EXPECT_EQ(Timeline->getClipLength(0), 1000);
    EXPECT_EQ(now(), 1200);

    // A name that is not found, or a null one, returns -1 and leaves "run" selected, as the loop
    // below confirms.
    EXPECT_EQ(Timeline->setClip("fly"), -1);
    EXPECT_EQ(Timeline->setClip(nullptr), -1);
    // The values lie just below the range, just past the last of the three clips, and far outside.
    for (s32 bad : {-1, 3, 1 << 30}) {
        Timeline->setClip(bad);
        EXPECT_EQ(Timeline->getCurrentClipIndex(), 1);
        EXPECT_EQ(Timeline->getClipStart(bad), -1);
        EXPECT_EQ(Timeline->getClipEnd(bad), -1);
        EXPECT_EQ(Timeline->getClipLength(bad), -1);
        EXPECT_STREQ(Timeline->getClipName(bad), "");
    }
    // With clips, setRange only returns to the clip's start.
    Timeline->update(0);
    // This moves the position to 1300, so that the return to 1200 by setRange can be seen.
    Timeline->update(100);
    Timeline->setRange(0, 1000);
    EXPECT_EQ(now(), 1200);
    EXPECT_EQ(Timeline->getCurrentClipEnd(), 1500);
}

TEST_F(TimelineTest, WithoutClipsTheRangeAnswers)
{
    test::Ref<CTimelineController> plain(new CTimelineController());
    plain->setRange(200, 1200);
    EXPECT_EQ(plain->getClipCount(), 0);
    EXPECT_EQ(plain->getClipIndex("walk"), -1);
    EXPECT_EQ(plain->getCurrentClipIndex(), -1);
    EXPECT_EQ(plain->getCurrentClipStart(), 200);
    EXPECT_EQ(plain->getCurrentClipEnd(), 1200);
    EXPECT_STREQ(plain->getClipName(0), "");
    plain->setClip(0);
    EXPECT_EQ(plain->getCurrentClipStart(), 200);
    // Truncated to whole milliseconds.
    plain->jumpTo(0);
    plain->update(0);
    // Position 0 lies before the range's start of 200 and is not pulled up to it, so the result is
    // 299 and not 499.
    plain->update(299);
    EXPECT_EQ(plain->CurrentTime, 299);
}

TEST_F(TimelineTest, TheGameDrivesClipsThroughTheController)
{
    // Play "run" once, pause, resume, stop at the end; ended at end - 1 ms.
    ASSERT_EQ(Timeline->setClip("run"), 1);
    Timeline->setLoop(false);
    Timeline->setScale(1.f);
    Timeline->update(10000);
    Timeline->update(10100);
    EXPECT_EQ(now(), 1300);
    Timeline->setScale(0.f);
    Timeline->update(20000);
    EXPECT_EQ(now(), 1300);
    Timeline->setScale(1.f);
    // The pause from 10100 to 20000 does not count. 198 ms after the resume the position is 1498,
    // one short of the 1499 that counts as ended; the next step of 302 ms is cut off at 1500.
    Timeline->update(20198);
    EXPECT_FALSE(now() >= Timeline->getCurrentClipEnd() - 1);
    Timeline->update(20500);
    EXPECT_TRUE(now() >= Timeline->getCurrentClipEnd() - 1);
    // Stopping jumps to the end with scale 0.
    Timeline->jumpTo(Timeline->getCurrentClipEnd());
    Timeline->setScale(0.f);
    Timeline->update(30000);
    Timeline->update(40000);
    EXPECT_EQ(now(), 1500);
}
