#include "game/menus/HUDProgress.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/menus/MenuHUDWidgets.h"
#include "game/minigame/Minigame.h"
#include "tests/support/MenuCareerTest.h"
#include "tests/support/MenuTest.h"
#include "tools/swf/MenuBuilder.h"

namespace
{

//! The prompts' movie as four fields written by setPrompt, in the order of
//! its arguments.
class FeedbackArgumentsTest : public test::MenuTest
{
};

TEST_F(FeedbackArgumentsTest, APromptWithoutTextPassesNullBetweenTheKindAndThePlace)
{
    tools::swf::MenuBuilder builder("GameScore");
    const char* const fields[] = {"Kind", "Text", "X", "Y"};
    for (int i = 0; i < 4; ++i)
        builder.addField({"", "", px(0, 20 * i, 100, 20 * i + 20), "", 240, fields[i]});
    builder.addFunction({"setPrompt", tools::swf::MenuBuilder::EAction::SetText,
                         std::vector<std::string>(fields, fields + 4)});
    std::shared_ptr<DavevuVA> movie = loadMovie("gfx/2d/InGameMenu/GameScore2.S", builder.bytes());
    movie->Update(34, false); // the first frame defines the function
    HUDVisualFeedback feedback(movie);
    const auto written = [&movie, &fields] {
        std::string all;
        for (const char* field : fields) {
            swfplayer::as_value text;
            if (swfplayer::character* found = movie->Find(field))
                found->get_member("text", &text);
            all += std::string(text.to_string()) + " ";
        }
        return all;
    };
    feedback.great({240, 160});
    EXPECT_EQ(written(), "GREAT null 240 160 ");
    feedback.prompt("Hot!", {10, 20}, "OTHER");
    EXPECT_EQ(written(), "OTHER Hot! 10 20 ");
}

#ifdef COOKGAME_EXE
//! The HUD's common widgets over the sample movies.
class SampleHUDTest : public test::SampleMenusTest
{
protected:
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        if (!HasFatalFailure())
            Hud.initializeWidgetsForGame(&Game);
    }
    void TearDown() override
    {
        Hud.unloadAllHuds();
        SampleMenusTest::TearDown();
    }
    //! The meter's text after each of the frames of ms.
    std::vector<std::string> frames(int count, long ms)
    {
        std::vector<std::string> shown;
        for (int i = 0; i < count; ++i) {
            Hud.update(ms);
            shown.push_back(movieText(MenuHUDWidgets::s_progress->getDavevuVA().get(), "Value"));
        }
        return shown;
    }
    Minigame Game;
    MenuHUDWidgets Hud;
};

TEST_F(SampleHUDTest, ProgressGlidesFromTheOldTargetOverHalfASecond)
{
    ASSERT_TRUE(MenuHUDWidgets::s_progress);
    Hud.useCommonHUD(MenuHUDWidgets::s_progress, nullptr);
    HUDProgress& meter = *MenuHUDWidgets::s_progress;
    meter.reset();
    EXPECT_EQ(movieText(meter.getDavevuVA().get(), "Value"), "0");
    meter.setPercentMesureByHandred(40);
    EXPECT_EQ(frames(7, 100),
              (std::vector<std::string>{"0%", "8%", "16%", "24%", "32%", "40%", "40%"}));

    // A second target within a glide starts from the first one's target,
    // not from the value on screen.
    meter.setPercentMesureByHandred(90);
    frames(2, 100);
    meter.setPercentMesureByHandred(10);
    EXPECT_EQ(frames(2, 250), (std::vector<std::string>{"90%", "50%"}));

    // Hidden, the meter is not advanced.
    Hud.hideAll();
    const std::vector<std::string> before = {movieText(meter.getDavevuVA().get(), "Value")};
    Hud.update(1000);
    EXPECT_EQ(movieText(meter.getDavevuVA().get(), "Value"), before[0]);

    // The meter found once follows its widget to another movie.
    Hud.showAll();
    auto other = std::make_shared<DavevuVA>();
    other->Load("gfx/2d/InGameMenu/Progress.S", nullptr);
    other->Update(0, false);
    const std::shared_ptr<DavevuVA> first = meter.getDavevuVA();
    meter.setDavevuVA(other);
    meter.setPercentMesureByHandred(60);
    meter.onUpdate(500);
    meter.onUpdate(0);
    EXPECT_EQ(movieText(other.get(), "Value"), "60%");
    EXPECT_EQ(movieText(first.get(), "Value"), before[0]);
    meter.setDavevuVA(first);
}

