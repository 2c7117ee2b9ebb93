/*
 * Feeds touches by hand to a TouchScreenBase and checks its touch map, the order in which
 * listeners and consumers hear of an event, the cursor, tap detection and cancelling. Listeners
 * and the consumer append to one shared log, so a test can read the order across both kinds, and
 * whether the touch was in the map and the cancel flag was set at that moment. Phase 0 puts a
 * finger down, 2 moves it and 1 lifts it. A tap is read through a frame: update, then isTap, then
 * postUpdate.
 */
#include "game/input/TouchScreenBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/os.h"
#include "game/core/GameLog.h"
#include "swf/menufx/DavevuVA.h"

namespace
{

// What one listener or consumer saw, in the order everything was seen.
struct SSeen
{
    std::string Who;
    STTouch Touch;
    bool InMap; // the touch was in the dispatcher's map when it was seen
    // Sampled during the callback, because the flag is static and is lowered again by the time a
    // test can look at the log.
    bool InCancel;
};

class RecordingListener : public TouchScreenBase::Listener
{
public:
    RecordingListener(std::string name, int priority, std::vector<SSeen>& log)
        : Name(std::move(name)), Priority(priority), Log(log)
    {}

    bool onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                      const TouchScreenBase::TouchMap& touches) override
    {
        // Logged before OnTouch runs, so that events set off by the callback come after this entry
        // in the log.
        Log.push_back({Name, touch, touches.count(touch.touchId) != 0, DavevuVA::m_inCancel});
        if (OnTouch)
            OnTouch();
        return Absorbs;
    }
    bool acceptable() const override { return Acceptable; }
    int getPriority() const override { return Priority; }

    std::string Name;
    int Priority;
    std::vector<SSeen>& Log;
    bool Absorbs = false;
    bool Acceptable = true;
    std::function<void()> OnTouch;
};

class RecordingConsumer : public Consumer
{
public:
    RecordingConsumer(const TouchScreenBase& screen, std::vector<SSeen>& log)
        : Screen(screen), Log(log)
    {}
    void consume(void* event, long tick) override
    {
        STTouch touch = *static_cast<const STTouch*>(event);
        // The tick arrives beside the event; writing it into the copy lets a test check a
        // consumer's entry just like a listener's.
        touch.tick = tick;
        Log.push_back(
            {"consumer", touch, Screen.touches().count(touch.touchId) != 0, DavevuVA::m_inCancel});
    }
    // A reference to the live screen, so that the map can be looked up in the middle of a
    // dispatch.
    const TouchScreenBase& Screen;
    std::vector<SSeen>& Log;
};

class TouchScreenBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        viz::os::Timer::reset();
        screen.addConsumer(&consumer);
    }
    void TearDown() override { viz::os::Timer::reset(); }

    void send(int32_t id, int32_t phase, int32_t x, int32_t y, long tick)
    {
        STTouch touch;
        touch.touchId = id;
        touch.phase = phase;
        touch.x = x;
        touch.y = y;
        // The touch dies when this helper returns, so the screen has to have copied whatever
        // touches() shows afterwards.
        screen.consume(&touch, tick);
    }
    void tap(int32_t id, int32_t x, int32_t y, long tick)
    {
        send(id, 0, x, y, tick);
        send(id, 1, x, y, tick);
    }
    // Runs a frame at game time `now` and answers whether it saw a tap.
    bool frame(long now, int* x = nullptr, int* y = nullptr)
    {
        // The clock is set first, so that the whole frame runs at `now`. The 16 given to update is
        // the same whatever `now` is, so the tests steer deadlines through the clock alone.
        viz::os::Timer::setTime(static_cast<viz::u32>(now));
        screen.update(16);
        int tx = -1, ty = -1;
        // Asked between update and postUpdate. A tap that one frame reports is gone in the next,
        // so a test gets a single chance to see it.
        const bool tapped = screen.isTap(tx, ty);
        screen.postUpdate();
        if (x)
            *x = tx;
        if (y)
            *y = ty;
        return tapped;
    }
    std::vector<std::string> who() const
    {
        std::vector<std::string> names;
        for (const SSeen& seen : log)
            names.push_back(seen.Who);
        return names;
    }

    // Members are built in this order, and `consumer` binds references to both `log` and `screen`,
    // so it has to stay last.
    std::vector<SSeen> log;
    TouchScreenBase screen;
    RecordingConsumer consumer{screen, log};
};

