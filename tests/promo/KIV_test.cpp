#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/Keycodes.h"
#include "engine/gui/IGUIElement.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISkin.h"
#include "game/core/GameLog.h"
#include "game/core/ShellServices.h"
#include "platform/CSdlInput.h"
#include "platform/Md5.h"
#include "platform/OpenURL.h"
#include "platform/UprightView.h"
#include "platform/gl/GLDispatch.h"
#include "promo/KIV.h"
#include "promo/KivFiles.h"
#include "promo/KivFont.h"
#include "promo/KivGame.h"
#include "promo/KivMath.h"
#include "promo/KivPoints.h"
#include "promo/KivReviewPage.h"
#include "promo/KivTabBar.h"
#include "promo/KivTexture.h"
#include "promo/KivcStr.h"
#include "promo/PromotionSection.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/GLTest.h"
#include "tests/support/PromoFiles.h"
#include "tests/support/PromoGui.h"
#include "tests/support/ReadFile.h"

namespace
{

double s_time = 0;
double fakeTime()
{
    return s_time;
}

void runShotsInPlace(std::shared_ptr<SKivShotJob> job)
{
    KivGame::runShotJob(*job);
    job->done.store(true, std::memory_order_release);
}

//! Worker jobs held as workers that have not ended yet, until the test runs
//! them.
std::vector<std::shared_ptr<SKivShotJob>> s_heldJobs;

void holdJob(std::shared_ptr<SKivShotJob> job)
{
    s_heldJobs.push_back(std::move(job));
}

void runHeldJobs()
{
    for (const std::shared_ptr<SKivShotJob>& job : s_heldJobs)
        runShotsInPlace(job);
    s_heldJobs.clear();
}

//! A promotion over sample files: kivdata, a configuration of games whose
//! covers are solid colours, and the textures pack; time is injected.
class KIVTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        Gui.reset(new test::PromoGui);
        s_time = 100;
        KIV::setClock(fakeTime);
        KIV::setShotRunner(runShotsInPlace);
        Folders.bundle("kivdata", test::kivDataOf("COOK", "1.0.0", {"en"}));
        Folders.documents("dateI", {'2', '0'});
    }
    void TearDown() override
    {
        KIV::setClock(nullptr);
        KIV::setShotRunner(nullptr);
        s_heldJobs.clear();
        KivTexture::s_maxSide = 0;
        Gui.reset();
    }

    //! Games named "G0".."Gn" with the priorities in slot 2 (the BS list).
    void writeGames(const std::vector<int>& bsPriorities)
    {
        std::vector<test::SKivGameSpec> games;
        std::vector<std::pair<std::string, test::Bytes>> entries;
        for (size_t i = 0; i < bsPriorities.size(); ++i) {
            test::SKivGameSpec game;
            game.code = "G00" + std::to_string(i);
            game.priorities[1] = bsPriorities[i];
            game.priorities[2] = bsPriorities[i];
            game.priorities[3] = 0;
            games.push_back(game);
            const uint8_t shade = uint8_t(60 + 40 * i);
            entries.push_back({game.code + "_en.KIV",
                               test::packEntryOf(test::solidPng(160, 254, shade, 200, 40),
                                                 u"Game " + std::u16string(1, char16_t('A' + i)))});
        }
        Folders.bundle("KivConfig", test::kivConfigOf(games));
        Folders.bundle("textures", test::texturesOf(entries));
    }

    //! One game "OWN1" whose pack "OWN1.KIV" an earlier opening saved.
    void saveOwnPack(const test::Bytes& pack)
    {
        test::SKivGameSpec own;
        own.code = "OWN1";
        own.fileName = "OWN1.KIV";
        own.url = "/KivPackages/OWN1.KIV";
        own.md5 = platform::md5Hex(pack.data(), pack.size());
        Folders.bundle("KivConfig", test::kivConfigOf({own}));
        Folders.bundle("textures", test::texturesOf({}));
        Folders.documents("OWN1.KIV", pack);
    }

    //! Three games, the buy button red.
    void writeGamesWithRedBuyButton()
    {
        writeGames({1, 2, 3});
        Folders.bundle("window",
                       test::windowOf(test::solidPng(320, 480, 20, 20, 30), 1,
                                      {{KIV::EKW_BUY_BUTTON, test::solidPng(4, 4, 200, 0, 0)}}));
    }

    //! Runs frames until the state is reached (at most limit frames).
    //! Taps the review tab and answers the page's edit boxes.
    static std::vector<viz::gui::IGUIElement*> openReview(KIV& kiv)
    {
        kiv.handleTouch({3, 280, 460, 280, 460, 1});
        kiv.PaintKiv();
        std::vector<viz::gui::IGUIElement*> fields;
        if (kiv.m_stacks[4].empty())
            return fields;
        const viz::core::array<viz::gui::IGUIElement*>& children =
            kiv.m_stacks[4].front()->getChildren();
        for (viz::u32 i = 0; i < children.size(); ++i)
            if (children[i]->getType() == viz::gui::EGUIET_EDIT_BOX)
                fields.push_back(children[i]);
        return fields;
    }
    bool runTo(KIV& kiv, int state, int limit = 20)
    {
        for (int i = 0; i < limit && kiv.state() != state; ++i)
            kiv.PaintKiv();
        return kiv.state() == state;
    }

    test::PromoFolders Folders;
    std::unique_ptr<test::PromoGui> Gui;
};

TEST_F(KIVTest, WithoutInstallDateItClosesOnItsFirstFrame)
{
    std::remove((Folders.Root + "/documents/dateI").c_str());
    KIV kiv(0);
    EXPECT_EQ(kiv.state(), KIV::kNoState);
    EXPECT_TRUE(kiv.PaintKiv());
}

TEST_F(KIVTest, StatesRunToBrowsingAndWaitForTheConfiguration)
{
    writeGames({1});
    test::FakeHttp http;
    KIV kiv(0);
    EXPECT_EQ(kiv.state(), -1);
    ASSERT_TRUE(runTo(kiv, 4));
    kiv.PaintKiv();
    EXPECT_EQ(kiv.state(), 4) << "waits for the probe";
    ASSERT_TRUE(http.answer("/empty.txt", ""));
    ASSERT_TRUE(runTo(kiv, 5, 1));
    ASSERT_NE(http.pending("/getAdvertisedGames140.php?lang=en&reg="), nullptr);
    s_time += 15.9;
    kiv.PaintKiv();
    EXPECT_EQ(kiv.state(), 5);
    s_time += 0.2;
    kiv.PaintKiv();
    ASSERT_EQ(kiv.state(), 2);
    kiv.PaintKiv();
    EXPECT_EQ(kiv.state(), 2) << "the first frame of reading only draws";
    EXPECT_EQ(kiv.m_gameCount, 0);
    kiv.PaintKiv();
    EXPECT_EQ(kiv.state(), 6);
    EXPECT_EQ(kiv.m_gameCount, 1);
    EXPECT_EQ(KIV::s_mainGameShortTitle, "");
}

