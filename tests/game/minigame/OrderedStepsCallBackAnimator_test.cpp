/*
 * Checks how callbacks tied to the start or end of an animation clip come due, run and leave the
 * animator's list. The fixture builds one object with two clips. A test appends entries, plays a
 * clip, then sets exact times with at(), which also steps the animator; the callbacks write their
 * names to s_Ran, where order and count are read. Running an entry ends the watch, so a clip has
 * to be played again before another entry can come due.
 */
#include "game/minigame/OrderedStepsCallBackAnimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/ITimelineController.h"
#include "game/minigame/OrderedStepsObject.h"
#include "tests/support/GameObjectTest.h"
#include "tests/support/StepsSceneBuilder.h"

namespace
{

// The callbacks are free functions, so they record their runs at file level. The list outlives a
// test and is emptied in SetUp.
std::vector<std::string> s_Ran;

void startOfA(void*)
{
    s_Ran.push_back("start A");
}
void endOfA(void*)
{
    s_Ran.push_back("end A");
}
void endOfB(void*)
{
    s_Ran.push_back("end B");
}

class CallBackAnimatorTest : public test::GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked for
        // here before the scene is built.
        if (HasFatalFailure())
            return;
        s_Ran.clear();
        // Clip A [100, 600], clip B [1000, 1400].
        Object.object =
            wrap(test::stepsObjectScene({}, {{"A", 100, 600}, {"B", 1000, 1400}}), "animated");
        ASSERT_TRUE(Object.object);
    }

    //! The watched clip's timeline at ms, then the animator's step.
    void at(int ms)
    {
        Object.object->getTimeline()->jumpTo(ms);
        Object.runAnimator();
    }

    OrderedStepsObject Object;
    OrderedStepsCallBackAnimator& Animator() { return *Object.animator; }
};

} // namespace

TEST_F(CallBackAnimatorTest, StartFiresOneMillisecondEarlyAndEndsTheWatch)
{
    Animator().append("A", startOfA, &Object, OrderedStepsCallBackAnimator::AtStart, false);
    // The lower-case name still finds clip A: its end runs below at 599.
    Animator().append("a", endOfA, &Object, OrderedStepsCallBackAnimator::AtEnd, false);
    EXPECT_EQ(Object.clipStart, 100);
    EXPECT_EQ(Object.clipEnd, 600);
    Object.playGameObjectAnima("A", false);
    // The start at 100 comes due at 100 - 1 = 99, so 98 is the last time at which nothing may run.
    at(98);
    EXPECT_TRUE(s_Ran.empty());
    at(99);
    EXPECT_EQ(s_Ran, std::vector<std::string>{"start A"});
    // The run has reset the watch, which is why the jump to 600 below runs nothing until A is
    // played again.
    EXPECT_EQ(Object.curClip, -1);
    EXPECT_EQ(Object.curTime, 0);

    // Unwatched, the end passes unseen; played again, the end comes due.
    at(600);
    EXPECT_EQ(s_Ran.size(), 1u);
    Object.playGameObjectAnima("A", false);
    at(598);
    EXPECT_EQ(s_Ran.size(), 1u);
    at(599);
    EXPECT_EQ(s_Ran, (std::vector<std::string>{"start A", "end A"}));
    // Both entries were appended with false as the last argument, so each left the list once it
    // had run.
    EXPECT_TRUE(Animator().items().empty());
}

TEST_F(CallBackAnimatorTest, EntriesOfAnotherClipWaitRearmedUntilTheirClipPlays)
{
    Animator().append("B", endOfB, &Object, OrderedStepsCallBackAnimator::AtEnd, false);
    Object.playGameObjectAnima("A", false);
    // These times pass the triggers of both clips, B's at 1399 included, but only A is being
    // watched.
    for (int ms : {100, 600, 1400, 2000})
        at(ms);
    EXPECT_TRUE(s_Ran.empty());
    ASSERT_EQ(Animator().items().size(), 1u);
    // An entry left marked as fired would be skipped when B is played at last.
    EXPECT_FALSE(Animator().items()[0].fired);
    Object.playGameObjectAnima("B", false);
    at(1399);
    EXPECT_EQ(s_Ran, std::vector<std::string>{"end B"});
}