// Lets an expected order be written as a brace list. The extra parentheses around it in the
// assertions keep its commas from splitting the macro's arguments.
typedef std::vector<std::string> Names;

// Describes the second of two taps; the first is always at (100, 100) on tick 0.
struct STapCase
{
    const char* Name;
    int32_t SecondX;
    long SecondTick;
    bool SecondIsTap;
};

class TouchScreenBaseTapTest : public TouchScreenBaseTest,
                               public ::testing::WithParamInterface<STapCase>
{
};

// A second release close to the first and soon after it makes a double tap, which isTap doesn't
// report. At x = 110 the release is 10 pixels away and still belongs to the first; at 111 it is 11
// away and starts a sequence of its own, which taps. The last case stays on the spot but waits
// until tick 400, by which time the first sequence has run out.
TEST_P(TouchScreenBaseTapTest, SecondReleaseTapsOnlyAsANewSequence)
{
    const STapCase& c = GetParam();
    tap(1, 100, 100, 0);
    int x = 0, y = 0;
    EXPECT_TRUE(frame(16, &x, &y));
    EXPECT_EQ(100, x);
    EXPECT_EQ(100, y);
    // Also brings the clock to one tick before the second tap, 399 in the last case, so an old
    // sequence has a frame in which to expire.
    EXPECT_FALSE(frame(c.SecondTick - 1)) << "the flag lives for one frame";
    tap(2, c.SecondX, 100, c.SecondTick);
    EXPECT_EQ(c.SecondIsTap, frame(c.SecondTick + 1, &x));
    // Without a tap the coordinates carry no meaning, so they are compared only when one was seen.
    if (c.SecondIsTap) {
        EXPECT_EQ(c.SecondX, x);
    }
}

INSTANTIATE_TEST_SUITE_P(Releases, TouchScreenBaseTapTest,
                         ::testing::Values(STapCase{"FivePixelsIsADoubleTap", 105, 100, false},
                                           STapCase{"TenPixelsIsStillNear", 110, 100, false},
                                           STapCase{"ElevenPixelsStartsAgain", 111, 100, true},
                                           STapCase{"AfterTheDeadlineStartsAgain", 100, 400, true}),
                         [](const ::testing::TestParamInfo<STapCase>& info) {
                             // gtest builds the test's name from this, so the names have to be
                             // unique and may hold only letters, digits and underscores.
                             return std::string(info.param.Name);
                         });

TEST_F(TouchScreenBaseTest, ThirdQuickReleaseSetsNoTap)
{
    tap(1, 100, 100, 0);
    tap(1, 100, 100, 50);
    // No frame runs between the three releases, so the first update already finds all of them and
    // must not take the leftover one for a single tap.
    tap(1, 100, 100, 100);
    EXPECT_FALSE(frame(110));
    // The sequence expires and the next release taps again.
    EXPECT_FALSE(frame(400));
    tap(1, 100, 100, 500);
    EXPECT_TRUE(frame(510));
}

TEST_F(TouchScreenBaseTest, ListenersAreAskedByPriorityThenRegistrationUntilOneAbsorbs)
{
    // The lower number is asked first, so `two` comes last although it is registered first. oneA
    // and oneB share a priority, and the order of registration decides between them.
    RecordingListener two("two", 2, log), oneA("oneA", 1, log), oneB("oneB", 1, log);
    screen.registerListener(&two);
    screen.registerListener(&oneA);
    screen.registerListener(&oneB);
    screen.registerListener(&oneA); // kept once

    send(5, 0, 10, 20, 0);
    EXPECT_EQ((Names{"oneA", "oneB", "two", "consumer"}), who());

    log.clear();
    oneA.Absorbs = true;
    // The capture spans two absorbed events, the first at the Default level and the second at
    // Debug. Finding the line once shows that the first printed nothing.
    testing::internal::CaptureStdout();
    send(5, 2, 11, 20, 1);
    // A developer's line: printed at the log's debug level alone.
    setGameLogLevel(GameLogLevel::Debug);
    send(5, 2, 12, 20, 1);
    setGameLogLevel(GameLogLevel::Default);
    EXPECT_EQ("event absorbed\n", testing::internal::GetCapturedStdout());
    // Absorbing an event hides it from the listeners behind, but not from the consumer.
    EXPECT_EQ((Names{"oneA", "consumer", "oneA", "consumer"}), who());

    log.clear();
    oneA.Absorbs = false;
    // A listener that isn't acceptable is passed over without being called, and the event goes on
    // to the next one in order.
    oneA.Acceptable = false;
    send(5, 2, 12, 20, 2);
    EXPECT_EQ((Names{"oneB", "two", "consumer"}), who());
}