TEST_F(KIVTest, CentredListPutsTheBestInTheMiddle)
{
    KIV kiv(0);
    KivGame games[5];
    KivGame* input[5];
    const int priorities[5] = {3, 1, 2, 1, 5};
    for (int i = 0; i < 5; ++i) {
        games[i].m_available = true;
        games[i].SetPriority(priorities[i], 1);
        input[i] = &games[i];
    }
    KivGame* out[5];
    int count = 0;
    kiv.MakeListOfGamesAccordingToPrio(input, 5, out, &count, 1, true, 0);
    ASSERT_EQ(count, 5);
    const KivGame* expected[5] = {&games[0], &games[3], &games[1], &games[2], &games[4]};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
    EXPECT_EQ(kiv.m_selectedCover[0], 2);
    games[2].m_available = false;
    EXPECT_EQ(games[2].GetPriority(1), 0);
    kiv.MakeListOfGamesAccordingToPrio(input, 1, out, &count, 1, true, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(out[0], &games[0]);
    EXPECT_EQ(kiv.m_selectedCover[1], 0);
}

TEST_F(KIVTest, OneCoverIsDrawnCentredAtItsScale)
{
    writeGames({1});
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    kiv.PaintKiv();
    EXPECT_FLOAT_EQ(kiv.m_coverScales[0], 1.3f);
    EXPECT_FLOAT_EQ(kiv.m_coverPositions[0], 0);
    // The cover (60, 200, 40) fills the middle of the lower half; the corners stay black.
    const test::SPixel centre = readPixel(160, 330);
    EXPECT_GT(centre.G, 120);
    EXPECT_LT(centre.B, 60);
    EXPECT_EQ(readPixel(5, 5), (test::SPixel{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(315, 330), (test::SPixel{0, 0, 0, 255}));
}

TEST_F(KIVTest, FiveCoversFadeAndTapsSelect)
{
    writeGames({1, 2, 3, 4, 5});
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    int count = 0;
    kiv.GetGameList(&count);
    ASSERT_EQ(count, 5);
    EXPECT_EQ(kiv.GetGameIndex(), 0);
    kiv.PaintKiv();
    const float places[5] = {0, 120, 170, 220, 270};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(kiv.m_coverPositions[2 * size_t(i)], places[i]) << i;
    EXPECT_FLOAT_EQ(kiv.m_coverAlphas[4], parabolic(270 - 60, 480, 1, 0));
    // The selected cover is bright, its turned neighbour at 120 points dimmed.
    EXPECT_GT(readPixel(160, 330).G, 120);
    // Faded to 0.77 at 120 points: green 200 becomes 153.
    EXPECT_NEAR(readPixel(230, 380).G, 153, 3);
    // A tap on the right neighbour selects it and the carousel settles.
    const SKivTouch down = {0, 230, 380, 230, 380, 1};
    const SKivTouch up = {3, 230, 380, 230, 380, 1};
    kiv.handleTouch(down);
    kiv.handleTouch(up);
    EXPECT_EQ(kiv.GetGameIndex(), 1);
    EXPECT_EQ(kiv.state(), 7);
    ASSERT_TRUE(runTo(kiv, 6, 30));
    EXPECT_NEAR(kiv.m_coverPositions[2], 0, 10);
}

TEST_F(KIVTest, DragsStopAtTheEnds)
{
    writeGames({1, 2});
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    kiv.handleTouch({0, 200, 300, 200, 300, 1});
    kiv.handleTouch({1, 200, 300, 160, 300, 1}); // 40 to the left: next cover
    EXPECT_EQ(kiv.GetGameIndex(), 1);
    EXPECT_FLOAT_EQ(kiv.m_drag, 15);
    kiv.handleTouch({1, 160, 300, 120, 300, 1}); // past the last cover
    EXPECT_EQ(kiv.GetGameIndex(), 1);
    EXPECT_FLOAT_EQ(kiv.m_drag, 0);
    kiv.handleTouch({1, 120, 300, 160, 300, 1});
    EXPECT_EQ(kiv.GetGameIndex(), 0);
    EXPECT_FLOAT_EQ(kiv.m_drag, 10);
}

TEST_F(KIVTest, CornerTapsToggleTestMode)
{
    KIV kiv(0);
    auto tap = [&](char corner) {
        const float x = corner == '1' ? 20.0f : corner == '2' ? 300.0f : 160.0f;
        const float y = corner == '3' ? 100.0f : 450.0f;
        kiv.handleTouch({0, x, y, x, y, 1});
    };
    for (char c : std::string("21222122"))
        tap(c);
    EXPECT_TRUE(kiv.getCheatState());
    for (char c : std::string("2122212"))
        tap(c);
    tap('3'); // a wrong tap restarts the count
    for (char c : std::string("21222122"))
        tap(c);
    EXPECT_FALSE(kiv.getCheatState());
}

// The carousel's back button closes the promotion from the first frame the
// page shows: before its first screenshots, while they load, and whatever
// time has passed since; closing takes three frames.
TEST_F(KIVTest, BackClosesTheCarouselFromItsFirstFrame)
{
    writeGames({1});
    const SKivTouch back = {3, 40, 30, 40, 30, 1};
    struct SCase
    {
        const char* when;
        int frames;
    };
    // The first browsing frame starts loading the screenshots, the next
    // hands them over.
    for (const SCase& c : {SCase{"first frame", 0}, SCase{"screenshots loading", 1},
                           SCase{"screenshots shown", 2}, SCase{"long after", 60}}) {
        SCOPED_TRACE(c.when);
        KIV kiv(0);
        ASSERT_TRUE(runTo(kiv, 6));
        for (int i = 0; i < c.frames; ++i)
            kiv.PaintKiv();
        ASSERT_EQ(kiv.state(), 6);
        kiv.handleTouch(back);
        EXPECT_EQ(kiv.state(), 9);
        EXPECT_FALSE(kiv.PaintKiv());
        EXPECT_FALSE(kiv.PaintKiv());
        EXPECT_TRUE(kiv.PaintKiv());
    }
}

TEST_F(KIVTest, ScreenshotsFollowTheSelectedCover)
{
    writeGames({1, 2, 3});
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    int count = 0;
    KivGame** bs = kiv.GetGameList(&count);
    ASSERT_EQ(count, 3);
    kiv.PaintKiv();
    EXPECT_TRUE(kiv.m_shotsLoading) << "the worker's pictures wait for the next frame";
    EXPECT_EQ(bs[0]->GetScreenshot(0), nullptr);
    kiv.PaintKiv();
    EXPECT_FALSE(kiv.m_shotsLoading);
    EXPECT_EQ(kiv.shownGame(), bs[0]);
    EXPECT_EQ(kiv.m_shownShotIndex, 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(bs[0]->GetScreenshot(i), nullptr) << i;
        EXPECT_TRUE(bs[0]->GetScreenshot(i)->isValid());
        EXPECT_TRUE(bs[0]->IsLandscape(i)) << "8 x 4 pictures";
    }
    EXPECT_EQ(bs[0]->GetScreenshot(3), nullptr);

    // Moving to the next cover loads its game; the one left keeps its
    // pictures only while it is another carousel's selected cover.
    for (int selected = 1; selected < 3; ++selected) {
        kiv.m_selectedCover[1] = selected;
        kiv.PaintKiv();
        EXPECT_EQ(kiv.shownGame(), nullptr) << "nothing shown while loading";
        kiv.PaintKiv();
        EXPECT_EQ(kiv.shownGame(), bs[selected]);
        EXPECT_NE(bs[selected]->GetScreenshot(0), nullptr);
    }
    EXPECT_NE(bs[0]->GetScreenshot(0), nullptr) << "the what's-new carousel's selected cover";
    EXPECT_EQ(bs[1]->GetScreenshot(0), nullptr) << "selected nowhere: released";
}

// The page's game title, price and rank are those of the cover in the
// middle, all three at once, from the first frame on (never blank) and as
// soon as another cover comes there: never one game's name over another's
// price or cover, and no screenshots of another game meanwhile.
TEST_F(KIVTest, PageTextsBelongToTheGameItShows)
{
    writeGames({1, 2, 3});
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    int count = 0;
    KivGame** bs = kiv.GetGameList(&count);
    ASSERT_EQ(count, 3);
    for (int i = 0; i < count; ++i)
        bs[i]->m_price = "P" + std::to_string(i);
    auto check = [&](const char* when, int at) {
        SCOPED_TRACE(when);
        const SKivPageTexts& texts = kiv.m_page.texts();
        EXPECT_EQ(texts.gameTitle, bs[at]->GetName());
        EXPECT_EQ(texts.price, bs[at]->GetPrice());
        EXPECT_EQ(texts.rank, at + 1);
        KivGame* shown = kiv.m_page.currentGame();
        EXPECT_TRUE(shown == bs[at] || kiv.m_page.isLoading()) << "another game's screenshots";
    };
    kiv.PaintKiv();
    ASSERT_EQ(kiv.m_page.currentGame(), nullptr);
    check("before the first screenshots", 0);
    kiv.PaintKiv();
    ASSERT_EQ(kiv.m_page.currentGame(), bs[0]);
    check("first game", 0);
    for (int selected : {1, 2, 0}) {
        kiv.m_selectedCover[1] = selected;
        kiv.PaintKiv();
        ASSERT_TRUE(kiv.m_shotsLoading);
        check("loading", selected);
        kiv.PaintKiv();
        ASSERT_EQ(kiv.m_page.currentGame(), bs[selected]);
        kiv.PaintKiv();
        check("loaded", selected);
    }
}

TEST_F(KIVTest, CarouselPageShowsButtonsStarAndFadingScreenshots)
{
    writeGames({1, 2, 3});
    Folders.bundle("window",
                   test::windowOf(test::solidPng(320, 480, 20, 20, 30), 1,
                                  {{KIV::EKW_BUY_BUTTON, test::solidPng(4, 4, 200, 0, 0)},
                                   {KIV::EKW_VIDEO_BUTTON, test::solidPng(4, 4, 0, 0, 200)},
                                   {KIV::EKW_STAR, test::solidPng(4, 4, 0, 200, 0)}}));
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    kiv.PaintKiv();
    kiv.PaintKiv();
    ASSERT_NE(kiv.shownGame(), nullptr);
    EXPECT_EQ(readPixel(260, 70), (test::SPixel{200, 0, 0, 255})) << "buy button";
    EXPECT_EQ(readPixel(260, 210), (test::SPixel{0, 0, 200, 255})) << "video button";
    EXPECT_EQ(readPixel(60, 350), (test::SPixel{0, 200, 0, 255})) << "ranking star";
    // The carousel skips the strip under the tab bar, and the clip goes with it.
    EXPECT_EQ(readPixel(300, 470), (test::SPixel{26, 26, 26, 255})) << "tab bar";
    EXPECT_FALSE(platform::gl.glIsEnabled(GL_SCISSOR_TEST));
    // The first screenshot (50, 60, 70) starts clear and is whole a second on.
    const test::SPixel under = readPixel(100, 100);
    EXPECT_NE(under, (test::SPixel{50, 60, 70, 255}));
    s_time += 0.5;
    kiv.PaintKiv();
    const test::SPixel half = readPixel(100, 100);
    EXPECT_NEAR(half.B, (under.B + 70) / 2, 3);
    s_time += 0.5;
    kiv.PaintKiv();
    EXPECT_EQ(readPixel(100, 100), (test::SPixel{50, 60, 70, 255}));

    // The what's-new page has no star.
    kiv.handleTouch({3, 150, 460, 150, 460, 1});
    kiv.PaintKiv();
    EXPECT_NE(readPixel(60, 350), (test::SPixel{0, 200, 0, 255}));
}

TEST_F(KIVTest, ScreenshotTapOpensTheGameInformationOfTheFullEdition)
{
    writeGamesWithRedBuyButton();
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    kiv.PaintKiv();
    kiv.PaintKiv();
    KivGame* shown = kiv.shownGame();
    ASSERT_NE(shown, nullptr);
    shown->m_freeName = "Free";
    kiv.m_catalog.changeTable();
    ASSERT_FALSE(kiv.m_catalog.leftSelected());

    testing::internal::CaptureStdout();
    kiv.handleTouch({0, 100, 150, 100, 150, 1});
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("game information"), std::string::npos)
        << "a developers' line";
    ASSERT_TRUE(kiv.m_gameInfo.shown());
    EXPECT_EQ(kiv.m_gameInfo.game(), shown);
    EXPECT_EQ(kiv.m_gameInfo.name(), shown->GetName()) << "the full edition";
    EXPECT_FALSE(KivGame::showsFreeEdition()) << "its links ask for the full game";
    const int tab = kiv.m_tabBar.viewId();
    EXPECT_EQ(kiv.m_gameInfo.from(), std::string(tab == 1   ? "WN"
                                                 : tab == 0 ? "BS"
                                                            : "FY") +
                                         "&ctg=INFO");
    EXPECT_EQ(kiv.m_gameInfo.screenshotBox().w, shown->GetScreenshot(0)->width());
    // The release of the opening tap lands on the page's buy button and
    // opens nothing.
    kiv.handleTouch({3, 250, 130, 250, 130, 1});
    EXPECT_EQ(kiv.state(), 6);
    kiv.PaintKiv();
    EXPECT_EQ(readPixel(250, 130), (test::SPixel{200, 0, 0, 255})) << "the page's buy button";
    EXPECT_NE(readPixel(260, 70), (test::SPixel{200, 0, 0, 255})) << "no carousel under it";

    kiv.handleTouch({0, 40, 30, 40, 30, 1});
    kiv.handleTouch({3, 40, 30, 40, 30, 1});
    EXPECT_FALSE(kiv.m_gameInfo.shown());
    kiv.PaintKiv();
    EXPECT_EQ(kiv.state(), 6) << "back to the carousel, not out of the promotion";
    EXPECT_EQ(readPixel(260, 70), (test::SPixel{200, 0, 0, 255})) << "the carousel's buy button";
}

TEST_F(KIVTest, CatalogueRowShowsHalfStarsAndOpeningANewGameLowersTheBadge)
{
    writeGames({1, 2});
    Folders.bundle("window",
                   test::windowOf(test::solidPng(320, 480, 20, 20, 30), 1,
                                  {{KIV::EKW_RATING_FULL, test::solidPng(4, 4, 250, 200, 0)},
                                   {KIV::EKW_RATING_HALF, test::solidPng(4, 4, 120, 100, 0)},
                                   {KIV::EKW_RATING_EMPTY, test::solidPng(4, 4, 60, 60, 60)},
                                   {KIV::EKW_NEW_ICON, test::solidPng(4, 4, 0, 250, 250)}}));
    Folders.documents("G000_en_save", {'x'});
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    int count = 0;
    KivGame** catalogue = nullptr;
    kiv.handleTouch({3, 200, 460, 200, 460, 1});
    kiv.PaintKiv();
    catalogue = kiv.GetGameList(&count);
    ASSERT_EQ(count, 2);
    ASSERT_STREQ(catalogue[0]->m_code, "G000");
    catalogue[0]->m_noRating = false;
    catalogue[0]->m_rating = 7;
    EXPECT_EQ(kiv.m_badgeCount, 1);
    kiv.PaintKiv();
    // Row 0 from y 80: stars at y 126, x 73 + 18 k; the "new" badge at 42, 80.
    const test::SPixel full{250, 200, 0, 255}, half{120, 100, 0, 255}, empty{60, 60, 60, 255};
    const test::SPixel expected[5] = {full, full, full, half, empty};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(readPixel(80 + 18 * k, 133), expected[k]) << k;
    EXPECT_EQ(readPixel(75, 84), (test::SPixel{0, 250, 250, 255}));
    EXPECT_EQ(readPixel(30, 110), (test::SPixel{9, 9, 9, 255})) << "the row's icon";
    EXPECT_EQ(readPixel(80, 70 + 133), (test::SPixel{20, 20, 30, 255})) << "row 1 has no rating";

    kiv.handleTouch({0, 150, 100, 150, 100, 1});
    kiv.handleTouch({3, 150, 100, 150, 100, 1});
    EXPECT_FALSE(catalogue[0]->m_isNew);
    EXPECT_EQ(kiv.m_badgeCount, 0);
    // The row opened the game's information page over the catalogue: its
    // icon (9, 9, 9) and its full edition.
    ASSERT_TRUE(kiv.m_gameInfo.shown());
    EXPECT_EQ(kiv.m_gameInfo.game(), catalogue[0]);
    EXPECT_EQ(kiv.m_gameInfo.from(), "");
    EXPECT_EQ(kiv.m_gameInfo.name(), "Game A");
    kiv.PaintKiv();
    kiv.PaintKiv();
    EXPECT_NE(catalogue[0]->GetScreenshot(0), nullptr);
    EXPECT_EQ(readPixel(40, 100), (test::SPixel{9, 9, 9, 255}));
    // Its back button goes back to the catalogue, not out of the promotion.
    kiv.handleTouch({0, 40, 30, 40, 30, 1});
    kiv.handleTouch({3, 40, 30, 40, 30, 1});
    EXPECT_FALSE(kiv.m_gameInfo.shown());
    kiv.PaintKiv();
    EXPECT_EQ(kiv.state(), 6);
    EXPECT_EQ(readPixel(75, 84), (test::SPixel{20, 20, 30, 255})) << "the badge went";
}

TEST_F(KIVTest, GameInformationKeepsItsScreenshotWhenTheCarouselsLoadEnds)
{
    writeGames({1, 2, 3});
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    kiv.PaintKiv();
    kiv.PaintKiv();
    // The catalogue's tab starts loading its first game's screenshots; a row
    // opened before that load ends shows another game.
    kiv.handleTouch({3, 200, 460, 200, 460, 1});
    kiv.PaintKiv();
    ASSERT_TRUE(kiv.m_shotsLoading);
    int count = 0;
    KivGame** catalogue = kiv.GetGameList(&count);
    ASSERT_EQ(count, 3);
    for (int row = 1; row < 3; ++row) {
        const float y = 100 + 70 * row;
        kiv.handleTouch({0, 150, y, 150, y, 1});
        kiv.handleTouch({3, 150, y, 150, y, 1});
        if (kiv.m_gameInfo.shown() && kiv.m_gameInfo.game() == catalogue[row])
            break;
    }
    ASSERT_TRUE(kiv.m_gameInfo.shown());
    KivGame* shown = kiv.m_gameInfo.game();
    ASSERT_NE(shown, catalogue[0]);
    // The catalogue's load ends, then the page's own.
    kiv.PaintKiv();
    kiv.PaintKiv();
    ASSERT_NE(shown->GetScreenshot(0), nullptr);
    kiv.PaintKiv();
    EXPECT_NE(shown->GetScreenshot(0), nullptr) << "released under the open page";
}

TEST_F(KIVTest, ReviewFormRisesForEditingItsText)
{
    writeGames({1});
    Folders.bundle("window",
                   test::windowOf(test::solidPng(320, 480, 20, 20, 30), 1,
                                  {{KIV::EKW_BACKGROUND, test::solidPng(320, 480, 30, 60, 30)},
                                   {KIV::EKW_SELECTED_CHECK, test::solidPng(4, 4, 0, 0, 250)}}));
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    kiv.handleTouch({3, 280, 460, 280, 460, 1});
    kiv.PaintKiv();
    ASSERT_EQ(kiv.m_tabBar.viewId(), 3);
    const test::SPixel white{255, 255, 255, 255}, page{30, 60, 30, 255};
    EXPECT_EQ(readPixel(39, 238), (test::SPixel{0, 0, 250, 255})) << "the check box";
    EXPECT_EQ(readPixel(100, 380), white) << "the review text";
    EXPECT_EQ(readPixel(100, 260), page);
    kiv.handleTouch({3, 100, 300, 100, 300, 1});
    kiv.PaintKiv();
    EXPECT_EQ(readPixel(100, 200), white) << "raised under the nickname";
    EXPECT_EQ(readPixel(100, 260), white);
    EXPECT_EQ(readPixel(100, 380), page);
    EXPECT_EQ(readPixel(39, 238), white) << "the check box hides under the text";
}

//! A file of the sample content built next to the game.
test::Bytes contentFile(const std::string& name)
{
    return test::readBytes(std::string(PROMO_CONTENT_DIR) + "/" + name);
}

//! Files of the sample content bundled in the promotion's folders.
void bundleContent(test::PromoFolders& folders, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const test::Bytes bytes = contentFile(name);
        ASSERT_FALSE(bytes.empty()) << name;
        folders.bundle(name, bytes);
    }
}

//! The framebuffer's RGBA rows from the top, at page positions.
std::vector<test::SPixel> readRows(int top, int rows)
{
    std::vector<test::SPixel> pixels(size_t(test::GLTest::Width * rows));
    platform::gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    platform::gl.glReadPixels(0, test::GLTest::Height - top - rows, test::GLTest::Width, rows,
                              GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL counts rows from the bottom.
    std::vector<test::SPixel> flipped(pixels.size());
    for (int y = 0; y < rows; ++y)
        std::copy_n(pixels.begin() + (rows - 1 - y) * test::GLTest::Width, test::GLTest::Width,
                    flipped.begin() + y * test::GLTest::Width);
    return flipped;
}

TEST_F(KIVTest, ReviewCaptionsStandWholeLeftOfTheirFields)
{
    writeGames({1});
    Folders.bundle("window",
                   test::windowOf(test::solidPng(320, 480, 20, 20, 30), 1,
                                  {{KIV::EKW_BACKGROUND, test::solidPng(320, 480, 30, 60, 30)}}));
    // The real strings and the real body font measure the captions.
    ASSERT_NO_FATAL_FAILURE(bundleContent(Folders, {"strings.bar", "font14"}));
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    const std::vector<viz::gui::IGUIElement*> fields = openReview(kiv);
    ASSERT_EQ(kiv.m_tabBar.viewId(), 3);
    ASSERT_EQ(fields.size(), 3u);

    // The captions alone, then with the fields showing their placeholders.
    const int top = 178, rows = 44;
    for (int i = 0; i < 2; ++i)
        fields[size_t(i)]->setVisible(false);
    kiv.PaintKiv();
    const std::vector<test::SPixel> captions = readRows(top, rows);
    for (int i = 0; i < 2; ++i)
        fields[size_t(i)]->setVisible(true);
    kiv.PaintKiv();
    const std::vector<test::SPixel> both = readRows(top, rows);

    // Each caption's right edge, in rows only its own ink reaches: the
    // captions' orange, beside the fields' boxes.
    const auto orange = [](const test::SPixel& p) { return p.R > p.G + 60 && p.R > p.B + 60; };
    const struct
    {
        const char* Name;
        int Field;
        int From, To; // rows of the page
    } labels[] = {{"nickname", 0, 178, 193}, {"e-mail", 1, 203, 222}};
    for (const auto& label : labels) {
        SCOPED_TRACE(label.Name);
        int right = -1;
        for (int y = label.From; y < label.To; ++y)
            for (int x = 0; x < test::GLTest::Width; ++x)
                if (orange(captions[size_t((y - top) * test::GLTest::Width + x)]))
                    right = std::max(right, x);
        ASSERT_GT(right, 60) << "the caption is drawn";
        const int left = fields[size_t(label.Field)]->getAbsoluteRect().UpperLeftCorner.X;
        EXPECT_GT(left, right) << "the field begins right of its caption";
    }
    // Not one pixel of either caption's ink changes under the fields.
    int covered = 0, ink = 0, placeholders = 0;
    for (size_t i = 0; i < captions.size(); ++i) {
        ink += orange(captions[i]);
        covered += orange(captions[i]) && both[i] != captions[i];
        placeholders += both[i] != captions[i];
    }
    EXPECT_GT(ink, 100);
    EXPECT_GT(placeholders, 50) << "the fields show their placeholders";
    EXPECT_EQ(covered, 0);
}

TEST_F(KIVTest, ReviewInputsAndAlertsDrawTheirTextsAsGlyphsOverThePromotionsOwnDrawing)
{
    writeGames({1});
    // The real window pictures, strings and fonts: the page draws its
    // textures and texts in GL before the inputs draw through the driver.
    ASSERT_NO_FATAL_FAILURE(
        bundleContent(Folders, {"window", "strings.bar", "font12", "font14", "font15", "font16",
                                "font18", "font20", "font22"}));
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    const std::vector<viz::gui::IGUIElement*> fields = openReview(kiv);
    ASSERT_EQ(kiv.m_tabBar.viewId(), 3);
    ASSERT_EQ(fields.size(), 3u);

    // The page alone, then with its inputs over it.
    for (viz::gui::IGUIElement* field : fields)
        field->setVisible(false);
    kiv.PaintKiv();
    const std::vector<test::SPixel> page = readRows(0, test::GLTest::Height);
    for (viz::gui::IGUIElement* field : fields)
        field->setVisible(true);
    kiv.PaintKiv();
    const std::vector<test::SPixel> shown = readRows(0, test::GLTest::Height);

    const auto brown = [](const test::SPixel& p) {
        return std::abs(p.R - 145) <= 4 && std::abs(p.G - 98) <= 4 && std::abs(p.B - 71) <= 4;
    };
    const char* names[3] = {"nickname", "e-mail", "review text"};
    for (size_t f = 0; f < fields.size(); ++f) {
        SCOPED_TRACE(names[f]);
        const viz::core::rect<viz::s32> box = fields[f]->getAbsoluteRect();
        int inked = 0, changed = 0, whitened = 0, area = 0;
        for (int y = box.UpperLeftCorner.Y; y < box.LowerRightCorner.Y; ++y)
            for (int x = box.UpperLeftCorner.X; x < box.LowerRightCorner.X; ++x) {
                const size_t at = size_t(y * test::GLTest::Width + x);
                ++area;
                inked += brown(shown[at]);
                changed += shown[at] != page[at];
                whitened += shown[at] != page[at] && shown[at] == test::SPixel{255, 255, 255, 255};
            }
        EXPECT_GT(inked, 20) << "the placeholder's glyphs in the inputs' brown";
        // Glyphs cover a part of the box; the page shows between them.
        EXPECT_LT(changed, area / 3);
        EXPECT_EQ(whitened, 0) << "no untextured glyph quads";
    }

    // An alert over the page (the hidden test mode's, tapped in the lower
    // corners) writes its message in glyphs on its pane.
    for (char c : std::string("21222122"))
        kiv.handleTouch(c == '1' ? SKivTouch{0, 10, 400, 10, 400, 1}
                                 : SKivTouch{0, 300, 420, 300, 420, 1});
    ASSERT_TRUE(kiv.m_gui->alertShown());
    kiv.PaintKiv();
    viz::gui::IGUIElement* alert = kiv.m_gui->root()->getChildren().getLast();
    while (alert && alert->getType() != viz::gui::EGUIET_MESSAGE_BOX)
        alert = alert->getChildren().empty() ? nullptr : alert->getChildren()[0];
    ASSERT_NE(alert, nullptr);
    viz::core::rect<viz::s32> pane = alert->getAbsoluteRect();
    pane.clipAgainst(viz::core::rect<viz::s32>(0, 0, test::GLTest::Width, test::GLTest::Height));
    const std::vector<test::SPixel> over = readRows(0, test::GLTest::Height);
    const viz::video::SColor text =
        kiv.m_gui->environment()->getSkin()->getColor(viz::gui::EGDC_BUTTON_TEXT);
    const test::SPixel ink{uint8_t(text.getRed()), uint8_t(text.getGreen()),
                           uint8_t(text.getBlue()), 255};
    int inked = 0;
    for (int y = pane.UpperLeftCorner.Y + 4; y < pane.LowerRightCorner.Y - 4; ++y)
        for (int x = pane.UpperLeftCorner.X + 4; x < pane.LowerRightCorner.X - 4; ++x)
            inked += over[size_t(y * test::GLTest::Width + x)] == ink;
    EXPECT_GT(inked, 30) << "the message's glyphs in the skin's text colour";
}

TEST_F(KIVTest, ScreenshotWorkersOutliveAClosedPromotion)
{
    writeGames({1, 2});
    KIV::setShotRunner(nullptr);
    for (int round = 0; round < 50; ++round) {
        KIV kiv(0);
        ASSERT_TRUE(runTo(kiv, 6));
        kiv.PaintKiv();
        ASSERT_TRUE(kiv.m_shotsLoading);
        if (round == 0) {
            // One round waits for the worker: its pictures arrive.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!kiv.shownGame() && std::chrono::steady_clock::now() < limit) {
                std::this_thread::yield();
                kiv.PaintKiv();
            }
            ASSERT_NE(kiv.shownGame(), nullptr);
            EXPECT_NE(kiv.shownGame()->GetScreenshot(2), nullptr);
        }
    }
}

// A worker still decoding when the promotion closes has ended once the
// section's end (the program's quit) returns: nothing of it runs into the
// teardown.
namespace
{

std::atomic<int> s_workerStage{0};

void decodeUntilStopped(SKivShotJob& job)
{
    s_workerStage = 1;
    while (!job.abort.load(std::memory_order_acquire))
        std::this_thread::yield();
    // The picture under way is decoded before the stop is seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    s_workerStage = 2;
}

} // namespace

TEST_F(KIVTest, TheProgramsEndWaitsForTheScreenshotWorkers)
{
    writeGames({1, 2});
    SSectionEntries entries;
    plugPromotionSection(entries);
    ASSERT_NE(entries.KivEnd, nullptr);
    ASSERT_TRUE(KIV::endShotWorkers(20)) << "workers of earlier cases";
    s_workerStage = 0;
    KIV::setShotRunner(
        [](std::shared_ptr<SKivShotJob> job) { KIV::runShotWorker(job, decodeUntilStopped); });
    {
        KIV kiv(0);
        ASSERT_TRUE(runTo(kiv, 6));
        kiv.PaintKiv();
        ASSERT_TRUE(kiv.m_shotsLoading);
        while (s_workerStage == 0)
            std::this_thread::yield();
        EXPECT_EQ(KIV::shotWorkersRunning(), 1);
    }
    entries.KivEnd();
    EXPECT_EQ(s_workerStage, 2) << "the worker ended before the end returned";
    EXPECT_EQ(KIV::shotWorkersRunning(), 0);
}

namespace
{

// Made before any function's static, so destroyed after them all: in a
// child whose end is under test, it lets that child's worker go on only
// once static destruction has freed what the worker uses, and waits for
// its thread to end.
struct SAfterStatics
{
    int Release[2] = {-1, -1};
    int Ended[2] = {-1, -1};
    ~SAfterStatics()
    {
        char byte = 'g';
        if (Release[1] >= 0 && ::write(Release[1], &byte, 1) == 1)
            (void)!::read(Ended[0], &byte, 1);
    }
} s_afterStatics;

struct SWorkerThreadEnd
{
    ~SWorkerThreadEnd()
    {
        const char byte = 'e';
        (void)!::write(s_afterStatics.Ended[1], &byte, 1);
    }
};

void workUntilTheStaticsAreGone(SKivShotJob&)
{
    // Destroyed as the thread ends, once the worker has left the registry.
    thread_local SWorkerThreadEnd threadEnd;
    (void)threadEnd;
    char byte;
    (void)!::read(s_afterStatics.Release[0], &byte, 1);
    gameLog("promotion: a worker goes on\n");
}

} // namespace

// A worker the quit's wait did not see end may run on while the process
// ends: nothing it uses is destroyed under it, and the status stands.
TEST(KivShotWorkers, AWorkerRunningAtTheProcesssEndMeetsNothingDestroyed)
{
#ifdef __SANITIZE_THREAD__
    // The child starts a worker, which ThreadSanitizer refuses after a fork
    // of a threaded process; the address sanitizer's build runs this case.
    GTEST_SKIP() << "no threads in a forked child under ThreadSanitizer";
#endif
    ASSERT_TRUE(KIV::endShotWorkers(20)) << "workers of earlier cases";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (pipe(s_afterStatics.Release) != 0 || pipe(s_afterStatics.Ended) != 0)
            _exit(100);
        KIV::runShotWorker(std::make_shared<SKivShotJob>(), workUntilTheStaticsAreGone);
        KIV::endProcess(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 5);
}

TEST_F(KIVTest, GameGLStateComesBackWithTheProjectionCurrent)
{
    using platform::gl;
    gl.glEnable(GL_BLEND);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDisable(GL_TEXTURE_2D);
    gl.glDisable(GL_DITHER);
    gl.glEnableClientState(GL_NORMAL_ARRAY);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glTranslatef(1, 2, 3);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gl.glScissor(1, 2, 30, 40);
    gl.glColor4f(0.5f, 0.25f, 1, 1);
    writeGames({1, 2});
    {
        KIV kiv(0);
        kiv.Push_OpenGL_Game_Vars();
        kiv.Init_KIV_OpenGL_Vars();
        EXPECT_FALSE(gl.glIsEnabled(GL_BLEND));
        EXPECT_TRUE(gl.glIsEnabled(GL_DITHER));
        EXPECT_TRUE(gl.glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(gl.glIsEnabled(GL_NORMAL_ARRAY));
        EXPECT_TRUE(platform::isUprightView()) << "the window stands upright meanwhile";
        // Browsing the carousel and the catalogue blends, clips and tints.
        runTo(kiv, 6);
        kiv.PaintKiv();
        kiv.PaintKiv();
        kiv.handleTouch({3, 200, 460, 200, 460, 1});
        kiv.PaintKiv();
        kiv.Pop_OpenGL_Game_Vars();
    }
    GLint blend[2] = {}, envMode = 0, scissor[4] = {};
    gl.glGetIntegerv(GL_BLEND_SRC, &blend[0]);
    gl.glGetIntegerv(GL_BLEND_DST, &blend[1]);
    gl.glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    gl.glGetIntegerv(GL_SCISSOR_BOX, scissor);
    EXPECT_EQ(blend[0], GL_SRC_ALPHA);
    EXPECT_EQ(blend[1], GL_ONE);
    EXPECT_EQ(envMode, GL_REPLACE);
    EXPECT_EQ(scissor[3], 40);
    GLfloat colour[4] = {};
    gl.glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.25f);
    EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_FALSE(platform::isUprightView());
    EXPECT_TRUE(gl.glIsEnabled(GL_BLEND));
    EXPECT_TRUE(gl.glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(gl.glIsEnabled(GL_DITHER));
    EXPECT_FALSE(gl.glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(gl.glIsEnabled(GL_NORMAL_ARRAY));
    GLint mode = 0;
    gl.glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    GLfloat model[16];
    gl.glGetFloatv(GL_MODELVIEW_MATRIX, model);
    EXPECT_FLOAT_EQ(model[14], 3);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glEnable(GL_DITHER);
    gl.glDisableClientState(GL_NORMAL_ARRAY);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glBlendFunc(GL_ONE, GL_ZERO);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.glColor4f(1, 1, 1, 1);
}

TEST_F(KIVTest, TextureSidesArePowersOfTwoCappedAtTheMaximum)
{
    const int before = KivTexture::totalUsedMemory;
    {
        const test::Bytes png = test::solidPng(100, 30, 1, 2, 3);
        KivTexture rgba(png.data(), png.size(), false, 0);
        KivTexture rgb(png.data(), png.size(), false, 2);
        KivTexture packed(png.data(), png.size(), false, 3);
        EXPECT_EQ(rgba.memorySize(), 128 * 128 * 4);
        EXPECT_EQ(rgb.memorySize(), 128 * 128 * 3);
        EXPECT_EQ(packed.memorySize(), 128 * 128 * 2);
        KivTexture::s_maxSide = 64;
        KivTexture capped(png.data(), png.size(), false, 0);
        KivTexture::s_maxSide = 0;
        EXPECT_EQ(capped.memorySize(), 64 * 64 * 4);
        const uint8_t junk[] = {1, 2, 3};
        KivTexture broken(junk, sizeof junk, false, 0);
        EXPECT_FALSE(broken.isValid());
    }
    EXPECT_EQ(KivTexture::totalUsedMemory, before);
    EXPECT_EQ(platform::gl.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KIVTest, OpaquePicturesReplaceWhatLiesUnderThemAndTranslucentOnesBlend)
{
    struct SCase
    {
        test::Bytes png;
        int format;
        float opacity;
        bool opaque;
        test::SPixel expected;
    };
    const std::vector<SCase> cases = {
        {test::solidPng(4, 4, 50, 60, 70), 0, 1, true, {50, 60, 70, 255}},
        {test::solidPng(4, 4, 50, 60, 70), 0, 0.5f, true, {125, 30, 35, 255}},
        {test::rgbaPng(4, 4, 0, 0, 200, 128), 0, 1, false, {100, 0, 100, 255}},
        {test::rgbaPng(4, 4, 0, 0, 200, 128), 2, 1, true, {0, 0, 100, 255}},
    };
    using platform::gl;
    for (size_t i = 0; i < cases.size(); ++i) {
        const SCase& c = cases[i];
        KivTexture texture(c.png.data(), c.png.size(), false, c.format);
        EXPECT_EQ(texture.isOpaque(), c.opaque) << i;
        gl.glClearColor(200 / 255.0f, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glMatrixMode(GL_PROJECTION);
        gl.glLoadIdentity();
        gl.glOrthof(0, 320, 480, 0, -1, 1);
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glLoadIdentity();
        // Blending left on by an earlier draw does not carry over.
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(GL_ONE, GL_ONE);
        texture.draw(10, 10, 40, 40, c.opacity);
        const test::SPixel got = readPixel(30, 30);
        EXPECT_NEAR(got.R, c.expected.R, 2) << i;
        EXPECT_NEAR(got.G, c.expected.G, 2) << i;
        EXPECT_NEAR(got.B, c.expected.B, 2) << i;
        EXPECT_FALSE(gl.glIsEnabled(GL_BLEND)) << i;
    }
    gl.glDisable(GL_TEXTURE_2D);
    gl.glClearColor(0, 0, 0, 1);
    EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KIVTest, TabBarSwitchesCarouselsAndShowsTheBadge)
{
    writeGames({1, 2, 3});
    Folders.bundle("window", test::windowOf(test::solidPng(320, 480, 20, 20, 30), 1));
    // A pack fetched and not looked at yet counts on the catalogue's badge.
    Folders.documents("G001_en_save", {'x'});
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    kiv.PaintKiv();
    EXPECT_EQ(kiv.m_badgeCount, 1);
    EXPECT_TRUE(kiv.m_tabBar.enabled());
    // The bar's background, the selected first tab lighter, the badge red
    // with a white "1" on the catalogue tab (x 192 to 255).
    EXPECT_EQ(readPixel(300, 470), (test::SPixel{26, 26, 26, 255}));
    EXPECT_EQ(readPixel(2, 470), (test::SPixel{76, 76, 97, 255}));
    const test::SPixel badge = readPixel(238, 445);
    EXPECT_GT(badge.R, 200);
    EXPECT_LT(badge.G, 40);
    EXPECT_EQ(readPixel(244, 440), (test::SPixel{255, 255, 255, 255}));
    // The frame picture fills the page above the bar.
    EXPECT_EQ(readPixel(160, 40), (test::SPixel{20, 20, 30, 255}));

    // The what's-new tab (third) shows its centred list.
    kiv.handleTouch({3, 150, 460, 150, 460, 1});
    kiv.PaintKiv();
    EXPECT_EQ(kiv.m_tabBar.viewId(), 1);
    int count = 0;
    kiv.GetGameList(&count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(kiv.GetGameIndex(), 1);
    // The catalogue tab has no carousel: the page shows the frame picture.
    kiv.handleTouch({3, 200, 460, 200, 460, 1});
    kiv.PaintKiv();
    EXPECT_EQ(kiv.m_tabBar.viewId(), 2);
    EXPECT_EQ(readPixel(160, 380), (test::SPixel{20, 20, 30, 255}));
}

//! Press and release at one point, as the view delivers a tap.
void tap(KIV& kiv, float x, float y)
{
    kiv.handleTouch({0, x, y, x, y, 1});
    kiv.handleTouch({3, x, y, x, y, 1});
}

TEST_F(KIVTest, TheWindowsMouseChoosesATabAfterTheLandscapeScreenDrewTheGui)
{
    writeGames({1, 2, 3});
    // The online section's text entry drew the environment over the
    // landscape screen, which sized its root 480 x 320.
    viz::gui::IGUIElement* top = Gui->environment()->getRootGUIElement();
    const viz::core::rect<viz::s32> landscape(0, 0, 480, 320);
    top->setDesiredRect(landscape);
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    {
        KIV kiv(0);
        kiv.Push_OpenGL_Game_Vars();
        kiv.Init_KIV_OpenGL_Vars();
        ASSERT_TRUE(runTo(kiv, 6));
        // Clicks on the fourth tab, then the third, of the upright window.
        platform::CSdlInput input(320, 480);
        for (const int x : {224, 160}) {
            for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                SDL_Event e{};
                e.type = type;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = x;
                e.button.y = 460;
                ASSERT_EQ(1, SDL_PushEvent(&e)) << SDL_GetError();
            }
            input.pumpSdlEvents();
            std::vector<platform::SInputEvent> events;
            input.poll(0, 0, events);
            // As the view hands a finger's beginning and end to the promotion.
            for (const platform::SInputEvent& event : events)
                if (event.Kind == platform::EInputKind::Touch)
                    kiv.handleTouch({event.Phase == platform::ETouchPhase::Began ? 0 : 3, event.X,
                                     event.Y, event.X, event.Y, 1});
            kiv.PaintKiv();
            EXPECT_EQ(kiv.m_tabBar.viewId(), x == 224 ? 2 : 1) << "tab at x " << x;
        }
        kiv.Pop_OpenGL_Game_Vars();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(top->getRelativeRect(), landscape) << "the landscape screen gets its root back";
}

TEST_F(KIVTest, ReviewTypedThroughTheWindowsKeysGoesOutEncodedAndUnreplaced)
{
    // The configuration's download fails at once; the review's goes out.
    test::FakeHttp http;
    http.Connects = false;
    writeGames({1});
    SSectionEntries saved = g_sectionEntries;
    plugPromotionSection(g_sectionEntries);
    KIV kiv(0);
    g_kiv = &kiv;
    ASSERT_TRUE(runTo(kiv, 6));
    tap(kiv, 280, 460);
    kiv.PaintKiv();
    ASSERT_EQ(kiv.m_tabBar.viewId(), 3);
    tap(kiv, 100, 80); // the game button: the picker
    tap(kiv, 100, 78 + 44 * 2 + 10);
    // Each input takes the focus where it is tapped, then the keys typed.
    const char* const typed[3] = {"A&B=DEVICE", "cook@example.com", "Great on my DEVICE"};
    const float rows[3] = {185, 210, 300};
    for (int i = 0; i < 3; ++i) {
        tap(kiv, 60, rows[i]);
        EXPECT_EQ(kiv.m_reviewPage->editing(),
                  KivReviewPage::E_INPUT(KivReviewPage::EI_NICKNAME + i));
        VantorTextTyped(typed[i]);
    }
    VantorKeyPressed(viz::KEY_BACK, false, false);
    VantorTextTyped("E\t");
    EXPECT_EQ(kiv.m_reviewPage->text(KivReviewPage::EI_NICKNAME), "A&B=DEVICE");
    EXPECT_EQ(kiv.m_reviewPage->text(KivReviewPage::EI_TEXT), "Great on my DEVICE");
    http.Connects = true;
    tap(kiv, 200, 120); // send
    g_kiv = nullptr;
    g_sectionEntries = saved;
    const test::FakeHttp::SRequest* request = http.pending("/redir/review.php");
    ASSERT_NE(request, nullptr);
    EXPECT_NE(request->body.find("&nickname=A%26B%3DDEVICE&email=cook%40example.com&"),
              std::string::npos)
        << request->body;
    EXPECT_NE(request->body.find("&text=Great%20on%20my%20DEVICE&rating=0"), std::string::npos)
        << request->body;
}

// The review form under two fingers as the view once gave them, the latest
// finger's touch standing for both: one held on the review text while
// another taps back, then lifted there. Back closes the form; the held
// finger's lift, over a page no longer in front, starts no editing, and
// keys typed after go to no input of the closed form.
TEST_F(KIVTest, TheReviewFormClosedByBesideAHeldFingerTakesNoMoreInput)
{
    test::FakeHttp http;
    http.Connects = false;
    writeGames({1});
    SSectionEntries saved = g_sectionEntries;
    plugPromotionSection(g_sectionEntries);
    KIV kiv(0);
    g_kiv = &kiv;
    ASSERT_TRUE(runTo(kiv, 6));
    tap(kiv, 280, 460);
    kiv.PaintKiv();
    ASSERT_EQ(kiv.m_tabBar.viewId(), 3);
    ASSERT_NE(kiv.m_reviewPage, nullptr);
    kiv.handleTouch({0, 60, 300, 60, 300, 1});
    kiv.PaintKiv();
    kiv.handleTouch({0, 30, 30, 30, 30, 1});
    kiv.PaintKiv();
    kiv.handleTouch({3, 30, 30, 30, 30, 1});
    kiv.PaintKiv();
    kiv.handleTouch({1, 60, 300, 61, 300, 1});
    kiv.handleTouch({3, 61, 300, 61, 300, 1});
    for (int i = 0; i < 5; ++i)
        kiv.PaintKiv();
    EXPECT_NE(kiv.m_tabBar.viewId(), 3) << "back closed the form";
    EXPECT_EQ(kiv.m_reviewPage->editing(), KivReviewPage::EI_NONE);
    VantorTextTyped("late");
    kiv.PaintKiv();
    EXPECT_EQ(kiv.m_reviewPage->text(KivReviewPage::EI_TEXT).find("late"), std::string::npos);
    g_kiv = nullptr;
    g_sectionEntries = saved;
}

TEST_F(KIVTest, ATabChangePopsThePushedPage)
{
    writeGamesWithRedBuyButton();
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    kiv.PaintKiv();
    kiv.PaintKiv();
    tap(kiv, 100, 150); // a screenshot: the game information page
    ASSERT_TRUE(kiv.m_gameInfo.shown());
    ASSERT_EQ(kiv.m_stacks[0].size(), 2u);
    tap(kiv, 200, 460); // the catalogue
    kiv.PaintKiv();
    EXPECT_FALSE(kiv.m_gameInfo.shown());
    EXPECT_EQ(kiv.m_stacks[0].size(), 1u);
    tap(kiv, 30, 460); // back to the best sellers: their carousel page
    kiv.PaintKiv();
    kiv.PaintKiv();
    EXPECT_EQ(readPixel(260, 70), (test::SPixel{200, 0, 0, 255})) << "the carousel's buy button";
}

TEST_F(KIVTest, AnAlertIsAMessageBoxOverThePages)
{
    writeGames({1, 2});
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    kiv.PaintKiv();
    const test::SPixel page = readPixel(160, 240);
    // The hidden test mode's code, tapped in the lower corners.
    for (char c : std::string("21222122"))
        kiv.handleTouch(c == '1' ? SKivTouch{0, 10, 400, 10, 400, 1}
                                 : SKivTouch{0, 300, 420, 300, 420, 1});
    ASSERT_TRUE(kiv.m_testMode);
    ASSERT_TRUE(kiv.m_gui->alertShown());
    kiv.PaintKiv();
    EXPECT_NE(readPixel(160, 240), page) << "the box over the page";
    // The alert is modal: the tab bar waits.
    tap(kiv, 200, 460);
    EXPECT_EQ(kiv.m_tabBar.selected(), 0);
    // The box, its message and its button stand whole on the portrait page.
    const viz::core::rect<viz::s32> screen(0, 0, test::GLTest::Width, test::GLTest::Height);
    viz::gui::IGUIElement* box = kiv.m_gui->root()->getChildren().getLast();
    std::vector<viz::gui::IGUIElement*> todo = {box};
    viz::gui::IGUIElement* ok = nullptr;
    while (!todo.empty()) {
        viz::gui::IGUIElement* e = todo.back();
        todo.pop_back();
        const viz::core::rect<viz::s32> r = e->getAbsoluteRect();
        EXPECT_TRUE(
            screen.isPointInside(r.UpperLeftCorner) &&
            screen.isPointInside(r.LowerRightCorner - viz::core::position2d<viz::s32>(1, 1)))
            << "element of type " << e->getType() << " at " << r.UpperLeftCorner.X << ", "
            << r.UpperLeftCorner.Y << " to " << r.LowerRightCorner.X << ", "
            << r.LowerRightCorner.Y;
        if (!ok && e->getType() == viz::gui::EGUIET_BUTTON)
            ok = e;
        for (viz::u32 i = 0; i < e->getChildren().size(); ++i)
            todo.push_back(e->getChildren()[i]);
    }
    // Its OK button closes it.
    ASSERT_NE(ok, nullptr);
    const viz::core::position2d<viz::s32> at = ok->getAbsoluteRect().getCenter();
    tap(kiv, float(at.X), float(at.Y));
    EXPECT_FALSE(kiv.m_gui->alertShown());
    tap(kiv, 200, 460);
    EXPECT_EQ(kiv.m_tabBar.selected(), 3);
}

// An alert dragged by its title past either corner of the page stays whole
// on it, and its close box answers where it is drawn.
TEST_F(KIVTest, AnAlertDraggedPastTheCornersStaysWholeOnThePage)
{
    writeGames({1, 2});
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    for (char c : std::string("21222122"))
        kiv.handleTouch(c == '1' ? SKivTouch{0, 10, 400, 10, 400, 1}
                                 : SKivTouch{0, 300, 420, 300, 420, 1});
    ASSERT_TRUE(kiv.m_gui->alertShown());
    viz::gui::IGUIElement* box = kiv.m_gui->root()->getChildren().getLast();
    if (box->getType() == viz::gui::EGUIET_MODAL_SCREEN)
        box = box->getChildren().getLast();
    ASSERT_EQ(box->getType(), viz::gui::EGUIET_MESSAGE_BOX);
    const viz::core::rect<viz::s32> page(0, 0, test::GLTest::Width, test::GLTest::Height);
    const auto whole = [&] {
        const viz::core::rect<viz::s32> r = box->getAbsoluteRect();
        return page.isPointInside(r.UpperLeftCorner) &&
               page.isPointInside(r.LowerRightCorner - viz::core::position2d<viz::s32>(1, 1));
    };
    for (const SKivTouch corner : {SKivTouch{1, 0, 0, 318, 478, 1}, SKivTouch{1, 0, 0, 1, 1, 1}}) {
        // The title grabbed near its left end, and dragged in steps.
        const viz::core::rect<viz::s32> r = box->getAbsoluteRect();
        float x = float(r.UpperLeftCorner.X + 8), y = float(r.UpperLeftCorner.Y + 6);
        kiv.handleTouch({0, x, y, x, y, 1});
        for (int step = 1; step <= 8; ++step) {
            const float nx = x + (corner.x - x) / float(9 - step);
            const float ny = y + (corner.y - y) / float(9 - step);
            kiv.handleTouch({1, x, y, nx, ny, 1});
            x = nx;
            y = ny;
        }
        kiv.handleTouch({3, x, y, x, y, 1});
        EXPECT_TRUE(whole()) << "dragged to " << corner.x << ", " << corner.y << ": "
                             << box->getAbsoluteRect().UpperLeftCorner.X << ", "
                             << box->getAbsoluteRect().UpperLeftCorner.Y;
        // The drag took it all the way: it stands in that corner.
        const viz::core::rect<viz::s32> rested = box->getAbsoluteRect();
        EXPECT_TRUE(corner.x > 160 ? rested.LowerRightCorner == page.LowerRightCorner
                                   : rested.UpperLeftCorner == page.UpperLeftCorner)
            << "dragged to " << corner.x << ", " << corner.y;
    }
    // The close box, the topmost of its buttons, closes it.
    viz::gui::IGUIElement* close = nullptr;
    for (viz::u32 i = 0; i < box->getChildren().size(); ++i) {
        viz::gui::IGUIElement* child = box->getChildren()[i];
        if (child->getType() == viz::gui::EGUIET_BUTTON &&
            (!close || child->getAbsoluteRect().UpperLeftCorner.Y <
                           close->getAbsoluteRect().UpperLeftCorner.Y))
            close = child;
    }
    ASSERT_NE(close, nullptr);
    const viz::core::position2d<viz::s32> at = close->getAbsoluteRect().getCenter();
    tap(kiv, float(at.X), float(at.Y));
    EXPECT_FALSE(kiv.m_gui->alertShown());
}

TEST_F(KIVTest, ReviewEntryErrorsAreAlertsOverThePage)
{
    writeGames({1});
    Folders.bundle("strings.bar", contentFile("strings.bar"));
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    tap(kiv, 280, 460);
    kiv.PaintKiv();
    ASSERT_EQ(kiv.m_tabBar.viewId(), 3);
    tap(kiv, 240, 128); // send, the placeholders left in
    ASSERT_TRUE(kiv.m_gui->alertShown());
    std::vector<viz::gui::IGUIElement*> todo = {kiv.m_gui->root()->getChildren().getLast()};
    std::wstring message;
    while (!todo.empty()) {
        viz::gui::IGUIElement* e = todo.back();
        todo.pop_back();
        if (e->getType() == viz::gui::EGUIET_STATIC_TEXT)
            message = e->getText();
        for (viz::u32 i = 0; i < e->getChildren().size(); ++i)
            todo.push_back(e->getChildren()[i]);
    }
    EXPECT_EQ(message, kivWide(KivcStr::GetNSString(31).c_str())) << "the e-mail's message";
}

} // namespace

TEST_F(KIVTest, CarouselAndCatalogueDrawTheBackButtonTopLeft)
{
    writeGames({1, 2});
    const test::SPixel back{0, 200, 200, 255};
    Folders.bundle("window",
                   test::windowOf(test::solidPng(320, 480, 20, 20, 30), 1,
                                  {{KIV::EKW_BACK_BUTTON, test::solidPng(4, 4, 0, 200, 200)}}));
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    kiv.PaintKiv();
    kiv.PaintKiv();
    EXPECT_EQ(readPixel(40, 35), back) << "the best sellers' carousel";
    kiv.handleTouch({3, 200, 460, 200, 460, 1});
    kiv.PaintKiv();
    ASSERT_EQ(kiv.m_tabBar.viewId(), 2);
    EXPECT_EQ(readPixel(40, 35), back) << "the catalogue";
}

TEST_F(KIVTest, SampleTabBarDrawsPicturesAndTitlesAlsoAfterTheReviewInputs)
{
    writeGames({1});
    ASSERT_NO_FATAL_FAILURE(
        bundleContent(Folders, {"window", "strings.bar", "font12", "font14", "font15", "font16",
                                "font18", "font20", "font22"}));
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    kiv.PaintKiv();
    const int top = 480 - 49;
    std::string titles[KivTabBar::kTabs];
    for (int i = 0; i < KivTabBar::kTabs; ++i)
        titles[i] = KivTabBar::title(i);
    const KivTabBar::STitles layout =
        KivTabBar::layoutTitles(kiv.m_font.sized(KivTabBar::kTitlePoints), titles);
    const int icon = layout.icon, iconLeft = (64 - icon) / 2;
    // Each tab: a pictogram on the bar (not a square filling its place), and
    // a title under it.
    const auto look = [&](const char* page) {
        SCOPED_TRACE(page);
        const std::vector<test::SPixel> bar = readRows(top, 49);
        for (int tab = 0; tab < 5; ++tab) {
            SCOPED_TRACE(tab);
            const test::SPixel ground = bar[size_t(1 * test::GLTest::Width + tab * 64 + 1)];
            int plain = 0, picture = 0, title = 0;
            for (int y = layout.iconTop; y < layout.iconTop + icon; ++y)
                for (int x = tab * 64 + iconLeft; x < tab * 64 + iconLeft + icon; ++x)
                    (bar[size_t(y * test::GLTest::Width + x)] == ground ? plain : picture)++;
            EXPECT_GT(plain, icon * icon / 8) << "the bar shows around the pictogram";
            EXPECT_GT(picture, icon * icon / 8) << "the pictogram";
            for (int y = int(layout.titleTop); y < 48; ++y)
                for (int x = tab * 64 + 2; x < tab * 64 + 62; ++x) {
                    const test::SPixel& p = bar[size_t(y * test::GLTest::Width + x)];
                    title += p.R > ground.R + 60 && p.G > ground.G + 60;
                }
            EXPECT_GT(title, 15) << "the title";
        }
        return bar;
    };
    const std::vector<test::SPixel> carousel = look("carousel");
    // The review form's inputs draw through the engine's driver before the
    // bar: the bar looks the same, but for the selected tab.
    ASSERT_EQ(openReview(kiv).size(), 3u);
    kiv.PaintKiv();
    const std::vector<test::SPixel> review = look("review");
    for (int y = 0; y < 49; ++y)
        for (int x = 64; x < 256; ++x)
            ASSERT_EQ(review[size_t(y * test::GLTest::Width + x)],
                      carousel[size_t(y * test::GLTest::Width + x)])
                << x << ", " << y;
}

TEST_F(KIVTest, SampleRankingBadgeLeavesTheCoverAroundItsStar)
{
    writeGames({1, 2, 3});
    ASSERT_NO_FATAL_FAILURE(bundleContent(Folders, {"window"}));
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    kiv.PaintKiv();
    kiv.PaintKiv();
    ASSERT_EQ(kiv.m_tabBar.viewId(), 0);
    // The covers come to rest.
    for (int frame = 0; frame < 80; ++frame)
        kiv.PaintKiv();
    const std::vector<test::SPixel> with = readRows(303, 111);
    KivTexture* star = kiv.m_windowImages[KIV::EKW_STAR];
    kiv.m_windowImages[KIV::EKW_STAR] = nullptr;
    kiv.PaintKiv();
    const std::vector<test::SPixel> without = readRows(303, 111);
    kiv.m_windowImages[KIV::EKW_STAR] = star;
    // The badge's box (11, 303, 116 x 111): its corners show what lies under
    // it, its middle is the star.
    const auto at = [](const std::vector<test::SPixel>& rows, int x, int y) {
        return rows[size_t((y - 303) * test::GLTest::Width + x)];
    };
    for (const auto& corner : {std::pair{14, 306}, {123, 306}, {14, 410}, {123, 410}})
        EXPECT_EQ(at(with, corner.first, corner.second), at(without, corner.first, corner.second))
            << corner.first << ", " << corner.second;
    EXPECT_NE(at(with, 69, 330), at(without, 69, 330));
}

TEST_F(KIVTest, ReviewPickerHidesTheFormsInputs)
{
    writeGames({1});
    ASSERT_NO_FATAL_FAILURE(bundleContent(Folders, {"strings.bar", "font14"}));
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    const std::vector<viz::gui::IGUIElement*> fields = openReview(kiv);
    ASSERT_EQ(fields.size(), 3u);
    kiv.PaintKiv();
    // The game button opens the picker over the form: the placeholders of
    // the inputs do not show through its rows.
    kiv.handleTouch({0, 100, 80, 100, 80, 1});
    kiv.handleTouch({3, 100, 80, 100, 80, 1});
    kiv.PaintKiv();
    const std::vector<test::SPixel> page = readRows(0, test::GLTest::Height);
    for (viz::gui::IGUIElement* field : fields) {
        EXPECT_FALSE(field->isVisible());
        const viz::core::rect<viz::s32> box = field->getAbsoluteRect();
        int brown = 0;
        for (int y = box.UpperLeftCorner.Y; y < box.LowerRightCorner.Y; ++y)
            for (int x = box.UpperLeftCorner.X; x < box.LowerRightCorner.X; ++x) {
                const test::SPixel& p = page[size_t(y * test::GLTest::Width + x)];
                brown += p.R < 200 && p.R > p.B + 30;
            }
        EXPECT_EQ(brown, 0);
    }
    // Choosing a game closes the picker: the inputs come back.
    kiv.handleTouch({0, 100, 100, 100, 100, 1});
    kiv.handleTouch({3, 100, 100, 100, 100, 1});
    for (viz::gui::IGUIElement* field : fields)
        EXPECT_TRUE(field->isVisible());
}

TEST_F(KIVTest, ReviewCaptionStandsWholeAboveItsText)
{
    writeGames({1});
    Folders.bundle("window",
                   test::windowOf(test::solidPng(320, 480, 20, 20, 30), 1,
                                  {{KIV::EKW_BACKGROUND, test::solidPng(320, 480, 30, 60, 30)}}));
    ASSERT_NO_FATAL_FAILURE(bundleContent(Folders, {"strings.bar", "font14"}));
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    ASSERT_EQ(openReview(kiv).size(), 3u);
    kiv.PaintKiv();
    // The use-mail caption above it is brown: the caption's orange ink alone
    // counts.
    const auto orange = [](const test::SPixel& p) { return p.R > p.G + 60 && p.R > p.B + 60; };
    const std::vector<test::SPixel> form = readRows(240, 39);
    // The caption "Your review:" drawn alone on a cleared page.
    platform::gl.glClearColor(30 / 255.0f, 60 / 255.0f, 30 / 255.0f, 1);
    platform::gl.glClear(GL_COLOR_BUFFER_BIT);
    beginPoints();
    static const uint8_t Caption[3] = {234, 94, 14};
    kiv.font().drawIn(KivcStr::GetNSString(8), 30, 240, 260, 25, Caption, false);
    const std::vector<test::SPixel> alone = readRows(240, 39);
    int inForm = 0, inAlone = 0, lowest = -1;
    for (size_t i = 0; i < form.size(); ++i) {
        if (i % test::GLTest::Width >= 30 && i % test::GLTest::Width < 290) {
            inForm += orange(form[i]);
            inAlone += orange(alone[i]);
            if (orange(form[i]))
                lowest = 240 + int(i / test::GLTest::Width);
        }
    }
    EXPECT_GT(inAlone, 100);
    EXPECT_EQ(inForm, inAlone) << "no part of the caption is under the text";
    // Its descenders stand clear of the text's box (from y 279).
    EXPECT_LT(lowest, 279 - 2);
}

// A host that never answers holds the page no longer than the requests'
// time-outs on the promotion's clock: the probe's 10 s, the configuration's 16.
TEST_F(KIVTest, AHostThatNeverAnswersHoldsThePageOnlyForItsTimeOuts)
{
    writeGames({1});
    test::FakeHttp http;
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 4));
    s_time += 9.9;
    kiv.PaintKiv();
    EXPECT_EQ(kiv.state(), 4);
    s_time += 0.2;
    kiv.PaintKiv();
    ASSERT_EQ(kiv.state(), 5) << "the probe timed out";
    s_time += 16.1;
    ASSERT_TRUE(runTo(kiv, 6, 4));
    EXPECT_EQ(kiv.m_gameCount, 1);
}

// A link the redirect host resolves opens beside the game and the page goes
// on taking touches; an answer that is no web address is the link's failure.
TEST_F(KIVTest, AResolvedLinkOpensAndThePageGoesOn)
{
    writeGames({1});
    test::FakeHttp http;
    static std::vector<std::string> opened;
    opened.clear();
    platform::setURLSpawner([](const char* url) {
        opened.push_back(url);
        return true;
    });
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 4));
    http.fail("/empty.txt");
    ASSERT_TRUE(runTo(kiv, 5));
    http.fail("/getAdvertisedGames140.php");
    ASSERT_TRUE(runTo(kiv, 6));
    for (const std::string answer : {"https://shop.example/bake", "<html>gone</html>"}) {
        SCOPED_TRACE(answer);
        kiv.openUrl("http://redir.cookgame.invalid/redir/?x", false, 11);
        ASSERT_EQ(kiv.state(), 8);
        ASSERT_TRUE(http.answer("/redir/?x", answer));
        kiv.PaintKiv();
        EXPECT_EQ(kiv.state(), 6);
        EXPECT_TRUE(kiv.m_linkAllowed);
        EXPECT_TRUE(kiv.m_windowInteraction);
        EXPECT_EQ(kiv.m_gui->alertShown(), answer[0] == '<');
    }
    EXPECT_EQ(opened, std::vector<std::string>{"https://shop.example/bake"});
    platform::setURLSpawner(nullptr);
}

// While the host is awaited the page says so: a white indicator spins in
// the middle, over the frame picture.
TEST_F(KIVTest, AnIndicatorSpinsWhileTheHostIsAwaited)
{
    writeGames({1});
    test::FakeHttp http;
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 4));
    const auto bright = [] {
        std::vector<bool> lit;
        for (int y = 260; y < 300; y += 2)
            for (int x = 140; x < 180; x += 2) {
                const test::SPixel p = readPixel(x, y);
                lit.push_back(p.R > 150 && p.G > 150 && p.B > 150);
            }
        return lit;
    };
    kiv.PaintKiv();
    const std::vector<bool> first = bright();
    EXPECT_NE(std::count(first.begin(), first.end(), true), 0);
    s_time += 0.2;
    kiv.PaintKiv();
    EXPECT_NE(bright(), first) << "it turns";
}

