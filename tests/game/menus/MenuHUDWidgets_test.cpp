#include "game/menus/MenuHUDWidgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/Application.h"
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
    std::vector<std::string>& Journal;
    std::string Name;
};

TEST_F(HUDTest, CountDownPlaysAtMostOneDueActionAStep)
{
    const int three = SND::getSoundId("SFX_COUNTER_321");
    const int go = SND::getSoundId("SFX_COUNTER_GO");
    ASSERT_EQ(three, 57);
    ASSERT_EQ(go, 58);
    struct Case
    {
        long step;
        //! (step number, sound) of every sound played
        std::vector<std::pair<int, int>> sounds;
        int emptyAtStep;
    };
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
        while (countdown.hasPendingActions() && step < 1000) {
            ++step;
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
    EXPECT_EQ(hud.addWidgetToGame(std::shared_ptr<HUDWidget>(), nullptr), 0);
    hud.useCommonHUD(MenuHUDWidgets::s_igm, nullptr);
    hud.useCommonHUD(nullptr, nullptr);
    ASSERT_EQ(hud.widgets().size(), 3u);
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
    EXPECT_EQ(hud.m_visibilityMask, 7u);
    EXPECT_EQ(hud.widgets()[0], b) << "the widgets behind move down";
    hud.removeCommonHUD(MenuHUDWidgets::s_igm);
    EXPECT_EQ(MenuHUDWidgets::s_igmFlagBit, 0u);
    EXPECT_EQ(hud.widgets().size(), 1u);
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
        for (const char* name : {"Clock", "GameScore2", "IGM_ICON", "Countdown"})
            Files->add(std::string("gfx/2d/InGameMenu/") + name + ".S",
                       tools::swf::MenuBuilder(name).bytes());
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
    EXPECT_EQ(hud.movies().size(), 4u);
    EXPECT_EQ(MenuHUDWidgets::s_arrow->getDavevuVA(), nullptr);
    const std::shared_ptr<HUDStopWatch> stopwatch = MenuHUDWidgets::s_stopwatch;
    hud.initializeWidgetsForGame(&other);
    EXPECT_EQ(MenuHUDWidgets::s_stopwatch, stopwatch) << "a game is already set up";

    const std::shared_ptr<DavevuVA> clock = hud.load("gfx/2d/InGameMenu/Clock.S");
    EXPECT_EQ(clock, stopwatch->getDavevuVA()) << "cached";
    ASSERT_NE(clock->GetRoot(), nullptr);
    EXPECT_FALSE(clock->GetRoot()->get_visible());
    hud.useCommonHUD(stopwatch, nullptr);
    EXPECT_TRUE(clock->GetRoot()->get_visible());
    EXPECT_EQ(clock->GetEventListener(), &hud);
    hud.removeCommonHUD(stopwatch);
    EXPECT_FALSE(clock->GetRoot()->get_visible());
    EXPECT_EQ(clock->GetEventListener(), nullptr);

    hud.useCommonHUD(MenuHUDWidgets::s_igm, nullptr);
    EXPECT_EQ(MenuHUDWidgets::s_igmFlagBit, 1u);
    hud.unloadAllHuds();
    EXPECT_EQ(MenuHUDWidgets::s_igmFlagBit, 0u);
    EXPECT_EQ(hud.m_visibilityMask, 0u);
    EXPECT_TRUE(hud.widgets().empty());
    EXPECT_TRUE(hud.movies().empty());
    EXPECT_FALSE(MenuHUDWidgets::s_stopwatch || MenuHUDWidgets::s_igm || MenuHUDWidgets::s_arrow);
    EXPECT_EQ(clock->GetRoot(), nullptr) << "unloaded";

    hud.initializeWidgetsForGame(&other);
    EXPECT_NE(MenuHUDWidgets::s_stopwatch, stopwatch) << "made anew for the next game";
}

} // namespace