TEST_F(TouchScreenBaseTest, ListenersChangedDuringADispatchTakeEffectAtOnceOrAtTheNext)
{
    RecordingListener first("first", 0, log), second("second", 1, log), late("late", 1, log);
    screen.registerListener(&first);
    screen.registerListener(&second);
    // Runs while `first` is being asked, so it changes the listener list in the middle of a
    // dispatch. A removal counts at once: `second`, still waiting its turn, isn't asked. An
    // addition waits: `late` first hears the next event, even though its priority would place it
    // behind `first`.
    first.OnTouch = [&] {
        screen.unregisterListener(&first);
        screen.unregisterListener(&second);
        screen.registerListener(&late);
    };
    send(1, 0, 0, 0, 0);
    EXPECT_EQ((Names{"first", "consumer"}), who());
    log.clear();
    send(1, 2, 5, 0, 1);
    EXPECT_EQ((Names{"late", "consumer"}), who());

    // Unregistered before it was ever asked, and unknown listeners, are fine.
    log.clear();
    screen.registerListener(&first);
    screen.unregisterListener(&first);
    screen.unregisterListener(&second);
    send(1, 2, 6, 0, 2);
    EXPECT_EQ((Names{"late", "consumer"}), who());
}

TEST_F(TouchScreenBaseTest, ReleasesReachConsumersBeforeListenersWithTheTouchGoneFromTheMap)
{
    RecordingListener listener("listener", 0, log);
    screen.registerListener(&listener);
    send(9, 0, 10, 10, 100);
    send(9, 2, 20, 10, 110);
    send(9, 1, 30, 10, 120);
    // Downs and moves go to the listener first and then to the consumer; a release goes the other
    // way round. Entries 4 and 5 are therefore the release as seen by the consumer and then by the
    // listener.
    ASSERT_EQ((Names{"listener", "consumer", "listener", "consumer", "consumer", "listener"}),
              who());
    EXPECT_TRUE(log[0].InMap);
    EXPECT_TRUE(log[2].InMap);
    EXPECT_FALSE(log[4].InMap);
    EXPECT_FALSE(log[5].InMap);
    // With the touch already out of the map, the record passed to the listener is its only source
    // for the final position and tick.
    const STTouch& release = log[5].Touch;
    EXPECT_EQ(9, release.touchId);
    EXPECT_EQ(1, release.phase);
    EXPECT_EQ(30, release.x);
    EXPECT_EQ(120, release.tick);
    EXPECT_EQ(20, log[2].Touch.x);
    EXPECT_EQ(110, log[2].Touch.tick);
    EXPECT_TRUE(screen.touches().empty());
}

TEST_F(TouchScreenBaseTest, TouchesThatAreNotDownAreDroppedWithADevelopersWarning)
{
    RecordingListener listener("listener", 0, log);
    screen.registerListener(&listener);
    // Both rounds drop the same events; only the printed text depends on the level.
    for (const GameLogLevel level : {GameLogLevel::Default, GameLogLevel::Debug}) {
        setGameLogLevel(level);
        testing::internal::CaptureStdout();
        // 31 in hex, because the warning for a release prints the id that way, as 1f.
        send(0x1f, 2, 1, 1, 0);
        send(0x1f, 1, 1, 1, 0);
        send(0x1f, 7, 1, 1, 0); // unknown phase: ignored silently
        EXPECT_EQ(level == GameLogLevel::Debug
                      ? "Warning!! Touch move, cannot find touch in touch map\n"
                        "Warning!! LEFT_UP, cannot find touch 1f\n"
                      : "",
                  testing::internal::GetCapturedStdout());
    }
    setGameLogLevel(GameLogLevel::Default);
    // Neither the listener nor the fixture's consumer heard of the dropped events, since both
    // write to this log.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(frame(10)) << "a dropped release taps nothing";
}