// A pack saved by an earlier opening is checked, its pictures decoded, on a
// worker: the page waits meanwhile, and its back button closes the
// promotion; once the worker has ended, its game shows.
TEST_F(KIVTest, ASavedPackIsCheckedOnAWorkerWhileThePageWaits)
{
    const test::Bytes pack = test::packEntryOf(test::solidPng(160, 254, 200, 100, 40), u"Own Game");
    saveOwnPack(pack);
    KIV::setShotRunner(holdJob);
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "back" : "checked");
        s_heldJobs.clear();
        KIV kiv(0);
        ASSERT_TRUE(runTo(kiv, 2));
        for (int i = 0; i < 5; ++i)
            kiv.PaintKiv();
        EXPECT_EQ(kiv.state(), 2) << "the page waits for the worker";
        ASSERT_EQ(s_heldJobs.size(), 1u);
        EXPECT_STREQ(s_heldJobs[0]->fileName, "OWN1.KIV");
        if (back) {
            kiv.handleTouch({3, 40, 30, 40, 30, 1});
            EXPECT_EQ(kiv.state(), 9);
            EXPECT_FALSE(kiv.PaintKiv());
            EXPECT_FALSE(kiv.PaintKiv());
            EXPECT_TRUE(kiv.PaintKiv());
            continue;
        }
        runHeldJobs();
        kiv.PaintKiv();
        ASSERT_EQ(kiv.state(), 6);
        ASSERT_EQ(kiv.m_gameCount, 1);
        EXPECT_TRUE(kiv.m_games[0]->m_available);
        EXPECT_TRUE(kiv.m_games[0]->m_upToDate);
        EXPECT_EQ(kiv.m_games[0]->GetName(), "Own Game");
    }
}

