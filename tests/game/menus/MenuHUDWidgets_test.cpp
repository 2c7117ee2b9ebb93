/*
 * Exercises the in-game overlay: the countdown, the list of widgets with its visibility mask, and
 * the cache of movies behind them. Loading puts a hidden movie into the cache; listing a widget
 * shows its movie and sets the bit of its place, and update and draw go by that mask. Hiding also
 * pauses the touch cursor of the movie. The common widgets and the IGM bit are static, so every
 * MenuHUDWidgets object sees the same ones until unloadAllHuds drops them.
 */
#include "game/menus/MenuHUDWidgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/video/IImage.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuManager.h"
#include "game/minigame/Minigame.h"
#include "game/sound/SND.h"
#include "swf/movie/root.h"
#include "tests/support/GameTest.h"
#include "tests/support/MenuTest.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tools/swf/MenuBuilder.h"

namespace
{

class HUDTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Takes the place of the Application's player, so the tests can read back the sounds asked
        // for.
        Sounds = new test::RecordingSoundPlayer();
        Application::GetInstance()->m_SoundPlayer = Sounds;
    }
    test::RecordingSoundPlayer* Sounds = nullptr;
};

//! A widget without a movie that records its updates under its name.
class NamedWidget : public HUDWidget
{
public:
    NamedWidget(std::vector<std::string>& journal, const char* name) : Journal(journal), Name(name)
    {}
    void onUpdate(long ms) override { Journal.push_back(Name + " " + std::to_string(ms)); }
    // A reference, so several widgets can write to one journal and show their order; the journal
    // has to outlive them.
    std::vector<std::string>& Journal;
    std::string Name;
};

TEST_F(HUDTest, CountDownPlaysAtMostOneDueActionAStep)
{
    const int three = SND::getSoundId("SFX_COUNTER_321");
    const int go = SND::getSoundId("SFX_COUNTER_GO");
    // Fixed ids make sure both names were found and differ. Two failed lookups could otherwise
    // match each other below.
    ASSERT_EQ(three, 57);
    ASSERT_EQ(go, 58);
    struct Case
    {
        long step;
        //! (step number, sound) of every sound played
        std::vector<std::pair<int, int>> sounds;
        // The step after which the sheet has nothing left.
        int emptyAtStep;
    };
    // At 16 a step the later sounds come at steps 47, 94 and 141, with 752, 1504 and 2256 fed in,
    // and the sheet is empty at 3760. At 3000 a step several actions are due at once, yet one is
    // taken each step; the fifth makes no sound.
    const std::vector<Case> cases = {
        {16, {{1, three}, {47, three}, {94, three}, {141, go}}, 235},
        {3000, {{1, three}, {2, three}, {3, three}, {4, go}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Sounds->Played.clear();
        HUDCountDown countdown;
        countdown.setTimeSheet(Minigame::timeSheet);
        std::vector<std::pair<int, int>> heard;
        int step = 0;
        // The cap ends the loop if a sheet never empties, so the test fails instead of hanging.
        while (countdown.hasPendingActions() && step < 1000) {
            ++step;
            // Only the sounds added past this point belong to the current step.
            const size_t before = Sounds->Played.size();
            countdown.incTime(c.step);
            for (size_t i = before; i < Sounds->Played.size(); ++i)
                heard.push_back({step, Sounds->Played[i]});
        }
        EXPECT_EQ(heard, c.sounds);
        EXPECT_EQ(step, c.emptyAtStep);
        const long clock = countdown.getClock();
        countdown.incTime(c.step);
        EXPECT_EQ(countdown.getClock(), clock) << "an empty sheet stops the clock";
    }

    HUDCountDown countdown;
    // A -1 in the first place ends the sheet at once, so the 4 behind it never becomes an action.
    const int nothing[] = {-1, 4};
    countdown.setTimeSheet(nothing);
    EXPECT_FALSE(countdown.hasPendingActions());
}

TEST_F(HUDTest, WidgetsTakeBitsInOrderAndRemovalLeavesTheMask)
{
    std::vector<std::string> journal;
    auto a = std::make_shared<NamedWidget>(journal, "A");
    auto b = std::make_shared<NamedWidget>(journal, "B");
    MenuHUDWidgets::s_igm = std::make_shared<HUDIGM>();
    MenuHUDWidgets hud;
    EXPECT_EQ(hud.addWidgetToGame(a, nullptr), 0);
    EXPECT_EQ(hud.addWidgetToGame(b, nullptr), 1);
    EXPECT_EQ(hud.addWidgetToGame(a, nullptr), 0) << "listed once";
    // A null widget also returns 0, the same as the first place, so the result does not tell a
    // refusal from success; the size check below does.
    EXPECT_EQ(hud.addWidgetToGame(std::shared_ptr<HUDWidget>(), nullptr), 0);
    hud.useCommonHUD(MenuHUDWidgets::s_igm, nullptr);
    hud.useCommonHUD(nullptr, nullptr);
    ASSERT_EQ(hud.widgets().size(), 3u);
    // This is a mask and not an index: the third place gives 1 << 2 = 4, and all three places
    // together give 7.
    EXPECT_EQ(MenuHUDWidgets::s_igmFlagBit, 4u);
    EXPECT_EQ(hud.m_visibilityMask, 7u);

    hud.update(16);
    EXPECT_EQ(journal, (std::vector<std::string>{"A 16", "B 16"}));
    hud.hideAll();
    EXPECT_EQ(hud.m_visibilityMask, 0u);
    journal.clear();
    hud.update(16);
    hud.draw();
    EXPECT_TRUE(journal.empty()) << "nothing shown, nothing touched";

    hud.showAll();
    hud.removeWidgetFromGame(a);
    // A bit belongs to a place and not to a widget. B now sits at place 0 and uses bit 0, while
    // bit 2 stays set with nothing behind it.
    EXPECT_EQ(hud.m_visibilityMask, 7u);
    EXPECT_EQ(hud.widgets()[0], b) << "the widgets behind move down";
    hud.removeCommonHUD(MenuHUDWidgets::s_igm);
    EXPECT_EQ(MenuHUDWidgets::s_igmFlagBit, 0u);
    EXPECT_EQ(hud.widgets().size(), 1u);
    // A is no longer listed, so a second removal changes nothing.
    hud.removeWidgetFromGame(a);
    EXPECT_EQ(hud.widgets().size(), 1u);
}

class HUDMovies : public test::MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        if (HasFatalFailure())
            return;
        // There is no Progress.S among these, which the test of a movie that does not load relies
        // on.
        for (const char* name : {"Clock", "GameScore2", "IGM_ICON", "Countdown"})
            Files->add(std::string("gfx/2d/InGameMenu/") + name + ".S",
                       tools::swf::MenuBuilder(name).bytes());
        // Two movies holding "Shared", one holding "Pan": found in the order
        // of their file names.
        for (const char* name : {"B_second", "A_first"}) {
            tools::swf::MenuBuilder movie(std::string("Shared") + name[0]);
            movie.addClip("Shared", 0, 0);
            if (name[0] == 'B')
                movie.addClip("Pan", 0, 0);
            Files->add(std::string("gfx/2d/InGameMenu/") + name + ".S", movie.bytes());
        }
    }
    //! Whether the movie's touch cursor takes touches.
    static bool listening(const std::shared_ptr<DavevuVA>& movie)
    {
        // A movie never attached has no listener, and a paused one has a listener that does not
        // accept; both count as not listening.
        TouchScreenBase::Listener* listener = MenuCursorUpdater::listenerOf(movie);
        return listener && listener->acceptable();
    }
};

