/*
 * Drives the pause menu with simulated touches and direct movie commands, then checks what it does
 * to its movie, the HUD, the mini-game manager, the veil, the volumes and the sound log. SetUp
 * leaves MainMenu on the stack with a HUD ready, and a test then pushes the menu over it with
 * open(). Commands and menu changes are queued, so a step is followed by frame() before its effect
 * is checked, and loops of eight frames let a button or a page turn play out. Direct OnFSCommand
 * calls skip the buttons; taps go through them.
 */
#include "game/menus/MenuIGM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/core/ShellServices.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuTutorial.h"
#include "game/minigame/Minigame.h"
#include "game/minigame/MinigameManager.h"
#include "game/render/RenderPasses.h"
#include "game/save/GameSetting.h"
#include "swf/base/rect.h"
#include "tests/support/MenuCareerTest.h"

namespace
{

#ifdef COOKGAME_EXE
//! The sample in-game menu over a HUD of three widgets (the pause button
//! among them) and a sleeping-capable mini-game manager.
class MenuIGMTest : public test::SampleMenusTest
{
protected:
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would run on a half-built application.
        if (HasFatalFailure())
            return;
        Hub = Application::GetInstance();
        Hub->m_HUD = new MenuHUDWidgets();
        Hub->m_HUD->initializeWidgetsForGame(&Game);
        // The order here gives each widget its bit in the HUD's visibility mask: stopwatch 1,
        // progress 2, pause button 4.
        for (const auto& widget : std::vector<std::shared_ptr<HUDWidget>>{
                 MenuHUDWidgets::s_stopwatch, MenuHUDWidgets::s_progress, MenuHUDWidgets::s_igm})
            Hub->m_HUD->useCommonHUD(widget, nullptr);
        MenuCursorUpdater::attach(MenuHUDWidgets::s_igm->getDavevuVA());
        // Two different volumes, so that a mix-up of sound and music shows in the checks.
        Hub->m_Settings->setSoundVolume(50);
        Hub->m_Settings->setMusicVolume(60);
        Menus->switchMenu("MainMenu");
        frame();
    }
    void TearDown() override
    {
        // The HUD's movies go before the menu layer does.
        delete Hub->m_HUD;
        Hub->m_HUD = nullptr;
        SampleMenusTest::TearDown();
    }
    // The frame lets the push take effect before the top menu is read. Callers assert that the
    // result is not null before they use it.
    MenuIGM* open()
    {
        Menus->pushMenu("IGM");
        frame();
        return top<MenuIGM>();
    }
    // A borrowed pointer, looked up afresh on each call: null when find gives a negative index,
    // and not to be kept once the dialog closes.
    MenuBase* popup() const
    {
        const int at = Menus->find("PopupMenu");
        return at < 0 ? nullptr : Menus->menus()[at].menu.get();
    }
    //! A press, a drag through the points and a release, a frame each.
    void slide(const std::vector<std::pair<int, int>>& points)
    {
        // At least one point is needed, as the first and the last are read unconditionally. With a
        // single point the loop is skipped and the finger lifts where it went down.
        touch(0, points[0].first, points[0].second);
        frame();
        for (size_t i = 1; i < points.size(); ++i) {
            touch(2, points[i].first, points[i].second);
            frame();
        }
        touch(1, points.back().first, points.back().second);
        frame();
    }
    // Picks the volume commits out of the sound log by prefix and keeps their order, so the
    // expected lists also fix that effects come before music.
    std::vector<std::string> volumeCalls() const
    {
        std::vector<std::string> out;
        for (const std::string& call : Sounds->Calls) {
            if (call.rfind("music ", 0) == 0 || call.rfind("effects ", 0) == 0)
                out.push_back(call);
        }
        return out;
    }

    Application* Hub = nullptr;
    // Outlives the HUD initialised with it, since TearDown deletes the HUD before the fixture's
    // members go.
    Minigame Game;
};

} // namespace

