#include "online/game/states/VantorStateTrophy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "online/game/CVantor.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateMenu.h"
#include "tests/support/Base64.h"
#include "tests/support/HeapProbe.h"
#include "tests/support/InflateCounter.h"
#include "tests/support/OnlineScreenTest.h"

using test::screenPixel;

namespace
{

std::string trophies(int first, int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? "|" : "") + std::to_string(first + i) + "^T" + std::to_string(i) + "^d^5";
    return list;
}

class TrophyScreen : public test::OnlineScreenTest
{
protected:
    void SetUp() override { start(ONLINE_CONTENT_DIR); }

    //! Signs in, opens the trophies with two games and their answers, and
    //! runs until the last trophy icon was asked for.
    VantorStateTrophy* openTrophies(int fullCount,
                                    const std::string& games = "1^Cookgame^30|2^Other^10",
                                    bool gameIcons = true,
                                    const std::string& icon = test::smallPngBase64())
    {
        if (!signIn())
            return nullptr;
        CVantor::BindTrophyAccount(5);
        Double->script({
            {"63", "{\"body\": \"f|63|r|s|" + games + "\"}"},
            {"90", "{\"body\": \"f|90|r|s|" + (gameIcons ? "0|" + icon + "|a|7" : "") + "\"}"},
            {"87", "{\"body\": \"f|87|r|s|" + trophies(11, 2) + "\"}"},
            {"86", "{\"body\": \"f|86|r|s|" + trophies(11, fullCount) + "\"}"},
            {"84", "{\"body\": \"f|84|r|s|" + icon + "\"}"},
        });
        static_cast<VantorStateMenu*>(Main->GetCurState())->OnMenuItemClicked(1024);
        if (!runUntil([&] { return Main->GetCurState()->State() == 9; }))
            return nullptr;
        return static_cast<VantorStateTrophy*>(Main->GetCurState());
    }
    std::vector<int> after(size_t from)
    {
        const std::vector<int> all = functions();
        return std::vector<int>(all.begin() + long(std::min(from, all.size())), all.end());
    }
};

} // namespace

TEST(GameIconAnswer, TheSpanNeedsFourFieldsAndStaysInside)
{
    const struct
    {
        const char* Text;
        bool Ok;
        int Count;
    } cases[] = {
        {"0|QUJD|a|7", true, 4},   {"0|QUJD|a|", true, 4},
        {"0|QUJD|a", false, 0},    {"0|Q|a|123456789", true, 1},
        {"0||a|1234567", true, 0}, {"|||1234567", false, 0},
        {"|||", false, 0},         {"", false, 0},
    };
    for (const auto& c : cases) {
        int start = -1, count = -1;
        EXPECT_EQ(VantorStateTrophy::GameIconSpan(c.Text, int(std::strlen(c.Text)), start, count),
                  c.Ok)
            << c.Text;
        if (c.Ok) {
            EXPECT_EQ(start, 2);
            EXPECT_EQ(count, c.Count) << c.Text;
            EXPECT_LE(start + count, int(std::strlen(c.Text)));
        }
    }
}

TEST_F(TrophyScreen, LoadsIconsListsAndTrophyIconsInOrderFromTheCacheFirst)
{
    // Game 2's icon and trophy 12's icon are cached already.
    const std::vector<uint8_t> png = test::smallPng();
    ASSERT_TRUE(VantorState::SaveFileToLocal("Game-2.png", png.data(), int(png.size())));
    ASSERT_TRUE(VantorState::SaveFileToLocal("Trophy-12.png", png.data(), int(png.size())));
    VantorStateTrophy* screen = openTrophies(9);
    ASSERT_NE(screen, nullptr);
    const size_t start = functions().size();
    ASSERT_TRUE(runUntil([&] { return after(start).size() >= 6 && allAnswered(); }));
    // Trophy 11's icon is fetched once, for the first game; 12 was cached.
    EXPECT_EQ(after(start), (std::vector<int>{90, 87, 87, 86, 86, 84}));
    EXPECT_EQ(screen->Games(), 2);
    EXPECT_EQ(screen->Own(0).trophyCount, 2);
    EXPECT_EQ(screen->Full(1).trophyCount, 9);
    EXPECT_EQ(screen->GetPageLines(0), 3);
    ASSERT_NE(screen->Own(0).icon, nullptr);
    EXPECT_FALSE(screen->Own(0).icon->IsNull());
    unsigned char* bytes = nullptr;
    int length = 0;
    EXPECT_TRUE(VantorState::LoadFileFromLocal("Game-1.png", &bytes, &length));
    delete[] bytes;
    bytes = nullptr;
    EXPECT_TRUE(VantorState::LoadFileFromLocal("Trophy-11.png", &bytes, &length));
    delete[] bytes;
    EXPECT_TRUE(VantorStateTrophy::HasTheTrophy(screen->Own(0).trophies, 2, 12));
    EXPECT_FALSE(VantorStateTrophy::HasTheTrophy(screen->Own(0).trophies, 2, 13));
}