TEST_F(TouchScreenBaseTest, ABeganForATouchThatIsDownReplacesIt)
{
    send(4, 0, 1, 1, 0);
    // The same id goes down again without a release in between. The map must keep one entry,
    // holding the newer position and tick.
    send(4, 0, 7, 8, 5);
    ASSERT_EQ(1u, screen.touches().size());
    const STTouch& stored = screen.touches().at(4);
    EXPECT_EQ(7, stored.x);
    EXPECT_EQ(8, stored.y);
    EXPECT_EQ(5, stored.tick);
}

TEST_F(TouchScreenBaseTest, OnlyTheFirstFingerDownIsTheCursor)
{
    int x = 0, y = 0;
    EXPECT_FALSE(screen.getCursor(x, y));
    send(1, 0, 10, 20, 0);
    send(2, 0, 300, 200, 1);
    // Finger 2 went down while finger 1 held the cursor, so its moves must not drag the cursor
    // along.
    send(2, 2, 310, 210, 2);
    EXPECT_TRUE(screen.getCursor(x, y));
    EXPECT_EQ(10, x);
    EXPECT_EQ(20, y);
    send(1, 2, 15, 25, 3);
    // The release at (99, 99) ends the cursor but doesn't move it: getCursor answers false and
    // still fills in 15 and 25 from the last move.
    send(1, 1, 99, 99, 4);
    EXPECT_FALSE(screen.getCursor(x, y)) << "the second finger is still down";
    EXPECT_EQ(15, x) << "the cursor keeps its last move";
    EXPECT_EQ(25, y);
    send(2, 2, 320, 220, 5);
    EXPECT_FALSE(screen.getCursor(x, y));
    // Finger 2 is still down here, since it has only moved, and it wasn't given the cursor when
    // finger 1 left. A new finger takes the free cursor even so; the map doesn't have to be empty
    // first.
    send(3, 0, 50, 60, 6);
    EXPECT_TRUE(screen.getCursor(x, y));
    EXPECT_EQ(50, x);
}

TEST_F(TouchScreenBaseTest, CancelAllReleasesInIdOrderWhileListenersStillFindTheTouch)
{
    RecordingListener listener("listener", 0, log);
    screen.registerListener(&listener);
    tap(1, 200, 200, 0);
    EXPECT_TRUE(frame(10));
    // Id 7 goes down before id 3, so the order 3, 7 found below comes from the ids and not from
    // the order of arrival.
    send(7, 0, 300, 100, 20);
    send(3, 0, 202, 200, 30);
    log.clear();

    // cancelAll takes no tick and stamps its releases with the game time, so the clock has to be
    // set before the call.
    viz::os::Timer::setTime(40);
    screen.cancelAll();
    EXPECT_FALSE(DavevuVA::m_inCancel);
    ASSERT_EQ((Names{"consumer", "listener", "consumer", "listener"}), who());
    EXPECT_EQ(3, log[0].Touch.touchId);
    EXPECT_EQ(7, log[2].Touch.touchId);
    for (const SSeen& seen : log) {
        EXPECT_EQ(1, seen.Touch.phase);
        EXPECT_EQ(40, seen.Touch.tick);
        // Unlike an ordinary release, where the touch has left the map before anyone is told.
        EXPECT_TRUE(seen.InMap);
        EXPECT_TRUE(seen.InCancel);
    }
    EXPECT_TRUE(screen.touches().empty());
    int x = 0, y = 0;
    EXPECT_FALSE(screen.getCursor(x, y));
    // Id 3 completed the double tap next to the earlier release; id 7, far
    // away, started a new sequence.
    EXPECT_TRUE(frame(50, &x, &y));
    EXPECT_EQ(300, x);
}

