/*
 * Checks the engine clock, the log front, the random sequence and the system operator, whose state
 * is largely static and so outlives a single test. Clock tests run on a fake time source that a
 * fixture installs and removes; the others reset or clear the shared state they touch. A test that
 * skips this can change the results of those after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/COSOperator.h"
#include "engine/CTimer.h"
#include "engine/os.h"
#include "tests/support/LogCapture.h"

using viz::u32;
using viz::os::Timer;

namespace
{

// Kept at namespace scope because the time source is a plain function pointer and cannot carry
// state of its own.
u32 FakeTimerNow = 0;
u32 fakeTimerClock()
{
    return FakeTimerNow;
}

// Every clock test starts from the process-start statics with a fake real
// time source that the test moves by hand.
class EngineClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Order matters: old state goes first, and the source must be in place before initTimer,
        // so that game time 0 lines up with the fake reading of 10000.
        Timer::reset();
        FakeTimerNow = 10000;
        Timer::setRealTimeSource(fakeTimerClock);
        Timer::initTimer();
    }
    void TearDown() override
    {
        Timer::setRealTimeSource(nullptr);
        Timer::reset();
    }
    // Moves the source and then ticks, since game time does not change until a tick samples the
    // source.
    static void advance(u32 ms)
    {
        FakeTimerNow += ms;
        Timer::tick();
    }
};

} // namespace

TEST_F(EngineClock, GameTimeMovesOnlyAtTicks)
{
    FakeTimerNow += 500;
    EXPECT_EQ(Timer::getTime(), 0u);
    Timer::tick();
    EXPECT_EQ(Timer::getTime(), 500u);
}

// Two steps of 100 ms at speed 2 give 400.
TEST_F(EngineClock, SpeedScalesGameTime)
{
    Timer::setSpeed(2.0f);
    advance(100);
    advance(100);
    EXPECT_EQ(Timer::getTime(), 400u);

    Timer::setSpeed(-1.0f); // negative speeds stop the clock without stopping the timer
    EXPECT_EQ(Timer::getSpeed(), 0.0f);
    EXPECT_FALSE(Timer::isStopped());
    advance(1000);
    EXPECT_EQ(Timer::getTime(), 400u);
}

// 300 ms before the stop and 20 ms after the start add up to 320; the 5000 ms between them are
// never counted.
TEST_F(EngineClock, StopAndStartSkipTheStoppedInterval)
{
    advance(300);
    Timer::stopTimer();
    advance(5000);
    EXPECT_EQ(Timer::getTime(), 300u);
    Timer::startTimer();
    EXPECT_EQ(Timer::getTime(), 300u);
    advance(20);
    EXPECT_EQ(Timer::getTime(), 320u);
}

// Two stops need two starts, so the 50 ms after the first start are still dropped: 100 + 10 = 110.
TEST_F(EngineClock, StopsNest)
{
    advance(100);
    Timer::stopTimer();
    Timer::stopTimer();
    advance(50);
    Timer::startTimer();
    EXPECT_TRUE(Timer::isStopped());
    advance(50);
    EXPECT_EQ(Timer::getTime(), 100u);
    Timer::startTimer();
    EXPECT_FALSE(Timer::isStopped());
    advance(10);
    EXPECT_EQ(Timer::getTime(), 110u);
}

// Starting a running timer counts as a stop until a stop balances it; then
// time counts again from the last re-basing as if nothing had happened.
TEST_F(EngineClock, StartingARunningTimerFreezesItUntilBalanced)
{
    advance(100);
    Timer::startTimer();
    EXPECT_TRUE(Timer::isStopped());
    advance(100);
    // While frozen the clock shows its base, 0, not the 100 ms already run. The balancing stop
    // brings back both steps, giving 200.
    EXPECT_EQ(Timer::getTime(), 0u);
    Timer::stopTimer();
    EXPECT_FALSE(Timer::isStopped());
    EXPECT_EQ(Timer::getTime(), 200u);
}

// A stop through one object is undone by a start through the other, because neither holds a clock
// of its own.
TEST_F(EngineClock, TimerObjectsShareTheEngineClock)
{
    viz::CTimer* a = new viz::CTimer;
    viz::CTimer* b = new viz::CTimer;
    advance(40);
    a->stop();
    EXPECT_TRUE(b->isStopped());
    b->start();
    EXPECT_EQ(a->getTime(), 40u);
    EXPECT_EQ(b->getRealTime(), FakeTimerNow);
    a->drop();
    b->drop();
}

TEST(LogFront, WithoutLoggerDropsLinesAndReportsLevelNone)
{
    // Precondition: no logger may be left installed by an earlier test. The calls below have only
    // to return without using one.
    ASSERT_EQ(viz::os::Printer::Logger, nullptr);
    EXPECT_EQ(viz::os::Printer::getLogLevel(), viz::ELL_NONE);
    viz::os::Printer::log("dropped", viz::ELL_ERROR);
    viz::os::Printer::log("dropped", "hint", viz::ELL_ERROR);
    viz::os::Printer::log(L"dropped", viz::ELL_ERROR);
    viz::os::Printer::setLogLevel(viz::ELL_WARNING);
}

TEST(LogFront, PassesTextHintAndLevelToTheLogger)
{
    test::LogCapture capture;
    viz::os::Printer::log("plain", viz::ELL_WARNING);
    viz::os::Printer::log("with hint", "file.zip", viz::ELL_ERROR);
    viz::os::Printer::log(L"wide", viz::ELL_INFORMATION);
    // Forwarded to the logger without adding a line, so the count below stays at 3.
    viz::os::Printer::setLogLevel(viz::ELL_ERROR);
    ASSERT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.count("plain", viz::ELL_WARNING), 1u);
    EXPECT_EQ(capture.lines()[1].Hint, "file.zip");
    EXPECT_EQ(capture.count("wide", viz::ELL_INFORMATION), 1u);
    EXPECT_EQ(viz::os::Printer::getLogLevel(), viz::ELL_ERROR);
}

TEST(Randomizer, SequenceFromTheInitialSeed)
{
    // Earlier draws would shift the sequence, so it is rewound before the check and again
    // afterwards for later users.
    viz::os::Randomizer::reset();
    EXPECT_EQ(viz::os::Randomizer::rand(), 632802407);
    EXPECT_EQ(viz::os::Randomizer::rand(), 1669591634);
    EXPECT_EQ(viz::os::Randomizer::rand(), 1237959964);
    viz::os::Randomizer::reset();
}

namespace
{

// Answers a single name and needs room for five 4-byte values, hence 20. It returns 0 on success
// and -1 on failure, leaving the output alone when it fails.
int clockRateQuery(const char* name, void* out, std::size_t* size)
{
    if (std::string(name) != "kern.clockrate" || *size < 20)
        return -1;
    const viz::u32 record[5] = {1200, 2, 3, 4, 5};
    std::memcpy(out, record, sizeof(record));
    return 0;
}

} // namespace

TEST(OSOperator, VersionIsWidenedAsSignedBytes)
{
    viz::COSOperator* op = new viz::COSOperator("Darwin \xE9");
    const wchar_t* version = op->getOperationSystemVersion();
    EXPECT_EQ(std::wstring(version, 7), L"Darwin ");
    // 0xE9 is 233, or -23 as a signed byte.
    EXPECT_EQ(version[7], wchar_t(-23));
    op->drop();

    viz::COSOperator::clearClipboard();
    op = new viz::COSOperator(nullptr);
    EXPECT_EQ(op->getOperationSystemVersion()[0], L'\0');
    EXPECT_EQ(op->getTextFromClipboard(), nullptr);
    // Preset to 7 to show that the failed query does not write the total.
    viz::u32 total = 7, available = 7;
    EXPECT_FALSE(op->getSystemMemory(&total, &available));
    EXPECT_EQ(total, 7u);
    op->drop();
}

// The clipboard belongs to the class, not to an operator, so it has to be cleared at both ends of
// the test.
TEST(OSOperator, ClipboardKeepsTheLastCopyForEveryOperator)
{
    viz::COSOperator::clearClipboard();
    viz::COSOperator* first = new viz::COSOperator("x");
    viz::COSOperator* second = new viz::COSOperator("y");
    EXPECT_EQ(first->getTextFromClipboard(), nullptr);

    first->copyToClipboard("pasta al dente");
    ASSERT_NE(second->getTextFromClipboard(), nullptr);
    EXPECT_STREQ(second->getTextFromClipboard(), "pasta al dente");

    second->copyToClipboard(""); // an empty copy is a copy
    EXPECT_STREQ(first->getTextFromClipboard(), "");
    first->copyToClipboard(nullptr); // nothing to copy: the clipboard stays
    EXPECT_STREQ(first->getTextFromClipboard(), "");

    viz::COSOperator::clearClipboard();
    EXPECT_EQ(second->getTextFromClipboard(), nullptr);
    first->drop();
    second->drop();
}

TEST(OSOperator, ProcessorSpeedComesFromTheClockRateRecord)
{
    viz::COSOperator* op = new viz::COSOperator("x");
    viz::u32 mhz = 99;
    EXPECT_FALSE(op->getProcessorSpeedMHz(&mhz)); // no such query on this system
    EXPECT_EQ(mhz, 99u);

    viz::COSOperator::setSystemValueQuery(clockRateQuery);
    EXPECT_TRUE(op->getProcessorSpeedMHz(&mhz));
    // 1200 is the first of the record's five values.
    EXPECT_EQ(mhz, 1200u);
    // A null output only asks whether the speed is available.
    EXPECT_TRUE(op->getProcessorSpeedMHz(nullptr));
    // The query is shared by all operators, so the fake must not stay installed.
    viz::COSOperator::setSystemValueQuery(nullptr);
    op->drop();
}
