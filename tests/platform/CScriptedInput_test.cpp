/*
 * Checks the text scripts that stand in for a player. A line is a time, in ms, s or frames (f),
 * and an action; parse() queues the good lines and returns how many it rejected. The caller then
 * asks once per frame what is due: poll() for events, dueScreenshots() for file names and
 * takeWait() for waits. These three are queued apart, but within a queue a line never overtakes an
 * earlier one. The last tests cover bad lines, the limits on size and logging, and loading from a
 * file.
 */
#include "platform/CScriptedInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using platform::CScriptedInput;
using platform::EInputKind;
using platform::ETouchPhase;
using platform::SInputEvent;

namespace
{

// Returns the number of rejected lines. The length is passed along, so a zero byte inside the text
// reaches the parser instead of ending it.
size_t parse(CScriptedInput& input, const std::string& text)
{
    return input.parse(text.data(), text.size());
}

// Lines timed in ms or s are held against now, those in f against frame.
std::vector<SInputEvent> pollAll(CScriptedInput& input, uint32_t now, uint64_t frame)
{
    std::vector<SInputEvent> events;
    input.poll(now, frame, events);
    return events;
}

TEST(ScriptedInput, ReadsEveryKindOfEvent)
{
    CScriptedInput input;
    // The layout is varied on purpose: comments, an empty line, a CRLF ending, a tab between words
    // and a last line with no newline are all accepted.
    EXPECT_EQ(0u, parse(input, "# a headless run\n"
                               "\n"
                               "0ms touch 1 began 240 160   # the centre\r\n"
                               "1f\ttouch 1 moved 250.5 -10\n"
                               "1f touch 4294967295 ended 0 320\n"
                               "1f touch 7 cancelled 479 0\n"
                               "2s tilt 0 -1 0.25\n"
                               "2s tilt -.5 +0.125 -1\n"
                               "2s resign\n"
                               "2s become\n"
                               "2s memory\n"
                               "2s terminate"));
    // At 5000 ms and frame 10 the whole script is due, so one poll gives the ten events. They
    // carry the time of the poll, not that of their line.
    const std::vector<SInputEvent> events = pollAll(input, 5000, 10);
    ASSERT_EQ(10u, events.size());
    struct STouchCase
    {
        uint32_t Finger;
        ETouchPhase Phase;
        float LandscapeX, LandscapeY;
    };
    const STouchCase touches[] = {{1, ETouchPhase::Began, 240, 160},
                                  {1, ETouchPhase::Moved, 250.5f, -10},
                                  {4294967295u, ETouchPhase::Ended, 0, 320},
                                  {7, ETouchPhase::Cancelled, 479, 0}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(EInputKind::Touch, events[i].Kind);
        EXPECT_EQ(touches[i].Finger, events[i].Finger);
        EXPECT_EQ(touches[i].Phase, events[i].Phase);
        // The portrait view's location, which the view turns back.
        EXPECT_EQ(touches[i].LandscapeX, events[i].Y);
        // Landscape y is the view's width less portrait x: y = -10 arrives as x = 330, so points
        // outside the view pass through unclipped.
        EXPECT_EQ(touches[i].LandscapeY, platform::kViewWidth - events[i].X);
        EXPECT_EQ(5000u, events[i].Time);
    }
    EXPECT_EQ(EInputKind::Tilt, events[4].Kind);
    EXPECT_EQ(-1.f, events[4].Y);
    EXPECT_EQ(0.25f, events[4].Z);
    EXPECT_EQ(-0.5f, events[5].X);
    EXPECT_EQ(0.125f, events[5].Y);
    EXPECT_EQ(EInputKind::ResignActive, events[6].Kind);
    EXPECT_EQ(EInputKind::BecomeActive, events[7].Kind);
    EXPECT_EQ(EInputKind::MemoryWarning, events[8].Kind);
    EXPECT_EQ(EInputKind::Terminate, events[9].Kind);
    EXPECT_EQ(0u, input.pending());
}

TEST(ScriptedInput, EventsComeOutInLineOrderOnceTheirTimeHasCome)
{
    CScriptedInput input;
    parse(input, "100ms resign\n"
                 "3f become\n"
                 "1s memory\n"
                 "50ms terminate\n"); // waits for the line before it
    // By frame 5 the "3f" line is due, but it stays behind the resign, which needs 100 ms.
    EXPECT_TRUE(pollAll(input, 99, 5).empty());
    EXPECT_EQ(2u, pollAll(input, 100, 3).size());
    // The terminate is due with the line it waits for, as a poll gives it.
    EXPECT_FALSE(input.terminateDue(999, 100));
    EXPECT_TRUE(input.terminateDue(1000, 100));
    EXPECT_TRUE(pollAll(input, 999, 100).empty());
    const std::vector<SInputEvent> last = pollAll(input, 1000, 100);
    ASSERT_EQ(2u, last.size());
    EXPECT_EQ(EInputKind::MemoryWarning, last[0].Kind);
    EXPECT_EQ(EInputKind::Terminate, last[1].Kind);
    // Once poll() has handed the terminate out, it is no longer due.
    EXPECT_FALSE(input.terminateDue(100000, 100000));
    EXPECT_TRUE(pollAll(input, 100000, 100000).empty());
}

TEST(ScriptedInput, ScreenshotsFallDueInLineOrderBesideTheEvents)
{
    CScriptedInput input;
    parse(input, "300f screenshot level.png\n"
                 "300f touch 1 began 10 20\n"
                 "2s screenshot later.png\n"
                 "2s screenshot\n"
                 "1s screenshot waits.png\n");
    // Only the touch counts as pending; screenshots are not events.
    EXPECT_EQ(1u, input.pending());
    std::vector<std::string> files;
    // At 5000 ms the "2s" lines have come due, but the first line waits for frame 300 and holds
    // them back.
    input.dueScreenshots(5000, 299, files);
    EXPECT_TRUE(files.empty());
    input.dueScreenshots(5000, 300, files);
    // The runner names the line that names no file.
    EXPECT_EQ(files, (std::vector<std::string>{"level.png", "later.png", "", "waits.png"}));
    files.clear();
    input.dueScreenshots(9000, 900, files);
    EXPECT_TRUE(files.empty());
    // The touch is still there for poll(), since taking the screenshots does not consume events.
    EXPECT_EQ(1u, pollAll(input, 0, 300).size());
}

// A wait holds the first frame it finds, however late; a span every frame
// to its end; a sent wait every frame until the runner has seen it out. A
// later wait line waits for the earlier ones.
TEST(ScriptedInput, WaitsHoldTheirFramesInLineOrder)
{
    using EWait = CScriptedInput::EWait;
    CScriptedInput input;
    EXPECT_EQ(0u, parse(input, "10f wait\n"
                               "10f touch 1 began 1 2\n"
                               "20f wait 22f\n"
                               "500ms wait\n"
                               "40f wait sent\n"
                               "45f wait\n"
                               "50f wait 700ms\n"));
    EXPECT_EQ(1u, input.pending()) << "a wait is no event";
    struct SFrame
    {
        uint32_t Ms;
        uint64_t Frame;
        EWait Wait;
        bool SentOver;
    };
    // The "20f wait 22f" line holds frames 20 and 22 and is gone by 23. The "45f wait" is due at
    // 46 but stands behind the sent wait, so it gets frame 47. The last span ended at 700 ms,
    // before the frame at 850 ms that first meets it, and still holds that one frame.
    const SFrame frames[] = {
        {150, 9, EWait::None, false},      {166, 10, EWait::Answered, false},
        {183, 11, EWait::None, false},     {333, 20, EWait::Answered, false},
        {366, 22, EWait::Answered, false}, {383, 23, EWait::None, false},
        {491, 29, EWait::None, false},     {508, 30, EWait::Answered, false},
        {525, 31, EWait::None, false},     {675, 40, EWait::Sent, false},
        {766, 46, EWait::Sent, true},      {783, 47, EWait::Answered, false},
        {800, 48, EWait::None, false},     {850, 51, EWait::Answered, false},
        {866, 52, EWait::None, false},
    };
    for (const SFrame& f : frames) {
        SCOPED_TRACE(f.Frame);
        EXPECT_EQ(f.Wait, input.takeWait(f.Ms, f.Frame));
        // Called after takeWait(), so the frame that sees the wait out still reports Sent; the
        // next frame is free for the following line.
        if (f.SentOver)
            input.sentWaitOver();
    }
}

TEST(ScriptedInput, MalformedLinesAreRejectedWithALogLine)
{
    const std::string longLine = "1ms touch 1 began 1 " + std::string(300, '1');
    // Several of these sit just past a limit. 4294967296 is one more than 32 bits hold, and
    // 4294968s is 4294968000 ms, which is too much as well. Finger 0 is refused, while 4294967295
    // is accepted above. Numbers are plain decimals, so exponents and nan fail. "10ms wait 9ms"
    // would end before it starts. The length 12 given to std::string keeps the zero byte after
    // "resign" as part of the line.
    const std::string bad[] = {
        "touch 1 began 1 2",
        "10 touch 1 began 1 2",
        "10xs resign",
        "ms resign",
        "4294967296ms resign",
        "4294968s resign",
        "10ms",
        "10ms jump",
        "10ms resign now",
        "10ms touch 0 began 1 2",
        "10ms touch -1 began 1 2",
        "10ms touch 4294967296 began 1 2",
        "10ms touch 1x began 1 2",
        "10ms touch 1 tapped 1 2",
        "10ms touch 1 began 1",
        "10ms touch 1 began 1 2 3",
        "10ms touch 1 began 1.2.3 4",
        "10ms touch 1 began . 4",
        "10ms touch 1 began - 4",
        "10ms touch 1 began 10001 4",
        "10ms tilt 1 2",
        "10ms tilt 1e3 0 0",
        "10ms tilt nan 0 0",
        "10ms tilt 17 0 0",
        "10ms tilt 0.1234567891 0 0",
        "10ms tilt 1 2 3 4 5 6",
        "10ms screenshot a.png b.png",
        "10f wait 20f 30f",
        "10f wait soon",
        "10f wait 20",
        "10f wait sent now",
        "10ms wait 9ms",
        std::string("10ms resign\0", 12),
        longLine,
    };
    for (const std::string& line : bad) {
        SCOPED_TRACE(line);
        CScriptedInput input;
        testing::internal::CaptureStderr();
        // The bad line stands between two good ones, which shows that a rejection costs that line
        // alone. Line numbers in the log count from 1.
        EXPECT_EQ(1u, parse(input, "0ms resign\n" + line + "\n1ms become"));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(0u, log.find("platform: input script line 2 rejected: ")) << log;
        EXPECT_EQ(2u, input.pending()) << "the lines around it still count";
    }
}

TEST(ScriptedInput, ReadingIsBounded)
{
    CScriptedInput input;
    std::string text;
    // Three lines more than the queue takes; they count as rejected, and the events already queued
    // stay.
    for (size_t i = 0; i < CScriptedInput::kMaxEvents + 3; ++i)
        text += "0ms memory\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(3u, parse(input, text));
    EXPECT_EQ(CScriptedInput::kMaxEvents, input.pending());

    std::string garbage(1000, 'x');
    // A newline at every tenth character, the first at 0, leaves one empty line and 100 lines of
    // nine letters.
    for (size_t i = 0; i < garbage.size(); i += 10)
        garbage[i] = '\n';
    EXPECT_EQ(100u, parse(input, garbage));
    const std::string log = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (char c : log)
        lines += c == '\n';
    // The first parse logs its 3 rejections one by one. The second logs up to the maximum and then
    // one summary line: 100 rejected with 84 summed up means 16 logged, so the count starts afresh
    // with each parse.
    EXPECT_EQ(CScriptedInput::kMaxLoggedRejections + 1 + 3, lines) << "a flood is summed up";
    EXPECT_NE(std::string::npos, log.find("84 more lines rejected"));
}

TEST(ScriptedInput, LoadsFilesUpToTheLimit)
{
    const std::string dir = testing::TempDir();
    const std::string good = dir + "/scripted_input_good.txt";
    const std::string big = dir + "/scripted_input_big.txt";
    FILE* f = std::fopen(good.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("5f touch 3 began 10 20\n5f touch 3 ended 10 20\n", f);
    std::fclose(f);
    f = std::fopen(big.c_str(), "wb");
    ASSERT_TRUE(f);
    // One byte more than load() accepts.
    const std::string block(CScriptedInput::kMaxBytes + 1, '#');
    std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);

    CScriptedInput input;
    EXPECT_TRUE(input.load(good));
    EXPECT_EQ(2u, input.pending());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(input.load(big));
    EXPECT_FALSE(input.load(dir + "/no_such_script.txt"));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("cannot read"));
    // A load that fails leaves the events of the earlier one in place.
    EXPECT_EQ(2u, input.pending());
    std::remove(good.c_str());
    std::remove(big.c_str());
}

} // namespace