TEST_F(MenuIGMTest, OpeningPutsTheGameToSleepUnderTheVeilAndClosingRestoresTheHud)
{
    // 5 is binary 101: the first and third widgets show, the second does not. A mask with a gap
    // tells restoring the old state from simply turning everything on.
    Hub->m_HUD->m_visibilityMask = 5u; // the progress meter was hidden
    MenuIGM* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Hub->m_Minigames->m_Asleep);
    EXPECT_EQ(Hub->m_HUD->m_visibilityMask, 0u);
    EXPECT_EQ(RenderPasses::darker().m_Target, 0.7f);
    EXPECT_FALSE(statusBarHidden);
    EXPECT_EQ(text("MusicValue") + "/" + text("SoundValue"), "60/50") << "setVolumes";
    // The slider runs from x 110 to x 310, 200 pixels for 100 percent, so a touch at x means (x -
    // 110) / 2.
    EXPECT_EQ(menu->m_musicRect[0], 110.f);
    EXPECT_EQ(menu->m_musicRect[1], 310.f);

    menu->OnFSCommand("closeIGM", "");
    frame();
    EXPECT_FALSE(Menus->isCurrentMenu("IGM"));
    EXPECT_FALSE(Hub->m_Minigames->m_Asleep);
    EXPECT_EQ(Hub->m_HUD->m_visibilityMask, 5u);
    // The mask saved at opening must be taken off again; one left behind would upset the next
    // restore.
    EXPECT_TRUE(Hub->m_HUD->m_savedMasks.empty());
    EXPECT_NE(std::find(Sounds->Calls.begin(), Sounds->Calls.end(), "LeaveIGM"),
              Sounds->Calls.end());
}

