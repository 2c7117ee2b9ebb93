#include "game/music/CSongListView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShellServices.h"
#include "game/music/CSongListFont.h"
#include "game/music/MPFunctions.h"
#include "game/music/cMediaPlayer.h"
#include "platform/gl/GLDispatch.h"
#include "tests/support/FakeMusicLibrary.h"
#include "tests/support/MenuTest.h"

namespace
{

// The list the chooser makes of its sample movie's rectangles: seven whole
// rows from (60, 62), 300 pixels wide, the title above it.
const int Left = 60, Top = 62, Width = 300, Rows = 7, Row = 28;
const int TitleX = 60, TitleY = 28, TitleWidth = 300, TitleHeight = 24;

class SongListTest : public test::MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Files->useSans());
        Library = test::FakeMusicLibrary::sample(30, 4, 5);
        MP_SetLibrary(&Library);
        cMediaPlayer::Initialize();
        Player = new cMediaPlayer(2, 3);
        Application::GetInstance()->m_MediaPlayer = Player;
    }
    void TearDown() override
    {
        List.reset();
        slist = nullptr;
        MenuTest::TearDown();
    }
    CSongListView& open(int kind = 0)
    {
        List = std::make_unique<CSongListView>(Left, Top, Width, Rows * Row + 21, Row, 16, TitleX,
                                               TitleY, TitleWidth, TitleHeight);
        slist = List.get();
        Player->SetMainQueryType(kind == 1 ? 2 : (kind == 2 ? 1 : 3));
        List->SetContent(kind, Player->GetNumberOfGroups());
        List->SetVisible(true);
        List->Update();
        return *List;
    }
    void touch(int phase, int x, int y)
    {
        STTouch t;
        t.touchId = 1;
        t.phase = phase;
        t.x = x;
        t.y = y;
        Application::GetInstance()->m_TouchScreen->consume(&t, 0);
    }
    //! Down at (x, y0), moves through the ys, up at the last. The list uses
    //! every second move event; with twice, each point is sent twice.
    void stroke(int x, int y0, const std::vector<int>& ys, bool twice = false)
    {
        touch(0, x, y0);
        for (int y : ys) {
            touch(2, x, y);
            if (twice)
                touch(2, x, y);
        }
        touch(1, x, ys.empty() ? y0 : ys.back());
    }
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (const CSongListView::SLabel& label : List->m_pLabelList) {
            if (label.visible)
                out.emplace_back(label.text.begin(), label.text.end());
        }
        return out;
    }
    void settle()
    {
        List->m_refreshCount = 1;
        List->Update();
    }

    test::FakeMusicLibrary Library;
    cMediaPlayer* Player = nullptr;
    std::unique_ptr<CSongListView> List;
};

} // namespace