TEST_F(TrophyScreen, CarouselTapsAndTheGrid)
{
    VantorStateTrophy* screen = openTrophies(9);
    ASSERT_NE(screen, nullptr);
    const size_t start = functions().size();
    ASSERT_TRUE(runUntil([&] { return after(start).size() >= 6; }));
    // Two games: the range is -120 … 0, and -120 centres game 1.
    screen->HandleEvent({true, 1, 300, 100});
    screen->HandleEvent({false, 3, 100, 105});
    screen->HandleEvent({false, 2, 100, 105});
    EXPECT_EQ(screen->Offset(), -120);
    EXPECT_EQ(screen->CurrentGame(), 1);
    screen->HandleEvent({true, 1, 100, 100});
    screen->HandleEvent({false, 3, 450, 100});
    screen->HandleEvent({false, 2, 450, 100});
    EXPECT_EQ(screen->Offset(), 0);
    EXPECT_EQ(screen->CurrentGame(), 0);
    // A tap at x = 390 in the first row selects the first of the second.
    screen->HandleEvent({true, 1, 390, 150});
    screen->HandleEvent({false, 2, 390, 150});
    EXPECT_EQ(screen->Selected(0), 4);
    screen->HandleEvent({true, 1, 20, 100});
    screen->HandleEvent({false, 2, 20, 100});
    EXPECT_EQ(screen->Selected(0), -1);
    // Nine trophies: three rows scroll between -74 and 0.
    screen->HandleEvent({true, 1, 200, 200});
    screen->HandleEvent({false, 3, 200, 100});
    EXPECT_EQ(screen->GridOffset(0), -74);
    screen->HandleEvent({false, 3, 200, 300});
    EXPECT_EQ(screen->GridOffset(0), 0);
    screen->HandleEvent({false, 2, 200, 300});
    Main->Update(); // paints both cards
}

