/*
 * Exercises the options, language, credits and info menus by touches and movie commands, and
 * compares the application's settings, the sound log and the movie's texts and clips with what is
 * expected. Each test pushes a menu over the main menu and runs a frame to bring it up. The
 * settings object outlives the menus, so a value set before opening is what the menu shows, and
 * one left by a loop's earlier case is still there in the next. Closing rolls back to the main
 * menu and empties the sound log, which gives repeated cases the same start.
 */
#include "game/menus/MenuOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "game/core/Application.h"
#include "game/core/PlatformServices.h"
#include "game/menus/MenuAbout.h"
#include "game/menus/MenuLang.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "game/text/StringManager.h"
#include "swf/base/matrix.h"
#include "swf/movie/character.h"
#include "swf/text/edit_text_character.h"
#include "swf/text/text.h"
#include "tests/support/MenuCareerTest.h"
#include "tools/swf/MenuBuilder.h"

namespace
{

bool has(const std::vector<std::string>& calls, const std::string& call)
{
    // Compares whole entries, so "music 5" is not found in a log that holds only "music 50".
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

//! The sample options, language, about and info menus over the main menu.
class SettingsMenusTest : public test::SampleMenusTest
{
protected:
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        if (HasFatalFailure())
            return;
        // Borrowed from the application: the menus read and write this same object.
        Settings = Application::GetInstance()->m_Settings;
        Menus->switchMenu("MainMenu");
        frame();
    }
    template <class T> T* open(const char* name)
    {
        Menus->pushMenu(name);
        // Applies the queued push; before it the menu on top is still the old one.
        frame();
        return top<T>();
    }
    void close()
    {
        // Works from whatever menu a case ended in, also when that is already the main menu.
        Menus->rollbackTo("MainMenu");
        frame();
        Sounds->Calls.clear();
    }
    //! A finger put down at x on the row at y, then lifted.
    void slide(int x, int y)
    {
        // The first argument is the touch's phase: 0 puts the finger down, 2 moves it and 1 lifts
        // it.
        touch(0, x, y);
        frame();
        touch(1, x, y);
        frame();
        frame();
    }
    GameSetting* Settings = nullptr;
};

} // namespace

TEST_F(SettingsMenusTest, SlidersStoreTheirValueWhenTheFingerLifts)
{
    struct Case
    {
        // The stored values follow (x - 140) / 2: 150 gives 5, 240 gives 50 and 338 gives 99. At
        // 146 that would be 3, yet 0 is stored, so a finger close to the left end means silence.
        int x;
        bool music;
        int before, stored;
        // True just for music that goes from 0 to audible; louder music that was already playing,
        // or sound effects raised from 0, restart nothing.
        bool restartsTitle;
    } cases[] = {{146, true, 50, 0, false},  {150, true, 50, 5, false},
                 {240, true, 0, 50, true},   {300, true, 20, 80, false},
                 {146, false, 50, 0, false}, {338, false, 0, 99, false}};
    for (const Case& c : cases) {
        // Tells apart the cases that share an x: 146 is traced as 1461 for music and 1460 for
        // sound.
        SCOPED_TRACE(c.x * 10 + c.music);
        // The old value differs from the expected one in every case, so a slide that stores
        // nothing cannot pass.
        if (c.music)
            Settings->setMusicVolume(c.before);
        else
            Settings->setSoundVolume(c.before);
        MenuOptions* menu = open<MenuOptions>("Options");
        ASSERT_NE(menu, nullptr);
        // Drops what opening the menu may have logged, leaving the slide's calls alone.
        Sounds->Calls.clear();
        slide(c.x, c.music ? 54 : 98);
        EXPECT_EQ(c.music ? Settings->musicVolume : Settings->soundVolume, c.stored);
        EXPECT_TRUE(
            has(Sounds->Calls, (c.music ? "music " : "effects ") + std::to_string(c.stored)));
        EXPECT_EQ(has(Sounds->Calls, "stop 97"), c.restartsTitle);
        // -1 means that no slider is held any more.
        EXPECT_EQ(menu->m_dragSlider, -1);
        EXPECT_EQ(text(c.music ? "MusicValue" : "SoundValue"),
                  std::to_string(c.music ? menu->m_musicVolume : menu->m_soundVolume));
        close();
    }
}