TEST_F(HUDMovies, CommonWidgetsAreMadeOncePerGameOverCachedHiddenMovies)
{
    Minigame game;
    Minigame other;
    MenuHUDWidgets hud;
    hud.initializeWidgetsForGame(&game);
    ASSERT_TRUE(MenuHUDWidgets::s_stopwatch && MenuHUDWidgets::s_feedback &&
                MenuHUDWidgets::s_igm && MenuHUDWidgets::s_countdown && MenuHUDWidgets::s_arrow);
    // The four movies added in SetUp are cached. The arrow widget is made as well, but has no
    // movie.
    EXPECT_EQ(hud.movies().size(), 4u);
    EXPECT_EQ(MenuHUDWidgets::s_arrow->getDavevuVA(), nullptr);
    const std::shared_ptr<HUDStopWatch> stopwatch = MenuHUDWidgets::s_stopwatch;
    // A second call changes nothing, even for another game; unloadAllHuds has to come first.
    hud.initializeWidgetsForGame(&other);
    EXPECT_EQ(MenuHUDWidgets::s_stopwatch, stopwatch) << "a game is already set up";

    const std::shared_ptr<DavevuVA> clock = hud.load("gfx/2d/InGameMenu/Clock.S");
    EXPECT_EQ(clock, stopwatch->getDavevuVA()) << "cached";
    ASSERT_NE(clock->GetRoot(), nullptr);
    EXPECT_FALSE(clock->GetRoot()->get_visible());
    hud.useCommonHUD(stopwatch, nullptr);
    EXPECT_TRUE(clock->GetRoot()->get_visible());
    // Using the widget shows its movie and makes the overlay its listener; removing it undoes
    // both.
    EXPECT_EQ(clock->GetEventListener(), &hud);
    hud.removeCommonHUD(stopwatch);
    EXPECT_FALSE(clock->GetRoot()->get_visible());
    EXPECT_EQ(clock->GetEventListener(), nullptr);

    hud.useCommonHUD(MenuHUDWidgets::s_igm, nullptr);
    // The stopwatch is gone from the list, so the IGM widget takes the first place and its mask is
    // 1.
    EXPECT_EQ(MenuHUDWidgets::s_igmFlagBit, 1u);
    hud.unloadAllHuds();
    EXPECT_EQ(MenuHUDWidgets::s_igmFlagBit, 0u);
    EXPECT_EQ(hud.m_visibilityMask, 0u);
    EXPECT_TRUE(hud.widgets().empty());
    EXPECT_TRUE(hud.movies().empty());
    EXPECT_FALSE(MenuHUDWidgets::s_stopwatch || MenuHUDWidgets::s_igm || MenuHUDWidgets::s_arrow);
    // The pointer held here keeps the object alive, but unloading has emptied the movie itself.
    EXPECT_EQ(clock->GetRoot(), nullptr) << "unloaded";

    hud.initializeWidgetsForGame(&other);
    // The comparison is sound because the old widget is still held here, so a new one cannot reuse
    // its address.
    EXPECT_NE(MenuHUDWidgets::s_stopwatch, stopwatch) << "made anew for the next game";
}

} // namespace

