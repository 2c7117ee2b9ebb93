/*
 * Checks the HUD widgets by what their movies end up holding: field texts, visible clips, laid out
 * lines and drawn pixels. One fixture swaps the prompt movie for four plain fields, which exposes
 * the raw arguments of the script call. The other loads the sample movies and lets MenuHUDWidgets
 * create its shared static widgets, which are unloaded again after each test. Widget calls set the
 * values, Hud.update moves time on, and Hud.draw puts the registered widgets on the surface.
 */
#include "game/menus/HUDProgress.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/minigame/Minigame.h"
#include "game/text/StringManager.h"
#include "swf/text/edit_text_character.h"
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
    // Field i covers the rows from 20i to 20i + 20, so the last one spans 60 to 80 and none
    // overlap.
    for (int i = 0; i < 4; ++i)
        builder.addField({"", "", px(0, 20 * i, 100, 20 * i + 20), "", 240, fields[i]});
    // The field names double as the argument list: the first argument of setPrompt lands in Kind,
    // the last in Y.
    builder.addFunction({"setPrompt", tools::swf::MenuBuilder::EAction::SetText,
                         std::vector<std::string>(fields, fields + 4)});
    std::shared_ptr<DavevuVA> movie = loadMovie("gfx/2d/InGameMenu/GameScore2.S", builder.bytes());
    movie->Update(34, false); // the first frame defines the function
    HUDVisualFeedback feedback(movie);
    const auto written = [&movie, &fields] {
        std::string all;
        for (const char* field : fields) {
            // A field that is not found leaves this value at its default, so the comparison of the
            // joined text fails instead of the test crashing on a null character.
            swfplayer::as_value text;
            if (swfplayer::character* found = movie->Find(field))
                found->get_member("text", &text);
            all += std::string(text.to_string()) + " ";
        }
        return all;
    };
    feedback.great({240, 160});
    // No great prompt was set, so the text argument arrives as null and is written as the word
    // "null".
    EXPECT_EQ(written(), "GREAT null 240 160 ");
    // The kind is the last argument here but the first one the movie receives.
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
        // The widgets need the movies and the surface set up by the base, so they are not created
        // after a fatal failure there.
        if (!HasFatalFailure())
            Hud.initializeWidgetsForGame(&Game);
    }
    void TearDown() override
    {
        // The widgets are held by statics and would outlive this fixture, including the Game whose
        // address the HUD was given.
        Hud.unloadAllHuds();
        SampleMenusTest::TearDown();
    }
    //! The meter's text after each of the frames of ms.
    std::vector<std::string> frames(int count, long ms)
    {
        // The text is read after each update, so the first entry is what the first frame shows,
        // not the state before it.
        std::vector<std::string> shown;
        for (int i = 0; i < count; ++i) {
            Hud.update(ms);
            shown.push_back(movieText(MenuHUDWidgets::s_progress->getDavevuVA().get(), "Value"));
        }
        return shown;
    }
    //! The pixels of the landscape rectangle [x0, x1) x [y0, y1) that are
    //! not black; the stage lies turned on the portrait surface, its x
    //! running down it and its y from the right to the left.
    static int litPixels(int x0, int y0, int x1, int y1)
    {
        std::vector<uint8_t> all(size_t(Width) * Height * 4);
        platform::gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        platform::gl.glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        int lit = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // glReadPixels returns the bottom row first, so stage x = 0 is the last row of the
                // buffer and stage y = 0 the last column. On a 320 by 480 surface the stage point
                // (110, 276) is row 369, column 43. Nothing is scaled here, so the surface must be
                // at least as large as the stage.
                const size_t row = size_t(Height - 1 - x);
                const uint8_t* p = &all[(row * Width + size_t(Width - 1 - y)) * 4];
                // Alpha is left out: an opaque black pixel counts as unlit.
                lit += (p[0] | p[1] | p[2]) != 0;
            }
        }
        return lit;
    }
    //! The lines the text of the movie's field is laid out on.
    static int lineCount(DavevuVA* movie, const char* path)
    {
        swfplayer::character* found = movie ? movie->Find(path) : nullptr;
        // A missing field, or a character that is not an edit text, gives 0, so a check for one
        // line fails and the cast below is never reached.
        if (!found || !found->is(swfplayer::AS_EDIT_TEXT))
            return 0;
        // One line can consist of several runs that share a baseline; the set counts them once.
        // Runs without glyphs are skipped, so they cannot add a line that shows nothing.
        std::set<float> baselines;
        for (const swfplayer::text_glyph_record& run :
             static_cast<swfplayer::edit_text_character*>(found)->get_records()) {
            if (run.m_glyphs.size() > 0)
                baselines.insert(run.m_y_offset);
        }
        return static_cast<int>(baselines.size());
    }

    // Declared before Hud so that it is destroyed after it.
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
    // The glide covers 40 in 500 ms, so 8 for each 100 ms. A frame shows the value for the time
    // gathered before it and then adds its own: the first shows 0% although 100 ms were passed,
    // the sixth reaches 40%, and the seventh stays there.
    EXPECT_EQ(frames(7, 100),
              (std::vector<std::string>{"0%", "8%", "16%", "24%", "32%", "40%", "40%"}));

    // A second target within a glide starts from the first one's target,
    // not from the value on screen.
    meter.setPercentMesureByHandred(90);
    // These two frames show 40% and 50%, so the screen is at 50% when the next target is set.
    frames(2, 100);
    meter.setPercentMesureByHandred(10);
    // The new glide begins at 90, the previous target; after 250 of its 500 ms it is at 90 - 80 /
    // 2 = 50.
    EXPECT_EQ(frames(2, 250), (std::vector<std::string>{"90%", "50%"}));

    // Hidden, the meter is not advanced.
    Hud.hideAll();
    // The glide stands at 50% and its time has run out, so one more update reaching the meter
    // would show 10%.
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
    // Called directly, without the HUD. The first call shows the start and adds the 500 ms; the
    // call with 0 is needed to show the end of the glide.
    meter.onUpdate(500);
    meter.onUpdate(0);
    EXPECT_EQ(movieText(other.get(), "Value"), "60%");
    EXPECT_EQ(movieText(first.get(), "Value"), before[0]);
    // The shared widget gets its own movie back before TearDown unloads it.
    meter.setDavevuVA(first);
}