// A saved pack's cover and icon, however large, are decoded by the worker
// that checks the pack: the frame after it only makes their textures and
// reads nothing of the pack file again (spoilt here meanwhile).
TEST_F(KIVTest, ASavedPacksLargeCoverIsDecodedOnItsWorker)
{
    const test::Bytes pack =
        test::packEntryOf(test::solidPng(4000, 4000, 200, 100, 40), u"Large Game");
    saveOwnPack(pack);
    KIV::setShotRunner(holdJob);
    // The upload stays small; the cover keeps its size.
    KivTexture::s_maxSide = 64;
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 2));
    for (int i = 0; i < 3; ++i)
        kiv.PaintKiv();
    ASSERT_EQ(s_heldJobs.size(), 1u);
    const std::shared_ptr<SKivShotJob> check = s_heldJobs[0];
    runHeldJobs();
    EXPECT_EQ(check->entry.cover.width, 4000);
    Folders.documents("OWN1.KIV", {0, 1, 2});
    kiv.PaintKiv();
    ASSERT_EQ(kiv.state(), 6);
    KivGame* game = kiv.m_games[0];
    EXPECT_TRUE(game->m_available);
    EXPECT_EQ(game->GetName(), "Large Game");
    ASSERT_NE(game->GetSplash(), nullptr);
    EXPECT_EQ(game->GetSplash()->width(), 4000);
    ASSERT_NE(game->GetIcon(), nullptr);
    EXPECT_EQ(game->GetIcon()->width(), 4);
    EXPECT_EQ(check.use_count(), 1) << "the check's pictures are let go once made textures";
}