namespace
{

TEST_F(HUDMovies, SavedMasksBringBackWhatWasShownWithTheCursors)
{
    MenuHUDWidgets hud;
    std::vector<std::shared_ptr<HUDWidget>> widgets;
    for (const char* name : {"Clock", "GameScore2", "Countdown"}) {
        widgets.push_back(std::make_shared<HUDWidget>(
            hud.load((std::string("gfx/2d/InGameMenu/") + name + ".S").c_str())));
        ASSERT_TRUE(widgets.back()->getDavevuVA());
        MenuCursorUpdater::attach(widgets.back()->getDavevuVA());
        hud.addWidgetToGame(widgets.back(), nullptr);
    }
    ASSERT_EQ(hud.m_visibilityMask, 7u);
    // The mask, 7 here, goes on a stack before everything is hidden; popStates takes it off again.
    hud.saveStatesAndHideAll();
    EXPECT_EQ(hud.m_visibilityMask, 0u);
    EXPECT_FALSE(listening(widgets[1]->getDavevuVA()));
    hud.popStates();
    EXPECT_EQ(hud.m_visibilityMask, 7u);
    EXPECT_TRUE(hud.m_savedMasks.empty());
    for (const auto& widget : widgets)
        EXPECT_TRUE(listening(widget->getDavevuVA()));

    // Only the widgets whose bit changes are touched.
    hud.m_savedMasks.push_back(5u);
    hud.popStates();
    // 5 is binary 101, so only the middle widget is hidden and its cursor paused; the outer two
    // keep listening.
    EXPECT_EQ(hud.m_visibilityMask, 5u);
    EXPECT_FALSE(listening(widgets[1]->getDavevuVA()));
    EXPECT_TRUE(listening(widgets[2]->getDavevuVA()));

    hud.hideAll();
    hud.popStates();
    EXPECT_EQ(hud.m_visibilityMask, 0u) << "an empty stack changes nothing";
    // Attachments are static and would outlast this overlay and its widgets into the next test.
    MenuCursorUpdater::detachAll();
}

TEST_F(HUDMovies, WidgetsByInstanceNameWrapTheFirstCachedMovieHoldingIt)
{
    MenuHUDWidgets hud;
    EXPECT_FALSE(hud.addWidgetToGame("Shared", nullptr)) << "nothing cached yet";
    const auto second = hud.load("gfx/2d/InGameMenu/B_second.S");
    const auto first = hud.load("gfx/2d/InGameMenu/A_first.S");
    // This one was loaded second but is found first, because A_first.S sorts before B_second.S.
    EXPECT_EQ(hud.findByInstanceName("Shared"), first);
    EXPECT_EQ(hud.findByInstanceName("Pan"), second);
    EXPECT_FALSE(hud.findByInstanceName("Lid"));

    // Adding by name returns the movie and not a place, and null when no cached movie holds the
    // name.
    EXPECT_EQ(hud.addWidgetToGame("Pan", nullptr), second);
    EXPECT_EQ(hud.addWidgetToGame("Pan", nullptr), second);
    ASSERT_EQ(hud.widgets().size(), 2u) << "a new widget a call";
    EXPECT_NE(hud.widgets()[0], hud.widgets()[1]);
    EXPECT_EQ(second->GetEventListener(), &hud);
    EXPECT_TRUE(second->GetRoot()->get_visible());
    EXPECT_FALSE(hud.addWidgetToGame("Lid", nullptr));
    EXPECT_EQ(hud.widgets().size(), 2u);
}

TEST_F(HUDMovies, AMovieThatDoesNotLoadIsNeitherCachedNorCalled)
{
    MenuHUDWidgets hud;
    EXPECT_FALSE(hud.load("gfx/2d/InGameMenu/Missing.S"));
    EXPECT_TRUE(hud.movies().empty());
    EXPECT_TRUE(Services.logged("Missing.S not loaded"));
    Minigame game;
    hud.initializeWidgetsForGame(&game);
    ASSERT_TRUE(MenuHUDWidgets::s_progress);
    // The widget is made even when its movie is missing, so the calls that follow have to work
    // without one.
    EXPECT_FALSE(MenuHUDWidgets::s_progress->getDavevuVA()) << "no Progress.S here";
    MenuHUDWidgets::s_progress->reset();
    hud.useCommonHUD(MenuHUDWidgets::s_progress, nullptr);
    hud.update(16);
    hud.draw();
}

TEST_F(HUDMovies, AThirtyThirdWidgetIsRefused)
{
    MenuHUDWidgets hud;
    std::vector<std::shared_ptr<HUDWidget>> widgets;
    for (int i = 0; i < 33; ++i) {
        widgets.push_back(std::make_shared<HUDWidget>());
        hud.addWidgetToGame(widgets.back(), nullptr);
    }
    EXPECT_EQ(hud.widgets().size(), 32u);
    // The mask has 32 bits, one for each place. A 33rd widget would need a shift by 32, which C++
    // leaves undefined for a 32-bit value, so it is turned away before the list or mask changes.
    EXPECT_EQ(hud.m_visibilityMask, 0xffffffffu);
    EXPECT_TRUE(Services.logged("no room for a widget"));
}

TEST_F(HUDMovies, TheButtonsCommandsOpenTheMenus)
{
    Application* hub = Application::GetInstance();
    MenuManager menus;
    hub->m_Menus = &menus;
    MenuHUDWidgets hud;
    hud.OnFSCommand("openIGM", nullptr);
    EXPECT_EQ(Sounds->Calls.back(), "EnterIGM");
    hud.OnFSCommand("openMusic", "x");
    hud.OnFSCommand("other", nullptr);
    // Commands may come with null pointers, so the name has to be checked before it is compared.
    hud.OnFSCommand(nullptr, nullptr);
    // The manager lives on this stack, so the Application must not keep pointing at it after the
    // test.
    hub->m_Menus = nullptr;
    // Only openIGM and openMusic queued something. No frame runs here, so both are still waiting.
    EXPECT_EQ(menus.queuedOps(), 2u);
}

TEST_F(HUDMovies, UnloadingFreesOnlyTexturesNothingElseHolds)
{
    viz::video::IVideoDriver* driver = Driver;
    viz::video::ITexture* textures[2];
    const char* names[2] = {"wood", "stone"};
    for (int i = 0; i < 2; ++i) {
        viz::video::IImage* image =
            driver->createImage(viz::video::ECF_A8R8G8B8, viz::core::dimension2d<viz::s32>(2, 2));
        textures[i] = driver->addTexture(names[i], image);
        // Gives back the reference that came with creating the image; the texture stays with the
        // driver.
        image->drop();
    }
    tools::swf::MenuBuilder movie("Pics");
    const std::vector<tools::swf::Rgba> red(4, tools::swf::Rgba{255, 0, 0, 255});
    movie.addImage("a.tga", tools::swf::LosslessBitmap::pixels(2, 2, red, false), 2, 2, 0, 0);
    movie.addImage("b.tga", tools::swf::LosslessBitmap::pixels(2, 2, red, false), 2, 2, 40, 0);
    Files->add("gfx/2d/InGameMenu/Pics.S", movie.bytes());
    MenuHUDWidgets hud;
    const auto pics = hud.load("gfx/2d/InGameMenu/Pics.S");
    ASSERT_TRUE(pics);
    // From here the movie draws with the driver's textures in place of its own bitmaps, so
    // unloading has to deal with them.
    pics->ReplaceExportedTexture("a.tga", "wood");
    pics->ReplaceExportedTexture("b.tga", "stone");
    textures[0]->grab(); // a menu still uses it
    hud.unloadAllHuds();
    EXPECT_EQ(driver->findTexture("wood"), textures[0]);
    // No one else held this texture, so it is gone from the driver and textures[1] must not be
    // used any more.
    EXPECT_EQ(driver->findTexture("stone"), nullptr);
    // One reference is the driver's, the other the grab above; the movie's own has been given
    // back.
    EXPECT_EQ(textures[0]->getReferenceCount(), 2);
    textures[0]->drop();
}

} // namespace