TEST_F(SampleHUDTest, FeedbackShowsTheKindsOwnTextAloneWhileGivenAndPreloadsItsPrompts)
{
    HUDVisualFeedback& feedback = *MenuHUDWidgets::s_feedback;
    DavevuVA* movie = feedback.getDavevuVA().get();
    ASSERT_NE(movie, nullptr);
    Hud.useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
    feedback.setGreatPrompt("Great!");
    feedback.setBadPrompt("Oops");
    // Lists the visible clips in a fixed order, so the answer "Great" also says that the other
    // three are hidden.
    const auto shown = [movie] {
        std::string clips;
        for (const char* clip : {"Great", "Good", "Bad", "Prompt"}) {
            const swfplayer::character* found =
                movie->Find((std::string("GameScore.") + clip).c_str());
            if (found && found->get_visible())
                clips += clips.empty() ? clip : std::string(" ") + clip;
        }
        return clips;
    };
    EXPECT_EQ(shown(), "") << "nothing shows before a prompt";
    feedback.great({240, 160});
    EXPECT_EQ(shown(), "Great");
    EXPECT_EQ(movieText(movie, "Great.Text"), "Great!");
    // Replaces "Oops" before it was ever shown: the text that counts is the one set when bad is
    // called.
    feedback.setBadPrompt("Burnt");
    feedback.bad({10, 20});
    EXPECT_EQ(shown(), "Bad");
    EXPECT_EQ(movieText(movie, "Bad.Text"), "Burnt");
    feedback.prompt("Hot!", {10, 20}, "OTHER");
    EXPECT_EQ(shown(), "Prompt");
    EXPECT_EQ(movieText(movie, "Prompt.Text"), "Hot!");
    // A second later (30 frames of the movie) the badge is gone.
    for (int i = 0; i < 20; ++i)
        Hud.update(34);
    // 20 updates of 34 ms make 680 ms, still within the second; the 12 that follow bring it to
    // 1088 ms.
    EXPECT_EQ(shown(), "Prompt");
    for (int i = 0; i < 12; ++i)
        Hud.update(34);
    EXPECT_EQ(shown(), "");

    // The gathered texts went to the glyph caches: a fresh gathering holds
    // the localised prompts by field.
    HUDVisualFeedback fresh;
    fresh.onPreloadAllText();
    EXPECT_FALSE(fresh.m_TextPreloader.empty());
    fresh.preload();
    EXPECT_TRUE(fresh.m_TextPreloader.empty()) << "without a movie the list is still emptied";
}