// A tab change puts the new carousel's selected cover in the middle at once,
// under that game's name, and its screenshots follow; also while the last
// page's screenshots are still being decoded.
TEST_F(KIVTest, ATabChangeShowsTheNewCarouselsCoverUnderItsTextsAtOnce)
{
    // The best sellers G000, G001, G002 (G000 selected); the centred
    // what's-new list G002, G001, G000 with G001 in the middle.
    std::vector<test::SKivGameSpec> games;
    std::vector<std::pair<std::string, test::Bytes>> entries;
    const int bs[3] = {1, 2, 3}, wn[3] = {3, 1, 2};
    for (int i = 0; i < 3; ++i) {
        test::SKivGameSpec game;
        game.code = "G00" + std::to_string(i);
        game.priorities[1] = wn[i];
        game.priorities[2] = bs[i];
        game.priorities[3] = 0;
        games.push_back(game);
        entries.push_back(
            {game.code + "_en.KIV",
             test::packEntryOf(test::solidPng(160, 254, uint8_t(60 + 40 * i), 200, 40),
                               u"Game " + std::u16string(1, char16_t('A' + i)))});
    }
    Folders.bundle("KivConfig", test::kivConfigOf(games));
    Folders.bundle("textures", test::texturesOf(entries));
    KIV::setShotRunner(holdJob);
    for (const bool loading : {true, false}) {
        SCOPED_TRACE(loading ? "while loading" : "loaded");
        s_heldJobs.clear();
        KIV kiv(0);
        ASSERT_TRUE(runTo(kiv, 6));
        kiv.PaintKiv();
        ASSERT_EQ(s_heldJobs.size(), 1u) << "the best sellers' screenshots";
        if (!loading) {
            runHeldJobs();
            kiv.PaintKiv();
            ASSERT_NE(kiv.shownGame(), nullptr);
        }
        tap(kiv, 150, 460);
        kiv.PaintKiv();
        ASSERT_EQ(kiv.m_tabBar.viewId(), 1);
        int count = 0;
        KivGame** list = kiv.GetGameList(&count);
        ASSERT_EQ(count, 3);
        const int selected = kiv.GetGameIndex();
        KivGame* middle = list[selected];
        EXPECT_STREQ(middle->m_code, "G001");
        EXPECT_EQ(kiv.m_page.texts().gameTitle, "Game B");
        EXPECT_FLOAT_EQ(kiv.m_coverPositions[2 * size_t(selected)], 0);
        // G001's cover (100, 200, 40) in the middle.
        EXPECT_NEAR(readPixel(160, 330).R, 100, 8);
        EXPECT_TRUE(kiv.m_page.currentGame() == middle || kiv.m_page.isLoading());
        // Its screenshots once the workers have ended.
        for (int i = 0; i < 4 && kiv.shownGame() != middle; ++i) {
            runHeldJobs();
            kiv.PaintKiv();
        }
        EXPECT_EQ(kiv.shownGame(), middle);
        EXPECT_EQ(kiv.m_page.currentGame(), middle);
    }
}

