/*
 * Drives the song chooser by taps and movie commands and checks what they leave in the global list
 * slist, the HUD, the sound log and the fake library's player. The fixture sets up HUD, library
 * and media player over the main menu. A test then opens the chooser, acts and runs frames,
 * because pushes, pops and the bar's place take effect only when a frame runs. Effects that come
 * at once are checked before that frame. The tests are built only where COOKGAME_EXE is defined.
 */
#include "game/menus/MenuMusic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MenuManager.h"
#include "game/minigame/Minigame.h"
#include "game/minigame/MinigameManager.h"
#include "game/music/CSongListView.h"
#include "game/music/MPFunctions.h"
#include "game/music/cMediaPlayer.h"
#include "swf/movie/character.h"
#include "tests/support/FakeMusicLibrary.h"
#include "tests/support/MenuCareerTest.h"
#include "tests/support/ReadFile.h"
#include "tools/content/MovieDescription.h"

namespace
{

#ifdef COOKGAME_EXE
//! The sample music chooser over a HUD with its pause button, a game that
//! can sleep, and a music library of 30 songs by 4 artists on 5 albums.
class MenuMusicTest : public test::SampleMenusTest
{
protected:
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the fixture uses what the base should have made.
        if (HasFatalFailure())
            return;
        Hub = Application::GetInstance();
        Hub->m_HUD = new MenuHUDWidgets();
        Hub->m_HUD->initializeWidgetsForGame(&Game);
        for (const auto& widget : std::vector<std::shared_ptr<HUDWidget>>{
                 MenuHUDWidgets::s_stopwatch, MenuHUDWidgets::s_igm})
            Hub->m_HUD->useCommonHUD(widget, nullptr);
        MenuCursorUpdater::attach(MenuHUDWidgets::s_igm->getDavevuVA());
        Library = test::FakeMusicLibrary::sample(30, 4, 5);
        // The library is handed over by address, so a test that changes Library.Songs later sees
        // the change at the next opening.
        MP_SetLibrary(&Library);
        cMediaPlayer::Initialize();
        Hub->m_MediaPlayer = new cMediaPlayer(2, 3);
        Menus->switchMenu("MainMenu");
        frame();
    }
    void TearDown() override
    {
        delete Hub->m_HUD;
        // Cleared before the base tears down, so that nothing there can reach the deleted HUD
        // through the application.
        Hub->m_HUD = nullptr;
        SampleMenusTest::TearDown();
    }
    MenuMusic* open()
    {
        Menus->pushMenu("MusicMenu");
        // The push is only queued; without this frame the menu on top would still be the one
        // below.
        frame();
        return top<MenuMusic>();
    }
    //! Taps a button of the movie and runs the frames its commands take.
    void press(int x, int y)
    {
        tap(x, y);
        for (int i = 0; i < 8; ++i)
            frame();
        // One long frame of 1000 ms follows the eight ordinary ones.
        frame(1000);
    }
    bool soundCall(const std::string& call) const
    {
        // Searches the whole log, so a test that asks about one step clears Sounds->Calls before
        // it.
        return std::find(Sounds->Calls.begin(), Sounds->Calls.end(), call) != Sounds->Calls.end();
    }
    //! The selection bar's place and the kind it shows (0: none).
    std::string bar() const
    {
        swfplayer::character* clip = current()->getFx()->Find("Bar");
        if (!clip)
            return "(none)";
        int kind = 0;
        for (int k = 1; k <= 2; ++k) {
            swfplayer::character* shown =
                current()->getFx()->Find(("Bar.bar" + std::to_string(k)).c_str());
            // Two kinds visible together give -1, so a bar that shows both never passes for a
            // valid one.
            if (shown && shown->get_visible())
                kind = kind == 0 ? k : -1;
        }
        // The matrix holds the place in twips, 20 to a pixel: a translation of 1140 and 1860 with
        // the song's bar visible reads "57 93 2".
        const swfplayer::matrix& m = clip->get_matrix();
        return std::to_string(static_cast<int>(m.m[0][2] / 20)) + " " +
               std::to_string(static_cast<int>(m.m[1][2] / 20)) + " " + std::to_string(kind);
    }
    // Returned by reference, so that begin() and end() taken from two calls belong to the same
    // vector.
    std::vector<std::string>& library() { return Library.LastPlayer->Calls; }