TEST_F(SampleHUDTest, TheBadgeIsDrawnOnlyWhileGivenAndOnlyInTheBottomStrip)
{
    Hud.useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
    HUDVisualFeedback& feedback = *MenuHUDWidgets::s_feedback;
    feedback.setGreatPrompt("Great!");
    feedback.setGoodPrompt("Good");
    feedback.setBadPrompt("Oops");
    // The update comes first so that the movie takes up a prompt just given, and the clear removes
    // the previous drawing, so lit pixels belong to this draw.
    const auto draw = [&] {
        Hud.update(16);
        clearScreen();
        Hud.draw();
    };
    draw();
    EXPECT_EQ(litPixels(0, 0, 480, 320), 0) << "no prompt given";
    feedback.great({240, 160});
    draw();
    EXPECT_EQ(litPixels(0, 0, 480, 270), 0) << "nothing over the play area";
    // The rectangle is 330 - 110 = 220 wide and 316 - 276 = 40 high; at least half of its 8800
    // pixels must be lit, which leaves room for gaps in the badge's shape.
    EXPECT_GT(litPixels(110, 276, 330, 316), 220 * 40 / 2) << "the badge in the strip";
    // 70 updates of 16 ms are 1120 ms, past the second for which a badge stays.
    for (int i = 0; i < 70; ++i)
        Hud.update(16);
    draw();
    EXPECT_EQ(litPixels(0, 0, 480, 320), 0) << "gone once shown";
}

TEST_F(SampleHUDTest, EveryPromptFitsItsBadgeOnOneLineInEveryLanguage)
{
    HUDVisualFeedback& feedback = *MenuHUDWidgets::s_feedback;
    DavevuVA* movie = feedback.getDavevuVA().get();
    StringManager* strings = Application::GetInstance()->m_Strings;
    ASSERT_NE(strings, nullptr);
    const char* const keys[] = {
        "LC_GAME_INFO_GREAT",           "LC_GAME_INFO_GOOD",     "LC_GAME_INFO_OOPS",
        "LC_GAME_INFO_NOT_HARD_ENOUGH", "LC_GAME_INFO_TOO_SLOW", "LC_GAME_INFO_BURNT",
        "LC_GAME_INFO_WRONG_ORDER",     "LC_GAME_INFO_TOO_HOT",  "LC_GAME_INFO_TOO_COOL",
        "LC_GAME_INFO_MISSED",          "LC_GAME_INFO_TOO_FAST"};
    // Relies on the language values running without gaps from EN to SP; a pack that cannot be
    // switched to stops the test.
    for (int pack = StringManager::EN; pack <= StringManager::SP; ++pack) {
        ASSERT_TRUE(strings->switchPack(static_cast<StringManager::LanguagePack>(pack)));
        for (const char* key : keys) {
            const char* text = strings->getStringURI(key);
            ASSERT_NE(text, nullptr) << key;
            feedback.prompt(text, {240, 160}, "OTHER");
            // The layout is read straight after the prompt call, without an update or a draw. A
            // text too wide for the badge would wrap and give 2 or more.
            EXPECT_EQ(lineCount(movie, "Prompt.Text"), 1) << pack << " " << text;
        }
    }
    // The string manager belongs to the application, so the last language of the loop is not left
    // set in it.
    strings->switchPack(StringManager::EN);
}