TEST_F(SampleHUDTest, FeedbackPassesKindTextAndPlaceAndPreloadsItsPrompts)
{
    HUDVisualFeedback& feedback = *MenuHUDWidgets::s_feedback;
    DavevuVA* movie = feedback.getDavevuVA().get();
    ASSERT_NE(movie, nullptr);
    feedback.great({240, 160});
    EXPECT_EQ(movieText(movie, "Prompt.Kind"), "GREAT");
    EXPECT_EQ(movieText(movie, "Prompt.Text"), "null") << "no text is the null value";
    EXPECT_EQ(movieText(movie, "Prompt.X"), "240");
    EXPECT_EQ(movieText(movie, "Prompt.Y"), "160");
    feedback.prompt("Hot!", {10, 20}, "OTHER");
    EXPECT_EQ(movieText(movie, "Prompt.Kind"), "OTHER");
    EXPECT_EQ(movieText(movie, "Prompt.Text"), "Hot!");
    feedback.setBadPrompt("Burnt");
    EXPECT_EQ(movieText(movie, "Bad.Text"), "Burnt");

    // The gathered texts went to the glyph caches: a fresh gathering holds
    // the localised prompts by field.
    HUDVisualFeedback fresh;
    fresh.onPreloadAllText();
    EXPECT_FALSE(fresh.m_TextPreloader.empty());
    fresh.preload();
    EXPECT_TRUE(fresh.m_TextPreloader.empty()) << "without a movie the list is still emptied";
}

TEST_F(SampleHUDTest, StopwatchAndCountdownDriveTheirMovies)
{
    MenuHUDWidgets::s_stopwatch->setTime(12000);
    EXPECT_EQ(movieText(MenuHUDWidgets::s_stopwatch->getDavevuVA().get(), "Time"), "12000");
    HUDCountDown& countdown = *MenuHUDWidgets::s_countdown;
    EXPECT_EQ(movieMember(countdown.getDavevuVA().get(), "count", "setGoCalled"), 1);
    countdown.setTimeSheet(Minigame::timeSheet);
    countdown.incTime(16);
    EXPECT_EQ(movieText(countdown.getDavevuVA().get(), "Count.Text"), "Three");
}

TEST_F(SampleHUDTest, TheGamesWidgetsDrawAtTheirPlacesInTheirColours)
{
    for (const auto& widget : std::vector<std::shared_ptr<HUDWidget>>{
             MenuHUDWidgets::s_stopwatch, MenuHUDWidgets::s_progress, MenuHUDWidgets::s_igm})
        Hud.useCommonHUD(widget, nullptr);
    Hud.update(16);
    const auto at = [&](int x, int y) {
        clearScreen();
        Hud.draw();
        // The landscape stage lies turned on the portrait surface: its x
        // runs down the surface, its y from the right to the left.
        return readPixel(Width - 1 - y * Width / 320, x * Height / 480);
    };
    const struct
    {
        int x, y;
        int r, g, b;
    } spots[] = {{20, 40, 40, 90, 200}, {190, 40, 60, 180, 60}, {448, 50, 200, 60, 160}};
    for (const auto& spot : spots) {
        const test::SPixel p = at(spot.x, spot.y);
        // The rectangles fade to half their colour towards their bottom.
        EXPECT_TRUE(p.R <= spot.r && p.R >= spot.r / 2 - 2 && p.G <= spot.g &&
                    p.G >= spot.g / 2 - 2 && p.B <= spot.b && p.B >= spot.b / 2 - 2)
            << spot.x << ", " << spot.y << ": " << p;
    }
    Hud.hideAll();
    const test::SPixel hidden = at(448, 50);
    EXPECT_TRUE(hidden.R == 0 && hidden.G == 0 && hidden.B == 0) << hidden;
}
#endif

} // namespace