// A press moves only the slider it began on: begun on Back or between the
// bars and dragged across a bar, it moves none; begun on the music bar and
// dragged into the sound bar, only the music.
TEST_F(SettingsMenusTest, APressMovesOnlyTheSliderItBeganOn)
{
    struct Case
    {
        // The first point is where the finger goes down, the others are moves, and it lifts at the
        // last one. In the third case x 190 sets the music to (190 - 140) / 2 = 25, and the later
        // moves at the sound bar's height change neither value.
        std::vector<std::pair<int, int>> Points;
        int Music, Sound;
    } cases[] = {
        {{{60, 290}, {240, 98}, {300, 98}}, 50, 50},
        {{{240, 76}, {240, 54}, {240, 98}}, 50, 50},
        {{{190, 54}, {240, 98}, {300, 98}}, 25, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Points[0].first);
        Settings->setMusicVolume(50);
        Settings->setSoundVolume(50);
        MenuOptions* menu = open<MenuOptions>("Options");
        ASSERT_NE(menu, nullptr);
        touch(0, c.Points[0].first, c.Points[0].second);
        frame();
        for (size_t i = 1; i < c.Points.size(); ++i) {
            touch(2, c.Points[i].first, c.Points[i].second);
            frame();
        }
        touch(1, c.Points.back().first, c.Points.back().second);
        frame();
        // The press that began on Back and was dragged away must not leave the menu either.
        EXPECT_TRUE(Menus->isCurrentMenu("Options"));
        EXPECT_EQ(Settings->musicVolume, c.Music);
        EXPECT_EQ(Settings->soundVolume, c.Sound);
        close();
    }
}

TEST_F(SettingsMenusTest, TheRotationSwitchAnswersTapsNotDrags)
{
    open<MenuOptions>("Options");
    tap(170, 142);
    // The setting starts as true, so the first tap turns it off and the second turns it on again.
    EXPECT_FALSE(Settings->autoReorient);
    frame(1000);
    tap(170, 142);
    EXPECT_TRUE(Settings->autoReorient);
    frame(1000);
    // A finger that leaves the switch before it lifts does not switch it.
    drag(150, 142, 300, 142, 4);
    // A drag that counted as a tap would have left the setting false.
    EXPECT_TRUE(Settings->autoReorient);
    EXPECT_EQ(member("switchReorientCalled"), 1);
    for (const char* command : {"turnOffTutorials", "lock", "playsound"})
        current()->OnFSCommand(command, "SFX_MENU_BACK");
    // Of the three commands just sent, turnOffTutorials clears this choice, while playsound must
    // not put that play call into the log.
    EXPECT_FALSE(Settings->tutorialChoice);
    EXPECT_FALSE(has(Sounds->Calls, "play 68 -1"));
}

