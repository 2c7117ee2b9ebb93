/*
 * Posts touches through a producer and checks what reaches the consumers behind it: the touch, the
 * game time it is stamped with, and a line on stdout when consuming takes too long. Two clocks are
 * in play: the fake real time, which moves only when a SlowConsumer spends some, and the game
 * time, which the fixture sets to 777. The last test puts a TouchScreenBase behind the producer to
 * show that the two work together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/os.h"
#include "game/core/GameLog.h"
#include "game/input/TouchScreenBase.h"

namespace
{

viz::u32 fakeRealTime = 0;
viz::u32 readFakeRealTime()
{
    return fakeRealTime;
}

// Records what it is given and spends `Spend` ms of real time on it.
class SlowConsumer : public Consumer
{
public:
    void consume(void* event, long tick) override
    {
        // Copied by value, so the checks made after postEvent don't depend on how long the event
        // pointer stays valid.
        Touches.push_back(*static_cast<const STTouch*>(event));
        Ticks.push_back(tick);
        // The time passes inside the producer's call, so real time read before and after it
        // differs by exactly Spend.
        fakeRealTime += Spend;
    }
    std::vector<STTouch> Touches;
    std::vector<long> Ticks;
    viz::u32 Spend = 0;
};

class TouchProducerIPhoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakeRealTime = 1000;
        viz::os::Timer::setRealTimeSource(readFakeRealTime);
        // Different from the 1000 of real time, so a tick of 777 can only have come from the game
        // clock.
        viz::os::Timer::setTime(777);
    }
    void TearDown() override { viz::os::Timer::reset(); }
};

TEST_F(TouchProducerIPhoneTest, ConsumersAreAddedOnceAndGetTheTouchStampedWithTheGameTime)
{
    TouchProducerIPhone producer;
    SlowConsumer first, second;
    producer.addConsumer(&first);
    producer.addConsumer(&second);
    // Adding `first` again must change nothing; if it were kept twice, the size check below would
    // find two touches.
    producer.addConsumer(&first);
    STTouch touch;
    touch.touchId = 12;
    touch.phase = 2;
    touch.x = 30;
    touch.y = 40;
    producer.postEvent(touch);
    ASSERT_EQ(1u, first.Touches.size());
    ASSERT_EQ(1u, second.Touches.size());
    EXPECT_EQ(777, first.Ticks[0]);
    EXPECT_EQ(12, first.Touches[0].touchId);
    EXPECT_EQ(30, second.Touches[0].x);
}

// A developers' line: printed at the debug level only.
TEST_F(TouchProducerIPhoneTest, OnlyMoreThanFiftyMillisecondsOfRealTimeIsReported)
{
    struct SCase
    {
        GameLogLevel Level;
        viz::u32 Spend;
        const char* Output;
    };
    // 50 is the last silent value and 51 the first reported. The fourth row repeats 51 at the
    // Default level to show that there the level alone silences the line.
    const SCase cases[] = {
        {GameLogLevel::Debug, 0, ""},
        {GameLogLevel::Debug, 50, ""},
        {GameLogLevel::Debug, 51, "Warnning!!!!! Touch causes too much time!!\n"},
        {GameLogLevel::Default, 51, ""}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Spend);
        setGameLogLevel(c.Level);
        TouchProducerIPhone producer;
        SlowConsumer consumer;
        consumer.Spend = c.Spend;
        producer.addConsumer(&consumer);
        testing::internal::CaptureStdout();
        producer.postEvent(STTouch());
        EXPECT_EQ(c.Output, testing::internal::GetCapturedStdout());
    }
    // Put back by hand, since the fixture's TearDown resets only the timer.
    setGameLogLevel(GameLogLevel::Default);
}

TEST_F(TouchProducerIPhoneTest, TheDispatcherSeesTheProducersTouches)
{
    TouchProducerIPhone producer;
    TouchScreenBase screen;
    producer.addConsumer(&screen);
    STTouch touch;
    touch.touchId = 3;
    touch.x = 5;
    producer.postEvent(touch);
    ASSERT_EQ(1u, screen.touches().count(3));
    // No tick was set on the posted touch; 777 is the one the producer handed over beside it, and
    // the screen stored it with the touch.
    EXPECT_EQ(777, screen.touches().at(3).tick);
}

} // namespace