    Application* Hub = nullptr;
    Minigame Game;
    test::FakeMusicLibrary Library;
};

} // namespace

TEST_F(MenuMusicTest, OpeningSleepsTheGameAndListsAllSongsOverSongRect)
{
    // A mask that is not zero beforehand, so that the zero after opening shows the HUD being
    // hidden.
    Hub->m_HUD->m_visibilityMask = 1u;
    MenuMusic* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Hub->m_Minigames->m_Asleep);
    EXPECT_EQ(Hub->m_HUD->m_visibilityMask, 0u);
    EXPECT_TRUE(soundCall("EnterIGM"));
    ASSERT_NE(slist, nullptr) << "the movie's attach command opens the list";
    EXPECT_EQ(slist->m_left, 60);
    EXPECT_EQ(slist->m_top, 62);
    EXPECT_EQ(slist->m_right, 360);
    // 217 / 28 is 7.75; the part row is dropped, which puts the bottom at 258.
    EXPECT_EQ(slist->m_bottom, 62 + 7 * 28) << "196 + 21 pixels make seven whole rows";
    EXPECT_EQ(slist->m_pMiniLabel.fontSize, 17);
    EXPECT_EQ(slist->m_contentKind, 0);
    EXPECT_EQ(slist->m_itemCount, 30);
    EXPECT_TRUE(menu->m_playShown);
    EXPECT_EQ(member("jumpToPlayCalled"), 1);

    // The kinds' buttons, tapped through the movie's cursor.
    const struct
    {
        int x, y;
        int kind, count;
    } buttons[] = {{400, 116, 1, 4}, {400, 152, 2, 5}, {400, 80, 0, 30}};
    // All songs come last: the list opens with kind 0, so tapping that button first would prove
    // nothing.
    for (const auto& b : buttons) {
        press(b.x, b.y);
        EXPECT_EQ(slist->m_contentKind, b.kind) << b.y;
        EXPECT_EQ(slist->m_itemCount, b.count) << b.y;
    }

    // A second opening replaces the list with all songs.
    menu->OnFSCommand("GameMusic_Artist", "");
    // The artists were chosen just before, so kind 0 can only come from the new opening.
    menu->OnFSCommand("GameMusic_Open", "");
    ASSERT_NE(slist, nullptr);
    EXPECT_EQ(slist->m_contentKind, 0);
}