TEST_F(TouchScreenBaseTest, CancelAllCanCompleteATap)
{
    // Only the down is sent; the release that completes the tap is the one cancelAll makes at tick
    // 100.
    send(3, 0, 20, 30, 0);
    viz::os::Timer::setTime(100);
    screen.cancelAll();
    int x = 0, y = 0;
    EXPECT_TRUE(frame(110, &x, &y));
    EXPECT_EQ(20, x);
    EXPECT_EQ(30, y);
}

TEST_F(TouchScreenBaseTest, AListenerCancellingEveryTouchMidMoveLeavesTheOthersASoundRecord)
{
    RecordingListener canceller("canceller", 0, log), behind("behind", 1, log);
    screen.registerListener(&canceller);
    screen.registerListener(&behind);
    send(1, 0, 10, 10, 0);
    send(2, 0, 50, 50, 0);
    log.clear();
    canceller.OnTouch = [&] {
        canceller.OnTouch = nullptr;
        screen.cancelAll();
    };
    // The canceller hears this move and cancels from inside the call. Each of the two releases
    // then goes to consumer, canceller and behind, six entries in all, and only after that does
    // the interrupted move go on to `behind` (entry 7) and to the consumer. Touch 2 has left the
    // map by then, so the move has to come from a copy and not from the map's entry.
    send(2, 2, 60, 70, 5);

    // The cancel releases both touches...
    ASSERT_EQ((Names{"canceller", "consumer", "canceller", "behind", "consumer", "canceller",
                     "behind", "behind", "consumer"}),
              who());
    // ...and the listener behind still gets the move as it was dispatched.
    const STTouch& move = log[7].Touch;
    EXPECT_EQ(2, move.touchId);
    EXPECT_EQ(2, move.phase);
    EXPECT_EQ(60, move.x);
    EXPECT_EQ(70, move.y);
    EXPECT_EQ(5, move.tick);
    EXPECT_TRUE(screen.touches().empty());
}

// Only a finger lifted counts: a touch the view cancelled (posted with the
// cancel flag) or that cancelAll ended leaves the last lift as it was.
TEST_F(TouchScreenBaseTest, TheLastReleaseIsTheLastFingerLiftedNotCancelled)
{
    long tick = -1;
    EXPECT_FALSE(screen.lastRelease(tick));
    send(1, 0, 10, 10, 0);
    // The flag is static, so it is lowered again straight after the release; otherwise the later
    // lifts, and later tests, would count as cancelled.
    DavevuVA::m_inCancel = true;
    send(1, 1, 10, 10, 5);
    DavevuVA::m_inCancel = false;
    EXPECT_FALSE(screen.lastRelease(tick)) << "a cancelled touch is no lift";
    tap(2, 10, 10, 10);
    ASSERT_TRUE(screen.lastRelease(tick));
    EXPECT_EQ(10, tick);
    send(3, 0, 20, 20, 20);
    DavevuVA::m_inCancel = true;
    send(3, 1, 20, 20, 30);
    DavevuVA::m_inCancel = false;
    send(4, 0, 30, 30, 35);
    viz::os::Timer::setTime(40);
    screen.cancelAll();
    EXPECT_TRUE(screen.touches().empty());
    // Cancelled releases came at 30 and 40, after the lift at 10, and neither replaced it.
    ASSERT_TRUE(screen.lastRelease(tick));
    EXPECT_EQ(10, tick);
}

TEST_F(TouchScreenBaseTest, ACancelFromInsideACancelReleasesEachTouchOnce)
{
    RecordingListener canceller("canceller", 0, log);
    screen.registerListener(&canceller);
    send(1, 0, 10, 10, 0);
    send(2, 0, 50, 50, 0);
    log.clear();
    // Stays set, so every release the canceller hears calls cancelAll again. Without a guard, the
    // nested call would find the touch still in the map and release it once more, without end.
    canceller.OnTouch = [&] { screen.cancelAll(); };
    screen.cancelAll();
    ASSERT_EQ((Names{"consumer", "canceller", "consumer", "canceller"}), who());
    EXPECT_EQ(1, log[1].Touch.touchId);
    EXPECT_EQ(2, log[3].Touch.touchId);
    EXPECT_TRUE(screen.touches().empty());
    // The nested calls have to leave the flag in order too: it must be down once the outermost one
    // returns.
    EXPECT_FALSE(DavevuVA::m_inCancel);
}

} // namespace