TEST_F(SongListTest, RowsReadAsTheLibraryNamesThem)
{
    open(0);
    EXPECT_EQ(List->m_bottom - List->m_top, Rows * Row) << "whole rows only";
    std::vector<std::string> songs = rows();
    ASSERT_EQ(songs.size(), 8u) << "seven rows and the top of the eighth";
    EXPECT_EQ(songs[0], "1. Artist 0 - Song 01");
    EXPECT_EQ(songs[5], "6. Artist 1 - Song 06");

    open(1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Artist 0", "Artist 1", "Artist 2", "Artist 3"}));
    open(2);
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_EQ(rows()[4], "Album 4");

    // Before platform version 3 the library has no rows.
    setSystemVersion("2.2");
    open(0);
    EXPECT_EQ(List->m_itemCount, -1);
    EXPECT_TRUE(rows().empty());
}

TEST_F(SongListTest, DragsStopAtBothEndsOfTheContent)
{
    struct Case
    {
        int kind;
        std::vector<int> ys;
        int scroll;
        std::string firstRow;
    } cases[] = {
        {1, {150, 100}, 0, "Artist 0"},                 // four artists cannot scroll
        {0, {150, 250}, 0, "1. Artist 0 - Song 01"},    // nothing above the first row
        {0, {150, 100}, -100, "4. Artist 3 - Song 04"}, // follows the finger
        {0,
         {150, -900},
         -(30 - Rows) * Row,
         "24. Artist 3 - Song 24"}, // the last row at the bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        open(c.kind);
        CSongListView::resetTouchState();
        stroke(200, 200, c.ys, true);
        settle();
        EXPECT_EQ(List->m_scrollOffset, c.scroll);
        ASSERT_FALSE(rows().empty());
        EXPECT_EQ(rows()[0], c.firstRow);
    }
    // At the bottom, rows 23 to 29 fill the area and the other labels hide.
    EXPECT_EQ(rows().size(), 7u);
    EXPECT_EQ(rows().back(), "30. Artist 1 - Song 30");
}

TEST_F(SongListTest, ATouchWithinFourPixelsSelectsTheRowUnderIt)
{
    open(0);
    const int y = Top + 2 * Row + 10; // row 2
    struct Case
    {
        std::vector<int> moves;
        int selected;
    } cases[] = {
        {{}, 2},
        {{y + 4, y - 4}, 2},
        {{y + 5}, -1},           // the first move counts and drops the selection
        {{y, y + 30, y + 2}, 2}, // every second move is used: not the one 30 px off
    };
    for (const Case& c : cases) {
        CSongListView::resetTouchState();
        List->m_selectedRow = 5;
        List->m_scrollOffset = 0;
        stroke(100, y, c.moves);
        EXPECT_EQ(List->m_selectedRow, c.selected) << c.moves.size();
    }
    // A touch that begins more than 30 pixels off the area is not followed.
    List->m_selectedRow = -1;
    stroke(Left + Width + 31, y, {});
    EXPECT_EQ(List->m_selectedRow, -1);
    stroke(Left + Width + 30, y, {});
    EXPECT_EQ(List->m_selectedRow, 2);
    // A tap below the last row of a short list selects nothing.
    open(1);
    stroke(100, Top + 5 * Row, {});
    EXPECT_EQ(List->m_selectedRow, -1);
}

TEST_F(SongListTest, TheBarFollowsAWhollyVisibleSelectedRow)
{
    open(0);
    List->m_selectedRow = 3;
    struct Case
    {
        int scroll;
        int barY;
    } cases[] = {{0, Top + 3 * Row},
                 {-3 * Row - 10, -1},
                 {-3 * Row, Top},
                 {-10, Top + 3 * Row - 10},
                 {-(30 - Rows) * Row, -1}};
    for (const Case& c : cases) {
        List->m_scrollOffset = c.scroll;
        settle();
        EXPECT_EQ(List->m_barY, c.barY) << c.scroll;
        EXPECT_EQ(List->m_barX, c.barY == -1 ? -1 : Left) << c.scroll;
    }
}

TEST_F(SongListTest, GroupsOpenIntoTheirSongsAndBackLeavesThem)
{
    open(1);
    List->tapEvent();
    EXPECT_EQ(List->m_contentKind, 1) << "no row selected: nothing opens";
    EXPECT_TRUE(Library.LastPlayer->Calls.empty());

    List->m_selectedRow = 1;
    List->tapEvent();
    EXPECT_EQ(Player->selectedGroup, 1);
    EXPECT_EQ(List->m_contentKind, 3);
    EXPECT_EQ(List->m_itemCount, 8);
    EXPECT_EQ(List->m_selectedRow, -1);
    List->Update();
    EXPECT_EQ(rows()[0], "1. Artist 1 - Song 02");

    // A song of the group plays the group from that song.
    List->m_selectedRow = 2;
    List->tapEvent();
    EXPECT_EQ(Library.LastPlayer->Queue.size(), 8u);
    EXPECT_EQ(Library.LastPlayer->NowPlaying.Title, L"Song 10");
    EXPECT_TRUE(Player->IsPlaying());
    // The platform told of the new song: the title follows at the next redraw.
    EXPECT_EQ(List->m_titleChanged, 1);
    List->Update();
    EXPECT_EQ(std::u32string(U"Artist 1 - Song 10"), List->m_pMiniLabel.text);

    EXPECT_FALSE(List->backEvent());
    EXPECT_EQ(List->m_contentKind, 1);
    EXPECT_EQ(List->m_itemCount, 4);
    EXPECT_EQ(List->m_selectedRow, -1);
    EXPECT_EQ(Player->selectedGroup, -1);
    EXPECT_TRUE(List->backEvent()) << "nothing above the artists";

    open(2);
    List->m_selectedRow = 4;
    List->tapEvent();
    EXPECT_EQ(List->m_contentKind, 4);
    EXPECT_EQ(List->m_itemCount, 6);
    EXPECT_FALSE(List->backEvent());
    EXPECT_EQ(List->m_contentKind, 2);
}

TEST_F(SongListTest, ASongOfAllSongsPlaysTheWholeQueryFromIt)
{
    open(0);
    List->m_selectedRow = 6;
    List->tapEvent();
    EXPECT_EQ(Library.LastPlayer->Queue.size(), 30u);
    EXPECT_EQ(Library.LastPlayer->NowPlaying.Title, L"Song 07");
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_EQ(List->m_contentKind, 0);
}

namespace
{

//! The song list drawn over a black picture on each landscape side, read
//! back as the landscape picture a player sees.
class SongListPixelsTest : public SongListTest
{
protected:
    struct SImage
    {
        std::vector<uint8_t> rgba; // 480 x 320
        const uint8_t* at(int x, int y) const
        {
            return &rgba[(static_cast<size_t>(y) * 480 + x) * 4];
        }
    };

    SImage shoot(int side, const std::u32string& playing = U"Artist 2 - Song 03")
    {
        screen_rotate = side;
        const viz::video::E_ORTHO_ORIENTATION turn =
            side == 90 ? viz::video::EOO_90 : viz::video::EOO_270;
        Driver->setOrientation3D(turn);
        Driver->setOrthoOrientation(turn);
        // The containers are placed when the list is made, on the side shown.
        const int selected = 2;
        open(0);
        List->m_selectedRow = selected;
        List->m_scrollOffset = -14; // half of the first row and of the ninth show
        settle();
        List->m_pMiniLabel.text = playing;
        clearScreen();
        List->draw(Driver);
        std::vector<uint8_t> portrait(static_cast<size_t>(GLTest::Width) * GLTest::Height * 4);
        platform::gl.glReadPixels(0, 0, GLTest::Width, GLTest::Height, GL_RGBA, GL_UNSIGNED_BYTE,
                                  portrait.data());
        SImage image;
        image.rgba.resize(480 * 320 * 4);
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 480; ++x) {
                // Portrait pixel counted from the top left; GL reads from the bottom.
                const int px = side == 90 ? y : GLTest::Width - 1 - y;
                const int py = side == 90 ? 479 - x : x;
                const uint8_t* p =
                    &portrait[(static_cast<size_t>(GLTest::Height - 1 - py) * GLTest::Width + px) *
                              4];
                std::copy(p, p + 4, &image.rgba[(static_cast<size_t>(y) * 480 + x) * 4]);
            }
        }
        Driver->setOrientation3D(viz::video::EOO_0);
        Driver->setOrthoOrientation(viz::video::EOO_0);
        screen_rotate = 270;
        return image;
    }
};