TEST_F(SettingsMenusTest, BarsAndSwitchesShowTheirValuesAlsoAfterALanguageChange)
{
    // Two different volumes and two opposite switches, so that values shown in each other's place
    // would be noticed.
    Settings->setMusicVolume(30);
    Settings->setSoundVolume(70);
    Settings->setAutoReorient(false);
    Settings->setTutorialChoice(true);
    MenuOptions* menu = open<MenuOptions>("Options");
    ASSERT_NE(menu, nullptr);
    // Numbers, bars, then the rotation's and the tutorials' state.
    const auto shown = [&] {
        // Fetched anew on each call: after the language change the current menu's movie is the one
        // to read, not one remembered from before.
        DavevuVA* fx = current()->getFx().get();
        const auto onOff = [fx](const std::string& prefix) {
            const double on = movieMember(fx, (prefix + "true").c_str(), "_visible");
            const double off = movieMember(fx, (prefix + "false").c_str(), "_visible");
            // Both clips visible, or neither, gives "?", which matches no expected text, so a
            // half-updated switch fails.
            return on == 1 && off == 0 ? "on" : on == 0 && off == 1 ? "off" : "?";
        };
        char bars[32];
        // The bars' _xscale is a percentage and so equals the volume; %g prints it without
        // decimals, as "30/70".
        std::snprintf(bars, sizeof(bars), "%g/%g", movieMember(fx, "MusicBar", "_xscale"),
                      movieMember(fx, "SoundBar", "_xscale"));
        return text("MusicValue") + "/" + text("SoundValue") + " " + bars + " " +
               onOff("reorient") + " " + onOff("tutorial");
    };
    EXPECT_EQ(shown(), "30/70 30/70 off on");
    slide(240, 54);
    // x 240 sets the music to 50; the sound's 70 must stay as it was.
    EXPECT_EQ(shown(), "50/70 50/70 off on");
    tap(180, 142);
    EXPECT_TRUE(Settings->autoReorient) << "a switch shown off turns on";
    frame(1000);
    slide(285, 186); // Off
    EXPECT_FALSE(Settings->tutorialChoice);
    frame(1000);
    EXPECT_EQ(shown(), "50/70 50/70 on off");

    menu->OnFSCommand("Language", "");
    frame();
    // Goes to the language menu, which is now the current one; its choice closes it and uncovers
    // the options again.
    current()->OnFSCommand("ChangeLang", "FR");
    frame();
    ASSERT_TRUE(Menus->isCurrentMenu("Options"));
    // The same text as before the change: new words must not reset numbers, bars or switches.
    EXPECT_EQ(shown(), "50/70 50/70 on off");
    EXPECT_NE(text("reorienttrue.LC_MENU_ON").find("Oui"), std::string::npos);
}

TEST_F(SettingsMenusTest, AMovieWithoutTheControlsLeavesThemStill)
{
    // A movie with none of the controls, put in place before the menu opens and loads it.
    Files->add("gfx/2d/Menu/OPTIONS.S", tools::swf::MenuBuilder("Options").bytes());
    MenuOptions* menu = open<MenuOptions>("Options");
    ASSERT_NE(menu, nullptr);
    // Touches the places where the slider and the switch would be; both settings must keep the
    // values they started with.
    slide(150, 54);
    tap(170, 142);
    EXPECT_EQ(Settings->musicVolume, 50);
    EXPECT_TRUE(Settings->autoReorient);
    EXPECT_TRUE(Services.logged("no usable MusicVolumeRect"));
}

TEST_F(SettingsMenusTest, ResetAsksFirstKeepsTheSettingsAndOpensTheLevelsOfAFreshStart)
{
    career({{"A", {"a1"}}, {"B", {"b1"}}, {"C", {"c1"}, true}});
    // C is the level whose last argument keeps it locked at the start. It is unlocked here so that
    // the reset has something to take back.
    Settings->unlockLevel("C");
    Settings->setRecipeRankInCookTour("Omelette", 3);
    Settings->setSoundVolume(30);
    open<MenuOptions>("Options")->OnFSCommand("profileReset", "");
    frame();
    // The command only raises a question; the profile is reset by the dialog's confirmYes.
    ASSERT_EQ(Menus->popups().size(), 1u);
    // popups() holds indices into menus(), so the dialog is looked up in two steps.
    MenuBase* dialog = Menus->menus()[Menus->popups().back()].menu.get();
    dialog->OnFSCommand("confirmYes", "");
    EXPECT_EQ(Settings->getRecipeRankInCookTour("Omelette"), 0);
    EXPECT_EQ(Settings->soundVolume, 30);
    // As a fresh start has them: the levels the script leaves open are
    // open, the others locked.
    EXPECT_TRUE(Settings->isLevelUnlocked("A"));
    EXPECT_TRUE(Settings->isLevelUnlocked("B"));
    EXPECT_FALSE(Settings->isLevelUnlocked("C"));
}