TEST_F(MenuMusicTest, ATappedRowGetsTheBarAndPlaysWhileTheGamesMusicGivesWay)
{
    MenuMusic* menu = open();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(slist, nullptr);
    menu->OnFSCommand("GameMusic_Pause", "");
    EXPECT_TRUE(library().empty()) << "nothing plays: nothing to pause";
    menu->OnFSCommand("GameMusic_PressButtonOnbar", "");
    EXPECT_TRUE(library().empty()) << "no row selected";

    // Ten pixels into the second row, which has index 1.
    tap(120, 62 + 28 + 10);
    EXPECT_EQ(slist->m_selectedRow, 1);
    frame();
    EXPECT_EQ(menu->m_barRow, 1);
    // 60 - 3 gives 57 and 62 + 28 + 3 gives 93.
    EXPECT_EQ(bar(), "57 93 2") << "3 left of and below the row's corner, a song's bar";

    Sounds->Calls.clear();
    press(400, 204); // the bar's button
    // Rows count from 0 and the sample titles from 1, so row 1 plays song 02.
    EXPECT_EQ(Library.LastPlayer->NowPlaying.Title, L"Song 02");
    EXPECT_TRUE(soundCall("StopByMediaPlayer"));
    EXPECT_FALSE(menu->m_playShown);
    EXPECT_EQ(member("jumpToPauseCalled"), 1);
    EXPECT_EQ(std::u32string(U"Artist 1 - Song 02"), slist->m_pMiniLabel.text);

    menu->OnFSCommand("GameMusic_Speed", "");
    menu->OnFSCommand("GameMusic_Rewinder", "");
    // Only the last two calls are compared, since starting the song has already written to the
    // same log.
    EXPECT_EQ(std::vector<std::string>(library().end() - 2, library().end()),
              (std::vector<std::string>{"next", "previous"}));

    // The library pauses: the game's music comes back, the button follows.
    Sounds->Calls.clear();
    menu->OnFSCommand("GameMusic_Pause", "");
    // The sound changes within the command itself, while the button waits for the next frame.
    EXPECT_TRUE(soundCall("PlayByMediaPlayer"));
    EXPECT_FALSE(menu->m_playShown) << "synchronised in the next frame";
    frame();
    EXPECT_TRUE(menu->m_playShown);

    // Scrolled out of the area, the bar goes.
    slist->m_scrollOffset = -40;
    slist->m_refreshCount = 1;
    // Row 1 now starts at 62 + 28 - 40 = 50, above the area's top of 62. Its lower part would
    // still reach in, but a row cut by the edge gets no bar.
    frame();
    EXPECT_EQ(menu->m_barRow, -1);
    EXPECT_EQ(bar(), "0 0 0");
    menu->OnFSCommand("GameMusic_Artist", "");
    // Row 3, the last of the four artists. The bar's 149 is 62 + 84 + 3, which also shows that the
    // new list did not inherit the scroll offset of -40.
    tap(120, 62 + 28 * 3 + 10);
    frame();
    EXPECT_EQ(bar(), "57 149 1") << "an artist's bar";
}

TEST_F(MenuMusicTest, BackLeavesAGroupThenTheChooser)
{
    MenuMusic* menu = open();
    ASSERT_NE(menu, nullptr);
    menu->OnFSCommand("GameMusic_Album", "");
    ASSERT_NE(slist, nullptr);
    slist->m_selectedRow = 0;
    menu->OnFSCommand("GameMusic_PressButtonOnbar", "");
    EXPECT_EQ(slist->m_contentKind, 4);
    // 30 songs spread over 5 albums make 6 for the first one.
    EXPECT_EQ(slist->m_itemCount, 6);

    menu->OnFSCommand("Back", "");
    ASSERT_NE(slist, nullptr);
    EXPECT_EQ(slist->m_contentKind, 2);
    // Going back builds the album list anew, with no row selected.
    EXPECT_EQ(slist->m_selectedRow, -1);

    Sounds->Calls.clear();
    menu->OnFSCommand("Back", "");
    // The list is gone before the frame runs, but the menu stays until the movie has answered the
    // exit call.
    EXPECT_EQ(slist, nullptr);
    EXPECT_EQ(member("exitMusicMenuCalled"), 1);
    frame();
    EXPECT_FALSE(Menus->isCurrentMenu("MusicMenu")) << "the movie closes the chooser";
    EXPECT_TRUE(soundCall("LeaveIGM"));
    EXPECT_FALSE(Hub->m_Minigames->m_Asleep);
    // The mask saved on opening has been taken back; one left here would mean that opening and
    // closing do not pair up.
    EXPECT_TRUE(Hub->m_HUD->m_savedMasks.empty());

    // Closed without the top-level back, the list goes with the menu.
    menu = open();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(slist, nullptr);
    menu->OnFSCommand("GameMusic_Close", "");
    frame();
    EXPECT_EQ(slist, nullptr);
}

TEST_F(MenuMusicTest, BackAndCloseInOneFrameCloseTheChooserOnly)
{
    // Two quick taps, Back on the top-level list and Close, land before the
    // menu's pop is applied: a second pop would uncover the menu under the
    // running game.
    MenuMusic* menu = open();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(slist, nullptr);
    Sounds->Calls.clear();
    menu->OnFSCommand("Back", "");
    menu->OnFSCommand("GameMusic_Close", "");
    frame();
    EXPECT_TRUE(Menus->isCurrentMenu("MainMenu"));
    EXPECT_EQ(Menus->stack().size(), 1u);
    // The log was cleared after opening, so the count covers just the two commands: the second
    // must not leave a second time.
    EXPECT_EQ(std::count(Sounds->Calls.begin(), Sounds->Calls.end(), "LeaveIGM"), 1);

    // Opened again, it closes again.
    menu = open();
    ASSERT_NE(menu, nullptr);
    menu->OnFSCommand("GameMusic_Close", "");
    frame();
    // Whatever holds off the second close must not outlast one opening, or the chooser could not
    // be left any more.
    EXPECT_TRUE(Menus->isCurrentMenu("MainMenu"));
}