TEST_F(SampleHUDTest, TheStopwatchShowsMinutesAndSecondsAndTheCountdownKeepsEachWordWhole)
{
    DavevuVA* clock = MenuHUDWidgets::s_stopwatch->getDavevuVA().get();
    const struct
    {
        // Parts of a second are cut off, not rounded: 28667 ms shows 28 seconds, not 29. 60000 ms
        // carries over into the minutes.
        long Ms;
        const char* Shown;
    } times[] = {{28667, "00:28"}, {60000, "01:00"}, {12000, "00:12"}, {0, "00:00"}};
    for (const auto& t : times) {
        MenuHUDWidgets::s_stopwatch->setTime(t.Ms);
        EXPECT_EQ(movieText(clock, "Time"), t.Shown) << t.Ms;
        EXPECT_EQ(lineCount(clock, "Time"), 1) << t.Ms;
    }

    // Each word alone, in the language of the game: English, German, and
    // the others as their string table has them.
    StringManager* strings = Application::GetInstance()->m_Strings;
    ASSERT_NE(strings, nullptr);
    const struct
    {
        // Word only labels failures; Field is the path of the text inside its clip, and Key finds
        // the expected text in the string table.
        const char* Word;
        const char* Field;
        const char* Key;
    } words[] = {{"Three", "WordThree.LC_GAME_COUNT_THREE", "LC_GAME_COUNT_THREE"},
                 {"Two", "WordTwo.LC_GAME_COUNT_TWO", "LC_GAME_COUNT_TWO"},
                 {"One", "WordOne.LC_GAME_COUNT_ONE", "LC_GAME_COUNT_ONE"},
                 {"Go", "WordGo.LC_GAME_COUNT_GO", "LC_GAME_COUNT_GO"}};
    for (int pack = StringManager::EN; pack <= StringManager::SP; ++pack) {
        ASSERT_TRUE(strings->switchPack(static_cast<StringManager::LanguagePack>(pack)));
        // The widgets are rebuilt after the switch, so their movies are set up with the new
        // language active. The pointers below must be fetched afterwards, because the statics are
        // filled anew.
        Hud.unloadAllHuds();
        Hud.initializeWidgetsForGame(&Game);
        HUDCountDown& countdown = *MenuHUDWidgets::s_countdown;
        DavevuVA* count = countdown.getDavevuVA().get();
        // Already set before a time sheet is given or time is added, so the call comes from
        // setting up the widget.
        EXPECT_EQ(movieMember(count, "count", "setGoCalled"), 1);
        countdown.setTimeSheet(Minigame::timeSheet);
        std::string shown;
        for (const auto& now : words) {
            // Each step of 750 brings up the next word, so the four steps end at 3000 with Go.
            countdown.incTime(750);
            for (const auto& word : words) {
                swfplayer::character* field = count->Find(word.Field);
                ASSERT_NE(field, nullptr) << word.Field;
                // Visibility is checked on the clip around the field. Comparing addresses picks
                // out the current entry: while Two is up, the four expected values are false,
                // true, false, false.
                EXPECT_EQ(field->get_parent()->get_visible(), &word == &now)
                    << pack << " " << now.Word;
            }
            EXPECT_EQ(movieText(count, now.Field), strings->getStringURI(now.Key));
            EXPECT_EQ(lineCount(count, now.Field), 1) << pack << " " << now.Word;
            shown += movieText(count, now.Field) + " ";
        }
        // Spelled out for two languages, because comparing the movie with the string table alone
        // would also pass if the table held the wrong words.
        if (pack == StringManager::EN) {
            EXPECT_EQ(shown, "Three Two One Go ");
        }
        if (pack == StringManager::DE) {
            EXPECT_EQ(shown, "Drei Zwei Eins Los ");
        }
    }
    strings->switchPack(StringManager::EN);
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
    // A stage point inside each widget's rectangle, followed by that rectangle's full colour.
    const struct
    {
        int x, y;
        int r, g, b;
    } spots[] = {{20, 40, 40, 90, 200}, {190, 40, 45, 130, 45}, {448, 50, 200, 60, 160}};
    for (const auto& spot : spots) {
        const test::SPixel p = at(spot.x, spot.y);
        // The rectangles fade to half their colour towards their bottom.
        EXPECT_TRUE(p.R <= spot.r && p.R >= spot.r / 2 - 2 && p.G <= spot.g &&
                    p.G >= spot.g / 2 - 2 && p.B <= spot.b && p.B >= spot.b / 2 - 2)
            << spot.x << ", " << spot.y << ": " << p;
    }
    // The same point was lit by the last widget above, so black now means that a hidden HUD draws
    // nothing.
    Hud.hideAll();
    const test::SPixel hidden = at(448, 50);
    EXPECT_TRUE(hidden.R == 0 && hidden.G == 0 && hidden.B == 0) << hidden;
}
#endif

} // namespace