TEST_F(SettingsMenusTest, LanguageChoicesKeepAKnownLanguage)
{
    // The cases build on each other: EN is already set and changes nothing, FR stores 3, and the
    // unknown XX leaves that 3 in place.
    struct Case
    {
        const char* code;
        int stored;
        bool relocalised;
    } cases[] = {{"EN", 0, false}, {"FR", 3, true}, {"XX", 3, false}};
    Settings->setLanguage(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        MenuLang* menu = open<MenuLang>("MenuLang");
        ASSERT_NE(menu, nullptr);
        menu->OnFSCommand("ChangeLang", c.code);
        // Counted before the frame applies the queue: closing the menu is one operation, and a
        // real change of language adds a second.
        EXPECT_EQ(Menus->queuedOps(), c.relocalised ? 2u : 1u);
        frame();
        EXPECT_TRUE(Menus->isCurrentMenu("MainMenu"));
        EXPECT_EQ(Settings->language, c.stored);
    }
    EXPECT_TRUE(Services.logged("unknown language XX"));
    // The loaded strings have to follow the stored language, and the unknown code must not have
    // moved them.
    EXPECT_EQ(Application::GetInstance()->m_Strings->currentPack, 3);
}

TEST_F(SettingsMenusTest, TheCreditsShowTheVersionAndScrollRoundAgain)
{
    const std::string saved = VERSION_NUMBER;
    std::snprintf(VERSION_NUMBER, sizeof(VERSION_NUMBER), "2.4.1");
    MenuAbout* about = open<MenuAbout>("About");
    // The version is a global buffer. It is restored right after the menu has built its text and
    // before the first assertion that could leave the test.
    std::snprintf(VERSION_NUMBER, sizeof(VERSION_NUMBER), "%s", saved.c_str());
    ASSERT_NE(about, nullptr);
    const std::string credits = text("TextContent.LC_MENU_CREDITS");
    EXPECT_NE(credits.find("Version 2.4.1"), std::string::npos) << credits;
    // The placeholder in the credits has been replaced by the version, not merely joined by it.
    EXPECT_EQ(credits.find("x.x.x"), std::string::npos);
    EXPECT_EQ(text("TextContent.LC_MENU_CREDITS_END"), "Thank you for playing!");
    // Text that only resembles the placeholder comes back unchanged.
    EXPECT_STREQ(about->localizeFormat("x.y.x"), "x.y.x");

    swfplayer::character* content = current()->getFx()->Find("TextContent");
    ASSERT_NE(content, nullptr);
    // The vertical translation, in twips.
    const float top = content->get_matrix().m[1][2];
    for (int i = 0; i < 10; ++i)
        frame(100);
    // Ten frames of 100 ms scroll 800 twips, or 40 pixels a second; the content moves up, so its y
    // falls.
    EXPECT_FLOAT_EQ(content->get_matrix().m[1][2], top - 800.0f);
    // The first frame ran 16 ms: 77.4 s on, the credits are near their end
    // (the scroll alone, without drawing each frame of the long credits);
    // the frame past 77.5 s starts them again.
    for (int i = 0; i < 764; ++i)
        about->onUpdate(100);
    // 16 + 1000 + 76400 ms make 77416 ms, and at 0.8 twips a millisecond that is 61932.8.
    EXPECT_NEAR(about->m_scroll, -61932.8f, 0.5f);
    frame(100);
    // This frame reaches 77516 ms, past the limit, and the scroll starts from 0 rather than
    // carrying over the extra 16 ms.
    EXPECT_FLOAT_EQ(about->m_scroll, 0.0f);
    // The clip is back at the vertical place that the menu keeps in its own matrix.
    EXPECT_FLOAT_EQ(content->get_matrix().m[1][2], about->m_textMatrix[5]);

    // A movie without "TextContent" scrolls nothing.
    close();
    Files->add("gfx/2d/Menu/About.S", tools::swf::MenuBuilder("About").bytes());
    about = open<MenuAbout>("About");
    frame(100);
    EXPECT_EQ(about->m_scroll, 0.0f);
}