TEST_F(CallBackAnimatorTest, TheEntryThatRanGoesAndAnEarlierPendingOneStays)
{
    // A's start (100) sorts before B's end (1400); B's end runs first.
    Animator().append("A", startOfA, &Object, OrderedStepsCallBackAnimator::AtStart, false);
    Animator().append("B", endOfB, &Object, OrderedStepsCallBackAnimator::AtEnd, false);
    Object.playGameObjectAnima("B", false);
    at(1400);
    ASSERT_EQ(s_Ran, std::vector<std::string>{"end B"});
    ASSERT_EQ(Animator().items().size(), 1u);
    // The size alone can't tell which of the two entries was removed; the function can.
    EXPECT_EQ(Animator().items()[0].fn, &startOfA) << "the pending start of A was lost";
    Object.playGameObjectAnima("A", false);
    at(100);
    EXPECT_EQ(s_Ran, (std::vector<std::string>{"end B", "start A"}));
}

TEST_F(CallBackAnimatorTest, RegisteringAPendingEntryAgainAddsNothing)
{
    // Five identical calls, as from code that registers on each frame, leave one entry. Below,
    // only the function differs, and that is enough for a second one.
    for (int frame = 0; frame < 5; ++frame)
        Animator().append("A", endOfA, &Object, OrderedStepsCallBackAnimator::AtEnd, false);
    EXPECT_EQ(Animator().items().size(), 1u);
    Animator().append("A", endOfB, &Object, OrderedStepsCallBackAnimator::AtEnd, false);
    EXPECT_EQ(Animator().items().size(), 2u) << "another function is another entry";
    Object.playGameObjectAnima("A", false);
    at(600);
    // The first run ended the watch, so the other entry with the same trigger needs a new play of
    // A.
    Object.playGameObjectAnima("A", false);
    at(600);
    // Equal triggers run in either order, one a frame.
    std::sort(s_Ran.begin(), s_Ran.end());
    EXPECT_EQ(s_Ran, (std::vector<std::string>{"end A", "end B"}));
    Object.playGameObjectAnima("A", false);
    at(600);
    EXPECT_EQ(s_Ran.size(), 2u) << "no stale copy fires later";
}

TEST_F(CallBackAnimatorTest, AKeptEntryRunsAgainOnceRearmed)
{
    Animator().append("A", endOfA, &Object, OrderedStepsCallBackAnimator::AtEnd, true);
    // A round takes two plays: the first runs the entry, the second finds it fired and only
    // re-arms it. Four plays thus give two runs.
    for (int round = 0; round < 2; ++round) {
        Object.playGameObjectAnima("A", false);
        at(600); // runs
        Object.playGameObjectAnima("A", false);
        at(600); // re-armed
    }
    EXPECT_EQ(s_Ran, (std::vector<std::string>{"end A", "end A"}));
    EXPECT_EQ(Animator().items().size(), 1u);
}

TEST_F(CallBackAnimatorTest, UnknownClipsAndTypesRegisterNothing)
{
    struct Case
    {
        const char* clip;
        int type;
        const char* logLine;
    };
    const std::vector<Case> cases = {
        {"C", OrderedStepsCallBackAnimator::AtEnd, "can not found C in CSceneNodeAnimatorCallback"},
        {"A", 1, "Type Unknow in CSceneNodeAnimatorCallback::append"},
        {"A", 3, "Type Unknow in CSceneNodeAnimatorCallback::append"},
    };
    for (const Case& c : cases) {
        // The last two cases expect the same log line, so a line left over from one would satisfy
        // the other.
        Log.clear();
        Animator().append(c.clip, endOfA, &Object, c.type, false);
        EXPECT_TRUE(Animator().items().empty()) << c.clip << " " << c.type;
        EXPECT_TRUE(logged(c.logLine)) << c.logLine;
    }
    // Without a scene object there is no timeline to register on.
    OrderedStepsObject bare;
    // The clip is looked up on the object passed in, not on the one that owns the animator, so a
    // known clip name does not help here.
    Animator().append("A", endOfA, &bare, OrderedStepsCallBackAnimator::AtEnd, false);
    EXPECT_TRUE(Animator().items().empty());
}
