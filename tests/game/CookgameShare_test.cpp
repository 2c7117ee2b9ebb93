// The info menu's share button, pressed as a person would in a headless
// cookgame: with the share link off, and on against Python's file server on
// loopback as the redirect host, whose answer the game hands to the
// desktop's opener (a stand-in "xdg-open" first on PATH that writes down
// what it was given); the server ends after one answer, so a second press
// finds the host down.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <string>

#include "tests/support/CookgameRun.h"
#include "tests/support/InputScriptWriter.h"
#include "tests/support/PngImage.h"
#include "tests/support/ReadFile.h"
#include "tests/support/ServiceDouble.h"

namespace
{

// From content/movies/MM2.menu, Info.menu and PopupMenu2.menu.
const test::SScreenPoint InfoButton{240, 270}, ShareButton{240, 182}, DialogOK{240, 222};
const test::SRgb DialogPanel{50, 50, 80}, ShareIdle{45, 125, 155};

class CookgameShare : public test::CookgameRun
{
protected:
    //! Info from the main menu, then Share; each press at its frame.
    static void toShare(test::InputScriptWriter& script, long info, long share)
    {
        script.tap(info, InfoButton.X, InfoButton.Y);
        script.tap(share, ShareButton.X, ShareButton.Y);
    }
    //! The dialog's panel stands over the menu with its message in light
    //! glyphs.
    static bool dialogShown(const test::PngImage& image)
    {
        if (!near(image, {70, 60}, DialogPanel))
            return false;
        for (int y = 70; y < 180; ++y)
            for (int x = 80; x < 400; ++x)
                if (pixel(image, x, y).R > 200 && pixel(image, x, y).G > 200)
                    return true;
        return false;
    }
    //! A stand-in opener on PATH that writes its argument to "opened.txt".
    std::string opener()
    {
        const std::string bin = Dir + "/bin";
        mkdir(bin.c_str(), 0700);
        std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho \"$1\" >> " << Dir << "/opened.txt\n";
        chmod((bin + "/xdg-open").c_str(), 0700);
        return "PATH=" + bin + ":$PATH";
    }
    //! What the opener wrote down, once it has: the opener runs detached
    //! from the game, so it may still be writing when the game has ended.
    //! Waits for a whole line in "opened.txt" for up to the limit; "" when
    //! none came.
    std::string opened(int limitMs = 10000) const
    {
        const std::string path = Dir + "/opened.txt";
        const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        EXPECT_GE(watch, 0);
        // Watched before the first look, so that no write falls between.
        if (watch >= 0)
            inotify_add_watch(watch, Dir.c_str(), IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        std::string text = test::readFile(path);
        while (watch >= 0 && (text.empty() || text.back() != '\n')) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  limit - std::chrono::steady_clock::now())
                                  .count();
            pollfd changed = {watch, POLLIN, 0};
            if (left <= 0 || poll(&changed, 1, int(left)) <= 0)
                break;
            char events[4096];
            while (read(watch, events, sizeof(events)) > 0) {
            }
            text = test::readFile(path);
        }
        if (watch >= 0)
            close(watch);
        return text;
    }
};

} // namespace

TEST_F(CookgameShare, OffItSaysSoAndHowToTurnItOn)
{
    test::InputScriptWriter script;
    toShare(script, 210, 260);
    script.shot(300, "off");
    script.tap(310, DialogOK.X, DialogOK.Y);
    script.shot(360, "closed");
    ASSERT_TRUE(run(COOKGAME_EXE, script, 370, "", "LANGUAGE=en " + opener()));
    EXPECT_TRUE(dialogShown(shot("off")));
    EXPECT_NE(output().find("COOKGAME_REDIRECT_HOST"), std::string::npos) << output();
    const test::PngImage closed = shot("closed");
    EXPECT_FALSE(dialogShown(closed));
    EXPECT_TRUE(near(closed, {150, 175}, ShareIdle));
    // With the link off no request left, so there is nothing to wait for.
    EXPECT_EQ(opened(0), "");
}