// A catalogue row's game information page does not wait for its
// screenshots: they are decoded on a worker, after the load under way, and
// the page lays out the first one when it comes.
// A screenshot job stopped because its page closed has read no bad picture:
// it says nothing of the game's screenshots.
TEST_F(KIVTest, AStoppedScreenshotJobCallsNoPictureUnreadable)
{
    writeGames({1, 2});
    KIV::setShotRunner(holdJob);
    {
        KIV kiv(0);
        ASSERT_TRUE(runTo(kiv, 6));
        kiv.PaintKiv();
    }
    ASSERT_EQ(s_heldJobs.size(), 1u);
    const std::shared_ptr<SKivShotJob> job = s_heldJobs[0];
    ASSERT_TRUE(job->abort.load());
    std::string log;
    setGameLogSink([](const char* text, void* to) { *static_cast<std::string*>(to) += text; },
                   &log);
    runHeldJobs();
    setGameLogSink(nullptr, nullptr);
    EXPECT_FALSE(job->ok);
    EXPECT_EQ(log.find("unreadable"), std::string::npos) << log;
}

TEST_F(KIVTest, GameInformationScreenshotsAreDecodedOnAWorker)
{
    writeGames({1, 2, 3});
    KIV::setShotRunner(holdJob);
    KIV kiv(0);
    ASSERT_TRUE(runTo(kiv, 6));
    tap(kiv, 200, 460);
    kiv.PaintKiv();
    int count = 0;
    KivGame** catalogue = kiv.GetGameList(&count);
    ASSERT_EQ(count, 3);
    runHeldJobs();
    kiv.PaintKiv();
    tap(kiv, 150, 170);
    ASSERT_TRUE(kiv.m_gameInfo.shown());
    KivGame* game = kiv.m_gameInfo.game();
    ASSERT_EQ(game, catalogue[1]);
    kiv.PaintKiv();
    EXPECT_EQ(game->GetScreenshot(0), nullptr) << "decoded on the main thread";
    ASSERT_EQ(s_heldJobs.size(), 1u);
    EXPECT_STREQ(s_heldJobs[0]->code, game->m_code);
    EXPECT_EQ(kiv.m_gameInfo.screenshotBox().w, 0);
    runHeldJobs();
    kiv.PaintKiv();
    ASSERT_NE(game->GetScreenshot(0), nullptr);
    EXPECT_EQ(kiv.m_gameInfo.screenshotBox().w, game->GetScreenshot(0)->width());
}