bool ink(const uint8_t* p)
{
    return p[0] > 24 || p[1] > 24 || p[2] > 24;
}

} // namespace

TEST_F(SongListPixelsTest, RowsAreDarkRedTheSelectedOneWhiteUprightOnBothSidesAndClipped)
{
    for (int side : {270, 90}) {
        SCOPED_TRACE(side);
        const SImage image = shoot(side);
        const int bottom = Top + Rows * Row;
        int strayInk = 0;
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 480; ++x) {
                const bool inRows = x >= Left && x < Left + Width && y >= Top && y < bottom;
                const bool inTitle = x >= TitleX && x < TitleX + TitleWidth && y >= TitleY &&
                                     y < TitleY + TitleHeight;
                if (!inRows && !inTitle && ink(image.at(x, y)))
                    ++strayInk;
            }
        }
        EXPECT_EQ(strayInk, 0) << "nothing outside the list and the title";

        // Row r lies from Top - 14 + 28 r; rows 1 to 6 are whole.
        for (int r = 1; r <= 6; ++r) {
            SCOPED_TRACE(r);
            int red = 0, white = 0, other = 0, leftmost = 480, rightmost = -1;
            for (int y = Top - 14 + r * Row; y < Top - 14 + (r + 1) * Row; ++y) {
                for (int x = Left; x < Left + Width; ++x) {
                    const uint8_t* p = image.at(x, y);
                    if (!ink(p))
                        continue;
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                    if (p[0] > 200 && p[1] > 200 && p[2] > 200)
                        ++white;
                    else if (p[0] > 40 && p[1] <= p[0] / 5 && p[2] <= 2)
                        ++red;
                    else if (p[1] > p[0] / 5 + 2)
                        ++other; // neither white nor the row's red
                }
            }
            if (r == 2) {
                EXPECT_GT(white, 20);
                EXPECT_EQ(red, 0);
            } else {
                EXPECT_GT(red, 20);
                EXPECT_EQ(white, 0);
                EXPECT_EQ(other, 0);
            }
            // Left aligned and read left to right: a 180-degree turn would
            // put the text against the right edge.
            EXPECT_LE(leftmost, Left + 3);
            EXPECT_LT(rightmost, Left + 220);
        }
        int titleWhite = 0;
        for (int y = TitleY; y < TitleY + TitleHeight; ++y) {
            for (int x = TitleX; x < TitleX + 40; ++x) {
                const uint8_t* p = image.at(x, y);
                titleWhite += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        }
        EXPECT_GT(titleWhite, 10) << "the playing song's label";
    }
}