// A touch cancelled as the application resigns lets go as a lift does but
// selects nothing and turns no card, and the next gesture acts as from rest.
TEST_F(TrophyScreen, ACancelledTouchSelectsNothingAndTurnsNoCard)
{
    VantorStateTrophy* screen = openTrophies(9);
    ASSERT_NE(screen, nullptr);
    const size_t start = functions().size();
    ASSERT_TRUE(runUntil([&] { return after(start).size() >= 6; }));
    const std::vector<vantor::_TouchPoint> swipe = {{300, 100}, {200, 105}};
    const std::vector<vantor::_TouchPoint> upwards = {{200, 200}, {200, 150}};
    const struct
    {
        const char* Name;
        std::vector<vantor::_TouchPoint> Held, Next; // cancelled, then lifted
        int Offset, Grid;                            // after the next
    } cases[] = {
        {"a swipe past half a card", swipe, upwards, 0, -50},
        {"the grid dragged", upwards, swipe, -120, -50},
        {"a tap on a trophy", {{390, 150}}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        stroke(c.Held, End::Cancelled);
        frames(5);
        EXPECT_EQ(screen->Offset(), 0);
        EXPECT_EQ(screen->CurrentGame(), 0);
        EXPECT_EQ(screen->Selected(0), 0);
        stroke(c.Next);
        EXPECT_EQ(screen->Offset(), c.Offset);
        EXPECT_EQ(screen->CurrentGame(), c.Offset ? 1 : 0);
        EXPECT_EQ(screen->GridOffset(0), c.Grid);
        // Back to the first card with its grid at the top.
        stroke({{100, 100}, {450, 100}});
        stroke({{200, 150}, {200, 300}});
        ASSERT_EQ(screen->Offset(), 0);
        ASSERT_EQ(screen->GridOffset(0), 0);
    }
}

TEST_F(TrophyScreen, EightTrophiesAndOneGameStayPut)
{
    VantorStateTrophy* screen = openTrophies(8, "1^Cookgame^30");
    ASSERT_NE(screen, nullptr);
    const size_t start = functions().size();
    ASSERT_TRUE(runUntil([&] { return after(start).size() >= 4; }));
    screen->HandleEvent({true, 1, 300, 100});
    screen->HandleEvent({false, 3, 100, 105});
    screen->HandleEvent({false, 2, 100, 105});
    EXPECT_EQ(screen->Offset(), 0);
    screen->HandleEvent({true, 1, 200, 200});
    screen->HandleEvent({false, 3, 200, 100});
    screen->HandleEvent({false, 2, 200, 100});
    EXPECT_EQ(screen->GridOffset(0), 0);
    // A selection beyond the list shows no details.
    screen->HandleEvent({true, 1, 390, 230});
    screen->HandleEvent({false, 2, 390, 230});
    EXPECT_EQ(screen->Selected(0), 8);
    Main->Update();
}

TEST_F(TrophyScreen, TheCentreCardAndASideCardInPixels)
{
    // The columns where the card's colour shows, with one game and with two.
    auto cardColumns = [&](const std::string& games, int& first, int& last) {
        VantorStateTrophy* screen = openTrophies(3, games);
        ASSERT_NE(screen, nullptr);
        Main->Update();
        first = 480;
        last = -1;
        for (int y = 0; y < 320; y += 4)
            for (int x = 0; x < 480; x += 2)
                if (test::violet(screenPixel(x, y))) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
    };
    int oneFirst = 0, oneLast = 0, twoFirst = 0, twoLast = 0;
    cardColumns("1^Cookgame^30", oneFirst, oneLast);
    ASSERT_GE(oneLast, 0) << "no centre card";
    TearDown();
    SetUp();
    cardColumns("1^Cookgame^30|2^Other^10", twoFirst, twoLast);
    // Game 1 lies in the slot right of the centre.
    EXPECT_EQ(twoFirst, oneFirst);
    EXPECT_GT(twoLast, oneLast + 20);
}

TEST_F(TrophyScreen, IconsThatAreNoPicturesShowTheDefaultAndAreNotKept)
{
    const std::string text = test::base64("This is plain text, not a picture.");
    VantorStateTrophy* screen = openTrophies(2, "1^Cookgame^30", true, text);
    ASSERT_NE(screen, nullptr);
    const size_t start = functions().size();
    ASSERT_TRUE(runUntil([&] { return after(start).size() >= 5 && allAnswered(); }));
    EXPECT_EQ(after(start), (std::vector<int>{90, 87, 86, 84, 84}));
    ASSERT_NE(screen->Own(0).icon, nullptr);
    EXPECT_TRUE(screen->Own(0).icon->IsNull());
    ASSERT_EQ(screen->Own(0).trophyCount, 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(screen->Own(0).trophies[i].icon, nullptr) << i;
        EXPECT_TRUE(screen->Own(0).trophies[i].icon->IsNull()) << i;
    }
    for (const char* name : {"Game-1.png", "Trophy-11.png", "Trophy-12.png"}) {
        unsigned char* bytes = nullptr;
        int length = 0;
        EXPECT_FALSE(VantorState::LoadFileFromLocal(name, &bytes, &length)) << name;
        delete[] bytes;
    }
}

TEST_F(TrophyScreen, AGameIconAnsweredWithoutAPictureStopsWaiting)
{
    // The game has no trophies and its icon no picture: once the answers
    // are in (the icons of the player's own two trophies too), nothing turns.
    VantorStateTrophy* screen = openTrophies(0, "1^Cookgame^30", false);
    ASSERT_NE(screen, nullptr);
    const size_t start = functions().size();
    ASSERT_TRUE(runUntil([&] { return after(start).size() >= 3 && allAnswered(); }));
    EXPECT_EQ(after(start), (std::vector<int>{90, 87, 86, 84, 84}));
    auto picture = [] {
        std::vector<test::SPixel> pixels;
        for (int y = 0; y < 320; y += 2)
            for (int x = 0; x < 480; x += 2)
                pixels.push_back(screenPixel(x, y));
        return pixels;
    };
    Main->Update();
    const std::vector<test::SPixel> first = picture();
    for (int frame = 0; frame < 3; ++frame) {
        Main->Update();
        EXPECT_EQ(picture(), first) << "frame " << frame;
    }
}

namespace
{

//! The widest run of the colour (0 red, 1 green, 2 blue) along any row of
//! the screen, and the rows holding it.
void extent(int channel, int& width, int& height)
{
    width = height = 0;
    for (int y = 0; y < 320; ++y) {
        int run = 0, widest = 0;
        for (int x = 0; x < 480; ++x) {
            const test::SPixel p = screenPixel(x, y);
            const int v[3] = {p.R, p.G, p.B};
            const bool in =
                v[channel] > 150 && v[(channel + 1) % 3] < 50 && v[(channel + 2) % 3] < 50;
            run = in ? run + 1 : 0;
            widest = std::max(widest, run);
        }
        width = std::max(width, widest);
        height += widest > 0 ? 1 : 0;
    }
}

//! The card shows the game's blue icon at 57 pixels, a trophy's red one at 48.
void expectIconSizes()
{
    int width = 0, height = 0;
    extent(2, width, height);
    EXPECT_NEAR(width, 57, 1);
    EXPECT_NEAR(height, 57, 1);
    extent(0, width, height);
    EXPECT_NEAR(width, 48, 1);
    EXPECT_NEAR(height, 48, 1);
}

} // namespace

TEST_F(TrophyScreen, TheGameAndTrophyIconsAreDrawnAtTheirSizesWhateverTheirPictures)
{
    // 64-pixel pictures: the game's blue, the trophies' red; the card shows
    // the game's at 57 pixels, clear of the trophy's name, the trophies' at 48.
    ASSERT_TRUE(signIn());
    CVantor::BindTrophyAccount(5);
    Double->script({
        {"63", "{\"body\": \"f|63|r|s|1^Cookgame^30\"}"},
        {"90", "{\"body\": \"f|90|r|s|0|" + avatarAnswer(2, 200).substr(1) + "|a|7\"}"},
        {"87", "{\"body\": \"f|87|r|s|" + trophies(11, 2) + "\"}"},
        {"86", "{\"body\": \"f|86|r|s|" + trophies(11, 3) + "\"}"},
        {"84", "{\"body\": \"f|84|r|s|" + avatarAnswer(0, 200).substr(1) + "\"}"},
    });
    static_cast<VantorStateMenu*>(Main->GetCurState())->OnMenuItemClicked(1024);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 9; }));
    ASSERT_TRUE(runUntil([&] { return !VantorState::m_gl_user->IsBusy(); }));
    Main->Update();
    expectIconSizes();
}