TEST_F(MenuMusicTest, AMovieWithoutItsRectanglesOpensNoList)
{
    std::string text = test::readFile(std::string(VIZ_SOURCE_DIR) + "/content/movies/music2.menu");
    const size_t at = text.find("rect SongRect");
    ASSERT_NE(at, std::string::npos);
    // Cuts from the rectangle's declaration through the line break, leaving the rest of the
    // description parseable.
    text.erase(at, text.find('\n', at) - at + 1);
    tools::content::SMovieDescription movie;
    std::string error;
    ASSERT_TRUE(tools::content::SMovieDescription::parse(text, "", movie, error)) << error;
    // Put in place before the menu is opened, so that the opening loads the shortened movie.
    Files->add("gfx/2d/InGameMenu/music2.S", movie.builder().bytes());

    MenuMusic* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(slist, nullptr);
    menu->OnFSCommand("GameMusic_Artist", "");
    menu->OnFSCommand("GameMusic_PressButtonOnbar", "");
    frame();
    // Commands that need a list do nothing without one, and the menu stays usable.
    EXPECT_TRUE(Menus->isCurrentMenu("MusicMenu"));
}

TEST_F(MenuMusicTest, AnEmptyLibrarySaysItHasNoSongs)
{
    const auto noteShown = [this]() {
        swfplayer::character* note = current()->getFx()->Find("NoSongs");
        // A missing clip also reads as not shown; the later checks for true prove that the clip
        // exists.
        return note && note->get_visible();
    };
    open();
    frame();
    EXPECT_FALSE(noteShown()) << "30 songs";
    Menus->popMenu();
    frame();

    Library.Songs.clear();
    open();
    ASSERT_NE(slist, nullptr);
    EXPECT_EQ(slist->m_itemCount, 0);
    frame();
    EXPECT_TRUE(noteShown());
    EXPECT_EQ(text("NoSongs.LC_MENU_NO_SONGS"), "No songs in your music library");
    current()->OnFSCommand("GameMusic_Artist", "");
    frame();
    EXPECT_TRUE(noteShown()) << "no artists either";
    // Closed by its Back, the list takes the note with it.
    current()->OnFSCommand("Back", "");
    frame();
    EXPECT_EQ(slist, nullptr);
}

TEST_F(MenuMusicTest, TheListDrawsOverTheMovieInsideItsArea)
{
    open();
    ASSERT_NE(slist, nullptr);
    tap(120, 62 + 10);
    frame();
    // Row 0 selected: white text where the sample movie has no white.
    int white = 0;
    for (int y = 62; y < 90; ++y) {
        for (int x = 62; x < 200; x += 2) {
            // The picture lies turned on the screen: the menu's y counts back from Width and its x
            // is the second coordinate, so y 62 is read at Width - 63.
            const test::SPixel p = readPixel(Width - 1 - y, x);
            // Each bright sample adds one; 28 lines with 69 samples each are looked at.
            white += p.R > 220 && p.G > 220 && p.B > 220;
        }
    }
    EXPECT_GT(white, 5);
    // The movie's song bar lies under the row, past its text.
    const test::SPixel bar = readPixel(Width - 1 - 76, 350);
    // Taken at half the height of row 0 and 10 pixels inside the right edge; the tolerance of 12
    // allows for small differences in drawing.
    EXPECT_NEAR(bar.R, 60, 12);
    EXPECT_NEAR(bar.G, 90, 12);
    EXPECT_NEAR(bar.B, 140, 12);
}
#endif