TEST_F(SongListPixelsTest, ALongNameEndsWithAnEllipsisAfterItsLastWholeWordThatFits)
{
    const std::u32string longName = U"Artist 2 - A Song Whose Name Runs Far Past The Edge Of It";
    CSongListFont font("DejaVuSans");
    ASSERT_TRUE(font.isLoaded());
    const auto drawnWidth = [&font](const std::u32string& text, int size) {
        std::vector<CSongListFont::SQuad> quads;
        font.layout(text, size, 0, 0, 24, quads);
        float right = 0;
        for (const CSongListFont::SQuad& q : quads)
            right = std::max(right, q.x1);
        return right;
    };
    const struct
    {
        std::u32string Text;
        int Width;
        bool WholeWords;
    } cases[] = {{longName, TitleWidth, true},
                 {U"Supercalifragilisticexpialidocious", 120, false},
                 {U"Short Song", TitleWidth, true}};
    for (const auto& c : cases) {
        const std::u32string shown = font.fitted(c.Text, 17, c.Width);
        const std::string name(c.Text.begin(), c.Text.end());
        EXPECT_LE(drawnWidth(shown, 17), static_cast<float>(c.Width)) << name;
        if (drawnWidth(c.Text, 17) <= static_cast<float>(c.Width)) {
            EXPECT_EQ(shown, c.Text) << name;
            continue;
        }
        ASSERT_FALSE(shown.empty());
        ASSERT_EQ(shown.back(), U'\u2026') << name;
        const std::u32string stem = shown.substr(0, shown.size() - 1);
        ASSERT_GT(stem.size(), 3u) << name;
        ASSERT_EQ(c.Text.compare(0, stem.size(), stem), 0) << name;
        if (c.WholeWords) {
            EXPECT_EQ(c.Text[stem.size()], U' ') << name;
            EXPECT_NE(stem.back(), U' ') << name;
        }
    }

    // The now-playing label drawn: its ink ends clear of the label's edge,
    // where a name cut by the edge would run on.
    const SImage image = shoot(270, longName);
    int rightmost = -1;
    for (int y = TitleY; y < TitleY + TitleHeight; ++y) {
        for (int x = TitleX; x < TitleX + TitleWidth; ++x) {
            if (ink(image.at(x, y)))
                rightmost = std::max(rightmost, x);
        }
    }
    EXPECT_GT(rightmost, TitleX + TitleWidth / 2);
    EXPECT_LT(rightmost, TitleX + TitleWidth - 2);
}