TEST_F(MenuIGMTest, SlidersMoveOnlyOnTheOptionsPageAndCommitOnRelease)
{
    MenuIGM* menu = open();
    ASSERT_NE(menu, nullptr);
    Sounds->Calls.clear();
    // On an open options page this drag would end at (136 - 110) / 2 = 13, so an unchanged 60
    // shows that the page decides whether the sliders listen.
    slide({{112, 122}, {136, 122}}); // on the slider's place, off the buttons
    EXPECT_EQ(menu->m_musicVolume, 60) << "options page closed";
    EXPECT_TRUE(volumeCalls().empty());

    // The same point holds Options on the main page and Back on the options page, so a tap there
    // turns the page either way.
    tap(240, 240); // Options
    for (int i = 0; i < 8; ++i)
        frame();
    // The cases share one menu and their volumes carry over: a release commits both, the untouched
    // one at its last value. At x 120 music is (120 - 110) / 2 = 5 and stays 5, while x 118 gives
    // 4 and is committed as 0. Sound stays at 50 until the case that presses its slider.
    struct Case
    {
        std::vector<std::pair<int, int>> points;
        // Empty means that the release commits nothing at all, not that the volumes are zero.
        std::vector<std::string> committed;
    } cases[] = {
        {{{110, 122}}, {"effects 50", "music 0"}},
        {{{310, 122}}, {"effects 50", "music 100"}},
        {{{118, 122}}, {"effects 50", "music 0"}}, // 4 is silence
        {{{120, 122}}, {"effects 50", "music 5"}},
        // From music into sound: only the music moves.
        {{{210, 122}, {210, 186}, {310, 186}}, {"effects 50", "music 50"}},
        {{{310, 186}}, {"effects 100", "music 50"}},
        {{{20, 20}}, {}}, // outside both: nothing committed
        // Begun on Back or on empty space, a press moves neither slider it
        // crosses.
        {{{240, 240}, {240, 186}, {150, 186}}, {}},
        {{{20, 20}, {150, 122}, {150, 186}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points[0].first);
        Sounds->Calls.clear();
        slide(c.points);
        EXPECT_EQ(volumeCalls(), c.committed);
        // -1 stands for no slider held, so the next case's press starts afresh.
        EXPECT_EQ(menu->m_dragSlider, -1);
        // A press that begins on Back but lifts elsewhere must not count as a tap on it.
        EXPECT_TRUE(menu->m_optionPage);
    }
    // Moved off Back in the frame it went down: the press still began there.
    Sounds->Calls.clear();
    // Both events arrive before a frame runs, so the menu has to remember where the press began
    // instead of judging by the latest position, which lies on the sound slider.
    touch(0, 240, 240);
    touch(2, 150, 186);
    frame();
    touch(1, 150, 186);
    frame();
    EXPECT_TRUE(volumeCalls().empty());
    // Music was last set to 50 by the drag from x 210, sound to 100 by the press at x 310. The
    // cases after those, and the press above, must leave both alone.
    EXPECT_EQ(text("MusicValue") + "/" + text("SoundValue"), "50/100");
    EXPECT_EQ(Hub->m_Settings->musicVolume, 50);
    EXPECT_EQ(Hub->m_Settings->soundVolume, 100);
}

TEST_F(MenuIGMTest, OptionsTurnsToTheSlidersPageAndItsBackTurnsBackWithNothingOverlapping)
{
    MenuIGM* menu = open();
    ASSERT_NE(menu, nullptr);
    DavevuVA* fx = menu->getFx().get();
    // Bounds come in twips, twenty to a pixel. A name that is not found leaves the rect as it was
    // constructed.
    const auto box = [fx](const char* name) {
        swfplayer::rect r;
        if (swfplayer::character* found = fx->Find(name))
            found->get_bound(&r);
        r.twips_to_pixels();
        return r;
    };
    // A clip can be flagged visible inside a hidden page, so each parent up to the root has to be
    // visible too. A missing name counts as not visible, which is why each page is also checked as
    // shown at some point.
    const auto visible = [fx](const char* path) {
        swfplayer::character* found = fx->Find(path);
        for (swfplayer::character* c = found; c; c = c->get_parent()) {
            if (!c->get_visible())
                return false;
        }
        return found != nullptr;
    };
    // The sliders shown that lie on a button shown.
    const auto covered = [&] {
        std::vector<std::string> pairs;
        for (const char* slider : {"MusicRect", "SoundRect"}) {
            const swfplayer::rect s = box(slider);
            for (const char* button :
                 {"btnResume", "btnRestart", "btnQuit", "btnTuto", "btnOptions", "btnBack"}) {
                const swfplayer::rect b = box(button);
                // Two boxes overlap when each starts before the other ends, on both axes. The
                // comparisons are strict, so a slider ending at x 310 beside a button starting at
                // 310 is not covered.
                if (visible(slider) && visible(button) && s.x_max > b.x_min && b.x_max > s.x_min &&
                    s.y_max > b.y_min && b.y_max > s.y_min)
                    pairs.push_back(std::string(slider) + " on " + button);
            }
        }
        return pairs;
    };
    // The message is evaluated only when the check fails, so the first element is never read from
    // an empty list.
    EXPECT_TRUE(covered().empty()) << covered()[0];
    EXPECT_TRUE(visible("IGM.Main"));
    EXPECT_FALSE(visible("IGM.Options"));

    tap(240, 240); // Options
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_TRUE(menu->m_optionPage);
    EXPECT_FALSE(visible("IGM.Main"));
    EXPECT_TRUE(visible("IGM.Options"));
    EXPECT_TRUE(visible("MusicRect") && visible("SoundRect"));
    EXPECT_TRUE(covered().empty()) << covered()[0];
    Sounds->Calls.clear();
    // The right edge gives 100, which proves that the sliders shown on this page also answer.
    slide({{310, 122}});
    EXPECT_EQ(volumeCalls(), (std::vector<std::string>{"effects 50", "music 100"}));

    tap(240, 240); // Back
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_FALSE(menu->m_optionPage);
    EXPECT_TRUE(visible("IGM.Main"));
    EXPECT_FALSE(visible("IGM.Options"));
}

TEST_F(MenuIGMTest, TheOptionsPageBarsShowTheVolumes)
{
    MenuIGM* menu = open();
    ASSERT_NE(menu, nullptr);
    DavevuVA* fx = menu->getFx().get();
    // Music and sound bars in percent, and whether they show.
    const auto bars = [fx] {
        char out[48];
        // %g prints whole numbers without decimals, so the values compare as plain text.
        // Visibility is read from the music bar alone.
        std::snprintf(out, sizeof(out), "%g %g %g", movieMember(fx, "MusicBar", "_xscale"),
                      movieMember(fx, "SoundBar", "_xscale"),
                      movieMember(fx, "MusicBar", "_visible"));
        return std::string(out);
    };
    EXPECT_EQ(bars(), "60 50 0") << "hidden with the page";
    tap(240, 240); // Options
    for (int i = 0; i < 8; ++i)
        frame();
    slide({{210, 122}});
    EXPECT_EQ(bars(), "50 50 1");
    tap(240, 240); // Back
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_EQ(movieMember(fx, "MusicBar", "_visible"), 0);
}

TEST_F(MenuIGMTest, ItsButtonsComeBackAtRestFromTheOptionsPageAndAQuestion)
{
    MenuIGM* menu = open();
    ASSERT_NE(menu, nullptr);
    DavevuVA* fx = menu->getFx().get();
    // The buttons not on their first frame, at rest.
    const auto lit = [fx] {
        std::string out;
        for (const char* button : {"Main.btnResume", "Main.btnRestart", "Main.btnQuit",
                                   "Main.btnTuto", "Main.btnOptions", "Options.btnBack"}) {
            if (movieMember(fx, button, "_currentframe") != 1)
                out += std::string(out.empty() ? "" : " ") + button;
        }
        return out;
    };
    tap(240, 240); // Options
    for (int i = 0; i < 8; ++i)
        frame();
    tap(240, 240); // Back
    for (int i = 0; i < 8; ++i)
        frame();
    ASSERT_TRUE(Menus->isCurrentMenu("IGM"));
    EXPECT_EQ(lit(), "");

    tap(240, 108); // Restart
    for (int i = 0; i < 8; ++i)
        frame();
    ASSERT_NE(popup(), nullptr);
    ASSERT_EQ(Menus->popups().size(), 1u);
    tap(325, 222); // No
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_TRUE(Menus->popups().empty());
    EXPECT_EQ(member("backToIGMCalled"), 1);
    EXPECT_EQ(lit(), "");
}

TEST_F(MenuIGMTest, ConfirmationsRestartQuitOrGoBack)
{
    MenuIGM* menu = open();
    ASSERT_NE(menu, nullptr);
    // Sent straight to the menu, so the test depends on neither the button's place nor its
    // animation.
    menu->OnFSCommand("confirm", "restart");
    frame();
    ASSERT_EQ(Menus->popups().size(), 1u);
    EXPECT_NE(text("Prompt", popup()).find("Restart this step?"), std::string::npos);
    popup()->OnFSCommand("confirmNo", "");
    popup()->OnFSCommand("end", "");
    frame();
    EXPECT_EQ(member("backToIGMCalled"), 1);
    // The pending command is dropped with the No, so a later Yes has nothing old to carry out.
    EXPECT_TRUE(menu->m_confirmCmd.empty());
    EXPECT_TRUE(Hub->m_Minigames->m_Asleep) << "still asleep under the menu";

    // Neither of the commands the menu knows: the dialog gets the general message, and a Yes
    // closes nothing.
    menu->OnFSCommand("confirm", "other");
    frame();
    EXPECT_NE(text("Prompt", popup()).find("message?"), std::string::npos);
    MenuIGM::confirmYes(menu);
    EXPECT_TRUE(Menus->isCurrentMenu("IGM")) << "nothing to confirm";
    popup()->OnFSCommand("end", "");
    frame();

    menu->OnFSCommand("confirm", "abandon");
    // The Yes comes before any frame has shown the dialog, so question and answer are worked off
    // together in the frames below.
    MenuIGM::confirmYes(menu);
    frame();
    frame();
    EXPECT_FALSE(Menus->isCurrentMenu("IGM"));
    EXPECT_FALSE(Hub->m_Minigames->m_Asleep);
}

TEST_F(MenuIGMTest, AQuestionOfAMenuThatClosedIsNeverAnswered)
{
    for (const bool askedFirst : {true, false}) {
        SCOPED_TRACE(askedFirst ? "asked, then closed" : "closed, then asked");
        MenuIGM* menu = open();
        ASSERT_NE(menu, nullptr);
        // The two lines swap the same pair of commands: "abandon" asked and then the menu closed,
        // or the reverse. No frame runs between them, so the menu is still there for the second;
        // after the frame the pointer must not be used.
        menu->OnFSCommand(askedFirst ? "confirm" : "closeIGM", askedFirst ? "abandon" : "");
        menu->OnFSCommand(askedFirst ? "closeIGM" : "confirm", askedFirst ? "" : "abandon");
        frame();
        ASSERT_FALSE(Menus->isCurrentMenu("IGM"));
        // Whether a dialog is there at this point is left open. If one is, its answer must not
        // reach the menu that has gone.
        if (MenuBase* dialog = popup())
            dialog->OnFSCommand("confirmNo", "");
        for (int i = 0; i < 3; ++i)
            frame();
        EXPECT_TRUE(Menus->popups().empty()) << "the question goes with its menu";
        EXPECT_FALSE(Hub->m_Minigames->m_Asleep);
    }
}

TEST_F(MenuIGMTest, NothingBehindAQuestionAnswersAndTheMenuComesBackAfterNo)
{
    MenuIGM* menu = open();
    ASSERT_NE(menu, nullptr);
    // Quit released; once it has asked its question, and before the
    // question shows, Resume.
    frame(300);
    touch(0, 240, 152);
    touch(1, 240, 152);
    // Stops in the gap where the question is queued but not yet on screen. The limit keeps a lost
    // tap from looping for ever, and the assert below then reports it.
    for (int i = 0; i < 8 && Menus->queuedOps() == 0; ++i)
        frame();
    ASSERT_EQ(Menus->queuedOps(), 1u);
    // If this tap on Resume were answered, the menu would close under its own question.
    touch(0, 240, 64);
    touch(1, 240, 64);
    for (int i = 0; i < 8; ++i)
        frame();
    ASSERT_EQ(Menus->popups().size(), 1u);
    EXPECT_TRUE(Menus->isCurrentMenu("IGM"));
    tap(325, 222); // No
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_TRUE(Menus->popups().empty());
    EXPECT_TRUE(Menus->isCurrentMenu("IGM"));
    EXPECT_TRUE(Hub->m_Minigames->m_Asleep);
    EXPECT_EQ(member("backToIGMCalled"), 1);
    // Multi-touch stays off as long as the menu is up, dialog or not, and comes back only when the
    // menu closes.
    EXPECT_FALSE(multipleTouchEnabled);
    menu->OnFSCommand("closeIGM", "");
    frame();
    EXPECT_TRUE(multipleTouchEnabled);
}

// Quit and Options tapped in one frame: their commands come out of one
// advance of the movie, the question first. What the menu plays out after
// its question goes nowhere: after No the buttons' page is still the one
// shown, with the sliders asleep.
TEST_F(MenuIGMTest, ACommandPlayedOutAfterTheQuestionGoesNowhere)
{
    MenuIGM* menu = open();
    ASSERT_NE(menu, nullptr);
    frame(300);
    touch(0, 240, 152); // Quit
    touch(1, 240, 152);
    touch(0, 240, 240); // Options
    touch(1, 240, 240);
    for (int i = 0; i < 8; ++i)
        frame();
    ASSERT_EQ(Menus->popups().size(), 1u);
    EXPECT_FALSE(menu->m_optionPage);
    tap(325, 222); // No
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_TRUE(Menus->isCurrentMenu("IGM"));
    // Checked again after No, since a command merely held back during the question could still run
    // once the dialog is gone.
    EXPECT_FALSE(menu->m_optionPage);
}

// Follows the chain of callbacks: the command darkens the veil to 0.8, its callback opens the
// tutorial, the tutorial's end brings the veil back to 0.7, and that callback clears
// m_IGMTutorial.
TEST_F(MenuIGMTest, TheTutorialLeavesTheVeilAndTheStatusBarAsTheyWere)
{
    MenuIGM* menu = open();
    ASSERT_NE(menu, nullptr);
    Hub->m_Minigames->m_Current.tutorial = "CutTutorial.S";
    menu->OnFSCommand("tuto", "");
    EXPECT_TRUE(Hub->m_Minigames->m_IGMTutorial);
    Darker& veil = RenderPasses::darker();
    EXPECT_EQ(veil.m_Target, 0.8f);
    // An assert, not an expectation, because the next line calls through this pointer. The test
    // makes the call itself instead of waiting for the veil to finish.
    ASSERT_EQ(veil.m_Callback, &MenuIGM::tutorialEndCallback0);
    veil.m_Callback(veil.m_UserData);
    frame();
    EXPECT_TRUE(Menus->isCurrentMenu("Tutorial"));
    ASSERT_EQ(MenuTutorial::s_cb, &MenuIGM::tutorialEndCallback1);
    EXPECT_EQ(text("LC_GAME_TUTORIAL_CUT_TITLE"), "How to cut") << "the sample tutorial";
    tap(362, 246); // its Skip button
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_TRUE(Menus->isCurrentMenu("IGM"));
    EXPECT_EQ(veil.m_Target, 0.7f);
    ASSERT_EQ(veil.m_Callback, &MenuIGM::tutorialEndCallback2);
    veil.m_Callback(veil.m_UserData);
    EXPECT_FALSE(Hub->m_Minigames->m_IGMTutorial);
    EXPECT_FALSE(statusBarHidden);
    EXPECT_LT(Menus->find("Tutorial"), 0);
    EXPECT_EQ(member("backToIGMCalled"), 1);
}

// A game that names no tutorial movie: "How to play" leaves the menu, the
// veil and the status bar as they are instead of darkening the scene under
// a tutorial that never comes.
TEST_F(MenuIGMTest, WithoutATutorialHowToPlayLeavesTheMenuAsItIs)
{
    MenuIGM* menu = open();
    ASSERT_NE(menu, nullptr);
    Hub->m_Minigames->m_Current.tutorial.clear();
    Darker& veil = RenderPasses::darker();
    // Taken from the open menu, so the check holds whatever darkness the menu uses.
    const float target = veil.m_Target;
    menu->OnFSCommand("tuto", "");
    // Enough frames for a tutorial pushed late to show up in the checks.
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_EQ(veil.m_Target, target);
    EXPECT_FALSE(Hub->m_Minigames->m_IGMTutorial);
    EXPECT_FALSE(statusBarHidden);
    EXPECT_TRUE(Menus->isCurrentMenu("IGM"));
    EXPECT_LT(Menus->find("Tutorial"), 0);
}

TEST_F(MenuIGMTest, AnApplicationResumeWhileThePauseButtonShowsOpensTheMenu)
{
    Hub->Pause();
    EXPECT_NE(std::find(Sounds->Calls.begin(), Sounds->Calls.end(), "EnterIGM"),
              Sounds->Calls.end());
    // The menu opens on the way back, not at the pause, and only because the pause button's bit is
    // set in the HUD mask.
    Hub->Resume();
    frame();
    EXPECT_TRUE(Menus->isCurrentMenu("IGM"));

    // Hidden (the menu is up), the button's bit is clear: no second menu.
    Hub->Pause();
    Hub->Resume();
    frame();
    // MainMenu and the one pause menu; a second one would make three.
    EXPECT_EQ(Menus->stack().size(), 2u);
}
#endif