// Icons whose PNGs carry sixteen text chunks of 4 MiB each once inflated
// cost what their pixels cost: the answers held back until the screen is
// up, the game goes on answering once they come (the trophies' icons are
// asked for after the game's), inflates the pixels alone, holds no text and
// draws the pictures.
TEST_F(TrophyScreen, IconsHeavyWithTextCostTheirPixels)
{
    if (!test::HeapProbe::available())
        GTEST_SKIP() << "no allocation hooks without a sanitizer";
    ASSERT_TRUE(signIn());
    CVantor::BindTrophyAccount(5);
    Double->script({
        {"63", "{\"body\": \"f|63|r|s|1^Cookgame^30\"}"},
        {"90", "{\"hold\": true, \"body\": \"f|90|r|s|0|" + avatarAnswer(2, 200, 16).substr(1) +
                   "|a|7\"}"},
        {"87", "{\"body\": \"f|87|r|s|" + trophies(11, 2) + "\"}"},
        {"86", "{\"body\": \"f|86|r|s|" + trophies(11, 3) + "\"}"},
        {"84", "{\"body\": \"f|84|r|s|" + avatarAnswer(0, 200, 16).substr(1) + "\"}"},
    });
    static_cast<VantorStateMenu*>(Main->GetCurState())->OnMenuItemClicked(1024);
    ASSERT_TRUE(runUntil([&] { return Double->held() == 1; }));
    const size_t start = functions().size();
    test::HeapProbe probe;
    test::InflateCounter inflated;
    ASSERT_TRUE(Double->release());
    ASSERT_TRUE(runUntil([&] {
        const std::vector<int> later = after(start);
        return std::count(later.begin(), later.end(), 84) == 2 && allAnswered() &&
               !VantorState::m_gl_user->IsBusy();
    }));
    Main->Update();
    // The three pictures' data are 12 KiB each.
    EXPECT_LT(inflated.bytes(), 1 << 20);
    EXPECT_LT(probe.peak(), 32 << 20);
    expectIconSizes();
}
