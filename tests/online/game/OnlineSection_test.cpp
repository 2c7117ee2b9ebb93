// The online section opened from the main menu of the game running on the
// sample content next to cookgame, through the shell's table of entry points.
#include "online/game/OnlineSection.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/core/GameNameHereAppDelegate.h"
#include "game/core/ShellServices.h"
#include "game/core/StateMachine.h"
#include "game/menus/MenuManager.h"
#include "online/game/CVantor.h"
#include "online/game/states/VantorStateEdit.h"
#include "online/game/states/VantorViewController.h"
#include "platform/CSdlInput.h"
#include "platform/IInputSource.h"
#include "tests/support/GLTest.h"
#include "tests/support/OnlineTest.h"
#include "tests/support/SampleGame.h"

namespace
{

//! The game on the sample content next to cookgame, with the online section
//! plugged in.
class OnlineSection : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_NE(test::GLTest::sharedView(), nullptr);
        plugOnlineSection(g_sectionEntries);
        Game = std::make_unique<test::SampleGame>(std::string(ONLINE_CONTENT_DIR) + "/..", UserDir);
    }

    void TearDown() override
    {
        resetShellState();
        g_sectionEntries = SSectionEntries();
        Game.reset();
        GameTest::TearDown();
    }

    //! A tap at a point of the landscape picture.
    void tap(float x, float y)
    {
        platform::SInputEvent touch;
        touch.Kind = platform::EInputKind::Touch;
        touch.Finger = 1;
        platform::landscapeToView(x, y, touch.X, touch.Y);
        touch.Phase = platform::ETouchPhase::Began;
        Game->Delegate->handle(touch);
        Game->ticks(2);
        touch.Phase = platform::ETouchPhase::Ended;
        Game->Delegate->handle(touch);
    }

    std::unique_ptr<test::SampleGame> Game;
};

} // namespace

TEST_F(OnlineSection, OpensOverTheMainMenuAndGoesBackToIt)
{
    ASSERT_TRUE(Game->runToMainMenu());
    Game->ticks(30);
    const test::SPixel career = test::screenPixel(100, 100);
    const test::SPixel options = test::screenPixel(350, 214);
    const test::SPixel between = test::screenPixel(240, 70);

    // What the main menu's "KestruneLive" does: the section opens over an
    // empty menu.
    VantorNew(0);
    Application::GetInstance()->m_Menus->pushEmptyMenu();
    ASSERT_NE(g_vantor, nullptr);
    Game->ticks(2);
    // Its first screen, the login page: the back button, brighter than the
    // backdrop, which covers the game's menu.
    const auto brightness = [](const test::SPixel& p) { return p.R + p.G + p.B; };
    EXPECT_GT(brightness(test::screenPixel(50, 268)), brightness(test::screenPixel(50, 305)) + 60);
    const test::SPixel page = test::screenPixel(100, 100);
    EXPECT_NEAR(page.R, 27, 8);
    EXPECT_NEAR(page.G, 46, 8);
    EXPECT_NEAR(page.B, 83, 8);

    // Back: the menus reload behind the loading screen, which then pops the
    // empty menu.
    tap(40, 271);
    for (int frame = 0; frame < 30 && g_vantor; ++frame)
        Game->ticks(1);
    EXPECT_EQ(g_vantor, nullptr);
    const StateMachine* states = Application::GetInstance()->m_StateMachine;
    Game->ticks(1);
    EXPECT_NE(states->top(), nullptr);
    for (int frame = 0; frame < 600 && states->top(); ++frame)
        Game->ticks(1);
    ASSERT_TRUE(Game->onMainMenu());
    Game->ticks(30);
    EXPECT_EQ(test::screenPixel(100, 100), career);
    EXPECT_EQ(test::screenPixel(350, 214), options);
    EXPECT_EQ(test::screenPixel(240, 70), between);
}

namespace
{

//! The game with the online section, taking the SDL events of a window.
class OnlineSectionKeys : public OnlineSection
{
protected:
    void SetUp() override
    {
        OnlineSection::SetUp();
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        OnlineSection::TearDown();
    }

    void key(SDL_Keycode sym)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        ASSERT_EQ(1, SDL_PushEvent(&e)) << SDL_GetError();
    }
    void text(const char* typed)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, typed, sizeof(e.text.text));
        ASSERT_EQ(1, SDL_PushEvent(&e)) << SDL_GetError();
    }
    //! What the window's loop does with the pending events.
    void pump()
    {
        Input.pumpSdlEvents();
        std::vector<platform::SInputEvent> events;
        Input.poll(0, 0, events);
        for (const platform::SInputEvent& event : events)
            if (event.Kind != platform::EInputKind::Tilt)
                Game->Delegate->handle(event);
    }

    platform::CSdlInput Input;
};

} // namespace

TEST_F(OnlineSectionKeys, TheWindowsKeysAndTextReachTheTextEntry)
{
    ASSERT_TRUE(Game->runToMainMenu());
    // Closed: the keys go nowhere.
    text("x");
    key(SDLK_RETURN);
    pump();

    VantorNew(0);
    Application::GetInstance()->m_Menus->pushEmptyMenu();
    ASSERT_NE(g_vantor, nullptr);
    Game->ticks(2);
    char name[16] = "";
    auto* screen =
        new VantorStateEdit(g_vantor, "Name", name, false, 15, false, g_vantor->GetCurState());
    ASSERT_TRUE(g_vantor->PushVantorState(screen));

    text("Bo");
    key(SDLK_BACKSPACE);
    text("b\xc3\xa9\xe2\x82\xac"); // two- and three-byte characters stay whole
    pump();
    EXPECT_STREQ(screen->controller()->text(), "Bb\xc3\xa9\xe2\x82\xac");
    EXPECT_STREQ(name, "");
    // The field shows over the screen, 280 x 30 about (240, 123), with the
    // typed text in black at its left.
    Game->ticks(1);
    const auto brightness = [](const test::SPixel& p) { return p.R + p.G + p.B; };
    EXPECT_GT(brightness(test::screenPixel(360, 123)),
              brightness(test::screenPixel(360, 160)) + 60);
    int darkest = 765;
    for (int y = 110; y < 137; ++y)
        for (int x = 102; x < 130; ++x)
            darkest = std::min(darkest, brightness(test::screenPixel(x, y)));
    EXPECT_LT(darkest, 120);

    // Return in a one-line entry: the text is taken and the screen goes.
    key(SDLK_RETURN);
    pump();
    EXPECT_STREQ(name, "Bb\xc3\xa9\xe2\x82\xac");
    EXPECT_NE(g_vantor->GetCurState(), screen);
}