TEST_F(CookgameShare, OnItOpensTheRedirectHostsAnswerAndSaysWhenTheHostIsDown)
{
    test::WebFolder server(1);
    ASSERT_TRUE(server.running());
    server.put("redir/index.html", "https://share.example/post?game=TAZB\n");
    test::InputScriptWriter script;
    toShare(script, 210, 260);
    // Each request is over by the next frame, however slowly the host answers.
    script.waitFrames(260, 700);
    script.shot(560, "answered");
    // The server has ended after its one answer.
    script.tap(580, ShareButton.X, ShareButton.Y);
    script.shot(700, "down");
    ASSERT_TRUE(run(COOKGAME_EXE, script, 710, "",
                    "LANGUAGE=en COOKGAME_REDIRECT_HOST=" + server.host() + " " + opener()));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(
        server.requests()[0].rfind("GET /redir/?from=TAZB&op=IPHO&pp=1&t=twitter&game=TAZB&", 0),
        0u)
        << server.requests()[0];
    EXPECT_EQ(opened(), "https://share.example/post?game=TAZB\n");
    EXPECT_FALSE(dialogShown(shot("answered")));
    EXPECT_TRUE(dialogShown(shot("down")));
    EXPECT_NE(output().find("Cannot connect to server."), std::string::npos) << output();
}

namespace
{

//! A redirect host that answers with no web address.
struct SBadAnswer
{
    const char* Name;
    //! Whether the host has the answer; without, it says 404.
    bool Served;
    std::string Body;
    //! The game's log line that shows how the answer came.
    const char* Logged;
};

void PrintTo(const SBadAnswer& c, std::ostream* out)
{
    *out << c.Name;
}

class CookgameShareBadAnswer : public CookgameShare,
                               public ::testing::WithParamInterface<SBadAnswer>
{
};

} // namespace

// The host answers, but with no web address: an error status, or a body
// holding a NUL that would cut the address short. The alert says the share
// service gave no web address, not that no network was found, and nothing
// opens.
TEST_P(CookgameShareBadAnswer, SaysTheServiceGaveNoWebAddressAndOpensNothing)
{
    const SBadAnswer& c = GetParam();
    test::WebFolder server(1);
    ASSERT_TRUE(server.running());
    if (c.Served)
        server.put("redir/index.html", c.Body);
    test::InputScriptWriter script;
    toShare(script, 210, 260);
    script.waitFrames(260, 560);
    script.shot(560, "answered");
    script.tap(570, DialogOK.X, DialogOK.Y);
    script.shot(620, "closed");
    ASSERT_TRUE(run(COOKGAME_EXE, script, 630, "",
                    "LANGUAGE=en COOKGAME_REDIRECT_HOST=" + server.host() + " " + opener()));
    // The host was asked, and answered as planted.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(output().find(c.Logged), std::string::npos) << output();
    EXPECT_NE(output().find("The share service answered, but not with a web address."),
              std::string::npos)
        << output();
    EXPECT_EQ(output().find("Cannot connect to server."), std::string::npos) << output();
    EXPECT_TRUE(dialogShown(shot("answered")));
    EXPECT_FALSE(dialogShown(shot("closed")));
    // The opener runs detached: a little while for it to have written.
    EXPECT_EQ(opened(3000), "");
}

INSTANTIATE_TEST_SUITE_P(
    Host, CookgameShareBadAnswer,
    ::testing::Values(SBadAnswer{"NotFound", false, "", "share service answered 404"},
                      SBadAnswer{"NulInside", true, std::string("https://share.example/a\0b\n", 26),
                                 "share answer is no web address (25 bytes)"}),
    [](const ::testing::TestParamInfo<SBadAnswer>& info) { return std::string(info.param.Name); });
