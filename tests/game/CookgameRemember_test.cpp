// A remembered player whose sign-in fails clears Remember me in the real
// game: cookgame headless, without a secret store, bob's password kept in a
// profile of the section's earlier version. Online signs in by itself and
// fails, from the service or from chat; the message closed, the tick is
// cleared, finger 1 goes down on the password field while finger 2 taps
// Back, and the game ends with the text entry open. The password is gone
// from the profile, and the next visit neither signs in nor shows the tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/CookgameOnlineRun.h"
#include "tests/support/InputScriptWriter.h"
#include "tests/support/PngImage.h"
#include "tests/support/ReadFile.h"

namespace
{

// The main menu's Online button, and on the sign-in page the message box,
// the remember-me box, the password field and Back.
const test::SScreenPoint kOnline{350, 158};
const test::SScreenPoint kMessage{240, 160};
const test::SScreenPoint kTick{70, 222};
const test::SScreenPoint kPasswordField{241, 175};
const test::SScreenPoint kBack{40, 271};

struct SFailure
{
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Answers;
};

void PrintTo(const SFailure& failure, std::ostream* out)
{
    *out << failure.Name;
}

class CookgameRemember : public test::CookgameOnlineRun,
                         public ::testing::WithParamInterface<SFailure>
{
protected:
    void SetUp() override
    {
        test::CookgameOnlineRun::SetUp();
        if (HasFatalFailure())
            return;
        rememberBob(3);
        Service.script(GetParam().Answers);
    }

    //! The sign-ins sent so far.
    int signIns() const
    {
        const std::vector<std::string> requests = Service.requests();
        return int(std::count_if(requests.begin(), requests.end(), [](const std::string& r) {
            return r.find("f|15|") != std::string::npos;
        }));
    }

    //! The tick's green pixels in the remember-me box.
    static int tickPixels(const test::PngImage& shot)
    {
        int tick = 0;
        for (int y = 210; y < 235; ++y)
            for (int x = 58; x < 83; ++x) {
                const test::SRgb c = pixel(shot, x, y);
                tick += c.G > c.R + 25 && c.G > c.B + 25;
            }
        return tick;
    }

    //! English, then Online at frame 340, the section's requests answered
    //! by frame 470.
    static void toThePage(test::InputScriptWriter& s)
    {
        s.tap(50, 130, 86, 4); // English
        s.tap(340, kOnline.X, kOnline.Y, 4);
        s.waitFrames(350, 470);
    }

    bool play(const test::InputScriptWriter& s, long frames)
    {
        // No desktop store: the password lives in the profile alone.
        return run(COOKGAME_EXE, s, frames, {}, "DBUS_SESSION_BUS_ADDRESS=");
    }

    void expectNoReport() const
    {
        const std::string printed = output();
        for (const char* report : {"Sanitizer", "runtime error"})
            EXPECT_EQ(printed.find(report), std::string::npos) << printed;
    }
};

} // namespace

TEST_P(CookgameRemember, AClearedTickForgetsThePasswordWhenTheGameEndsOnThePage)
{
    test::InputScriptWriter s;
    toThePage(s);
    s.tap(480, kMessage.X, kMessage.Y, 4);
    s.shot(500, "form");
    s.tap(510, kTick.X, kTick.Y, 4);
    s.shot(530, "unticked");
    s.touch(540, "began", kPasswordField.X, kPasswordField.Y);
    s.line(550, "touch 2 began " + std::to_string(kBack.X) + " " + std::to_string(kBack.Y));
    s.line(554, "touch 2 ended " + std::to_string(kBack.X) + " " + std::to_string(kBack.Y));
    s.touch(560, "ended", kPasswordField.X, kPasswordField.Y);
    s.shot(580, "entry");
    ASSERT_TRUE(play(s, 590)) << output();
    expectNoReport();
    EXPECT_EQ(signIns(), 1);
    EXPECT_GT(tickPixels(shot("form")), 10);
    EXPECT_EQ(tickPixels(shot("unticked")), 0);
    EXPECT_NE(shot("unticked").RGBA, shot("entry").RGBA) << "the text entry opened";

    const std::string profile = test::readFile(Online + "profile.sav");
    ASSERT_GE(profile.size(), 64u);
    EXPECT_EQ(profile.substr(32, 3), "bob");
    EXPECT_EQ(profile[31], 0);
    EXPECT_EQ(profile.find("pw1"), std::string::npos);

    // The next visit, on a fresh game save: the page without a sign-in.
    std::filesystem::remove(Dir + "/cookgame/record.db");
    test::InputScriptWriter next;
    toThePage(next);
    next.shot(480, "again");
    ASSERT_TRUE(play(next, 490)) << output();
    expectNoReport();
    EXPECT_EQ(signIns(), 1);
    EXPECT_EQ(tickPixels(shot("again")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CookgameRemember,
    ::testing::Values(SFailure{"Service", {{"15", R"({"body": "f|15|r|e|500"})"}}},
                      SFailure{"Chat",
                               {{"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s1|un|5|"})"},
                                {"81", R"({"body": "f|81|r|s|un|5|av||rp|3"})"}}}),
    [](const ::testing::TestParamInfo<SFailure>& info) { return std::string(info.param.Name); });