// Wherever the credits have scrolled to before they start again, a whole
// line of them stands on the page, in English as in Japanese, whose lines
// are laid out smaller.
TEST_F(SettingsMenusTest, TheCreditsNeverLeaveAnEmptyPage)
{
    for (const char* language : {"EN", "JP"}) {
        SCOPED_TRACE(language);
        Settings->setLanguage(StringManager::getLangId(language));
        // Done before the menu is opened, so that the credits are laid out in the language under
        // test.
        Menus->notifyLanguagePackChanged();
        frame();
        MenuAbout* about = open<MenuAbout>("About");
        ASSERT_NE(about, nullptr);
        ASSERT_NE(about->m_text, nullptr);
        DavevuVA* fx = current()->getFx().get();
        std::vector<swfplayer::character*> fields;
        const swfplayer::array<swfplayer::character*>& found =
            fx->FindCharacters(about->m_text, "LC_", 4);
        for (int i = 0; i < found.size(); ++i)
            fields.push_back(found[i]);
        // With no fields found the page would look empty at every step, so this failure is told
        // apart first.
        ASSERT_FALSE(fields.empty());
        // The lines wholly on the page; the highest line's top and the lowest
        // one's baseline, in pixels, go into the arguments.
        const auto shownLines = [&fields](float& highest, float& lowest) {
            int shown = 0;
            for (swfplayer::character* field : fields) {
                // The cast below is valid only for edit texts; other characters under the same
                // prefix are passed over.
                if (!field->is(swfplayer::AS_EDIT_TEXT))
                    continue;
                for (const swfplayer::text_glyph_record& record :
                     static_cast<swfplayer::edit_text_character*>(field)->get_records()) {
                    // A record without glyphs draws nothing and must not count as a visible line.
                    if (record.m_glyphs.size() == 0)
                        continue;
                    swfplayer::point at;
                    field->get_world_matrix().transform(&at,
                                                        {record.m_x_offset, record.m_y_offset});
                    // The offset marks the baseline, so the top lies one text height above it. In
                    // twips, a baseline at 2000 with a height of 400 gives 80 to 100 pixels.
                    const float top = (at.y - record.m_text_height) / 20, bottom = at.y / 20;
                    highest = std::min(highest, top);
                    lowest = std::max(lowest, bottom);
                    // A line counts only when it lies wholly within the page's 320 pixels; one cut
                    // at the top or bottom does not.
                    shown += top >= 0 && bottom <= 320;
                }
            }
            return shown;
        };
        // The scroll alone, a quarter of a second a step.
        for (long t = 0; t < 77500; t += 250) {
            // Extremes that the first line replaces; if they appear in the message, no line was
            // measured at all.
            float highest = 1e9f, lowest = -1e9f;
            // Checked before each step, so the unscrolled page is covered too. A step of 250 ms
            // moves the text 10 pixels, and 310 steps cover one round.
            ASSERT_GT(shownLines(highest, lowest), 0)
                << "at " << t << " ms: lines from " << highest << " to " << lowest;
            about->onUpdate(250);
        }
        close();
    }
}

TEST_F(SettingsMenusTest, TheInfoHubLeadsOn)
{
    struct Case
    {
        const char* command;
        const char* menu;
    } cases[] = {{"About", "About"}, {"Trophies", "Trophy"}, {"Back", "MainMenu"}};
    for (const Case& c : cases) {
        // MenuBase is enough here, since the test only sends a command and looks at which menu
        // comes next.
        open<MenuBase>("Info")->OnFSCommand(c.command, "");
        frame();
        // About and Trophies open another menu, while Back uncovers the main menu.
        EXPECT_TRUE(Menus->isCurrentMenu(c.menu)) << c.command;
        close();
    }
}
