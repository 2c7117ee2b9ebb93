/*
 * Checks the promotion's page for one game: the texts and layout it derives from the game's data,
 * its answers to touches, and the pixels it paints. The fixture builds strings, a font and a game
 * with known measures, so that positions can be worked out by hand. A test gives the page its game
 * with setGame, which computes the layout, then calls push to show it, and only then sends touches
 * or paints. Changing a field of the game afterwards takes another setGame to reach the page.
 */
#include "promo/KivGameInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "game/core/ShellServices.h"
#include "platform/gl/GLDispatch.h"
#include "promo/KIV.h"
#include "promo/KivGame.h"
#include "promo/KivPoints.h"
#include "promo/KivTexture.h"
#include "promo/KivcStr.h"
#include "tests/support/GLTest.h"
#include "tests/support/PromoFiles.h"

namespace
{

//! A texture of the given sides: its top rows in one colour, the lowest
//! `lower` rows in another.
KivTexture* textureOf(int width, int height, test::SPixel top, int lower = 0,
                      test::SPixel bottom = {})
{
    SKivPicture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        // Rows count from the top, so the last `lower` rows take the second colour; with 0 no row
        // does.
        const test::SPixel& p = y >= height - lower ? bottom : top;
        for (int x = 0; x < width; ++x)
            picture.rgba.insert(picture.rgba.end(), {p.R, p.G, p.B, p.A});
    }
    // The caller owns the texture.
    return new KivTexture(picture, false, 0);
}

//! The page over a string table whose string n reads "sn" and a font whose
//! letters are 10 points wide (12 high), with a game of both editions.
class KivGameInfoTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        std::vector<std::u16string> strings;
        for (int i = 0; i < KivcStr::kStringCount; ++i) {
            const std::string text = "s" + std::to_string(i);
            strings.emplace_back(text.begin(), text.end());
        }
        // The string table must be in the bundle and the buffers allocated before LoadTexts reads
        // it.
        Folders.bundle("strings.bar", test::stringsBarOf(strings));
        KivcStr::AllocStringBuffers();
        ASSERT_TRUE(KivcStr::LoadTexts(0));
        // The space comes first because a font's codes must ascend. The full stop lies below '0'
        // and has no glyph here, so it adds no width to a price.
        std::vector<test::SGlyphSpec> glyphs = {{' ', 0, 0, 0, 0, 5}};
        for (char c = '0'; c <= 'z'; ++c)
            glyphs.push_back({uint32_t(c), 0, 0, 4, 4, 10});
        const test::Bytes font = test::fontOf(glyphs);
        ASSERT_TRUE(Font.load(font.data(), font.size()));

        Game.SetCode("BAKE");
        Game.m_name = "Bakery";
        Game.m_description = "Bake bread";
        Game.m_price = "0.99";
        Game.m_rating = 7;
        Game.m_reviewCount = 1;
        Game.m_freeName = "Bakery Lite free edition";
        Game.m_freeDescription = "";
        Game.m_freeRating = 2;
        Game.m_freeReviewCount = 12;
        Game.m_icon = textureOf(8, 8, {0, 0, 200, 255});
        Game.m_demoIcon = textureOf(8, 8, {0, 200, 0, 255});
        Game.m_screenshots[0] = textureOf(400, 300, {0, 0, 200, 255});
    }
    void TearDown() override { KivcStr::Free(); }

    KivGameInfo::E_ACTION tap(float x, float y)
    {
        // Kind 0 is the press, 1 a drag and 3 the release. The action comes with the release, so
        // what the press returns is dropped.
        Page.handleTouch({0, x, y, x, y, 1});
        return Page.handleTouch({3, x, y, x, y, 1});
    }
    void paint(KivTexture* const* images)
    {
        platform::gl.glClearColor(0, 0, 0, 1);
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
        beginPoints();
        Page.paint(images, Font);
    }

    test::PromoFolders Folders;
    KivFont Font;
    KivGame Game;
    // Declared last and so destroyed first, before the game whose address setGame is given.
    KivGameInfo Page;
};

TEST_F(KivGameInfoTest, EachEditionFillsThePageAndTheLayoutFollowsItsTexts)
{
    struct SCase
    {
        const char* what;
        bool full;
        std::string price, freePrice;
        bool noRating;
        // What the page shows.
        std::string name;
        float nameY;
        int rating;
        std::string reviews, buy, description;
        bool fullIcon;
        float descriptionHeight;
    };
    const SCase cases[] = {
        // "Bakery" is 60 wide: one line, lower.
        {"full edition", true, "0.99", "", false, "Bakery", 55, 7, "1 s48", "0.99", "Bake bread",
         true, 12 * 12.0f / 14 + 40},
        // The free name is wider than 195: two lines, higher; an empty
        // description keeps its 40 points.
        {"free edition", false, "0.99", "", false, "Bakery Lite free edition", 46, 2, "12 s47",
         "s14", "", false, 40},
        {"no price, no rating", true, "", "1.99", true, "Bakery", 55, 7, "1 s48", "s14",
         "Bake bread", true, 12 * 12.0f / 14 + 40},
        {"free price", false, "", "1.99", false, "Bakery Lite free edition", 46, 2, "12 s47",
         "1.99", "", false, 40},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Game.m_price = c.price;
        Game.m_freePrice = c.freePrice;
        Game.m_noRating = c.noRating;
        Page.setGame(&Game, 2, false, c.full, Font);
        EXPECT_EQ(Page.name(), c.name);
        EXPECT_FLOAT_EQ(Page.nameBox().y, c.nameY);
        EXPECT_EQ(Page.nameLines(), c.nameY == 55 ? 1 : 2);
        EXPECT_EQ(Page.ratingShown(), !c.noRating);
        EXPECT_EQ(Page.rating(), c.rating);
        EXPECT_EQ(Page.reviewText(), c.reviews);
        EXPECT_EQ(Page.buyText(), c.buy);
        EXPECT_EQ(Page.description(), c.description);
        EXPECT_EQ(Page.icon(), c.fullIcon ? Game.GetIcon() : Game.GetDemoIcon());
        EXPECT_EQ(Page.reflectionHeight(), 25);
        EXPECT_FLOAT_EQ(Page.descriptionBox().y, 2);
        EXPECT_FLOAT_EQ(Page.descriptionBox().h, c.descriptionHeight);
        // The screenshot, wider than the page, is centred 25 points under the
        // description and overflows both sides.
        const KivGameInfo::SBox& shot = Page.screenshotBox();
        // (320 - 400) / 2 = -40. For the full edition the top is 2 + 50.29 + 25 = 77.29 and the
        // content ends at 77.29 + 300 + 10 = 387.29.
        EXPECT_FLOAT_EQ(shot.x, -40);
        EXPECT_FLOAT_EQ(shot.y, 2 + c.descriptionHeight + 25);
        EXPECT_FLOAT_EQ(shot.w, 400);
        EXPECT_FLOAT_EQ(Page.contentHeight(), shot.y + 300 + 10);
    }
}

TEST_F(KivGameInfoTest, ButtonsOpenLinksWithTheSpinnerOutsideTestModeAndBackPops)
{
    Page.setFrom("WN&ctg=INFO-and-more");
    EXPECT_EQ(Page.from(), "WN&ctg=INFO") << "at most 11 characters";
    Page.setGame(&Game, 1, true, true, Font);
    Page.push();
    ASSERT_TRUE(Page.shown());
    EXPECT_EQ(Page.gotHereFrom(), 1);

    // The release of the tap that opened the page does nothing here.
    EXPECT_EQ(Page.handleTouch({3, 250, 130, 250, 130, 1}), KivGameInfo::EA_NONE);
    // A press and a release on the same button give its action, but opening the link is left to
    // the caller, as the separate calls below show.
    EXPECT_EQ(tap(250, 130), KivGameInfo::EA_BUY);
    EXPECT_EQ(tap(100, 130), KivGameInfo::EA_VIDEO);
    Page.openBuyLink(true);
    EXPECT_FALSE(Page.activity()) << "test mode shows no spinner";
    Page.openVideoLink(false);
    EXPECT_TRUE(Page.activity());
    Page.stopLoadingAnimation();
    EXPECT_FALSE(Page.activity());
    Page.openBuyLink(false);
    EXPECT_EQ(tap(40, 30), KivGameInfo::EA_BACK);
    EXPECT_FALSE(Page.shown());
    EXPECT_FALSE(Page.activity()) << "the spinner stops as the page goes";
    // Back has hidden the page, and a hidden page answers no touch.
    EXPECT_EQ(tap(160, 300), KivGameInfo::EA_NONE);
}

TEST_F(KivGameInfoTest, DragsScrollTheDescriptionWithinItsContent)
{
    Page.setGame(&Game, 2, false, true, Font);
    Page.push();
    // The scroll view is 280 high, from 160 to 440, so the furthest scroll is 387.29 - 280 =
    // 107.29. Dragging up by 50 scrolls by 50; the further 350 would make 400 and stops at that
    // end.
    const float end = Page.contentHeight() - 280;
    ASSERT_GT(end, 0);
    Page.handleTouch({0, 100, 400, 100, 400, 1});
    Page.handleTouch({1, 100, 400, 100, 350, 1});
    EXPECT_FLOAT_EQ(Page.scroll(), 50);
    Page.handleTouch({1, 100, 350, 100, 0, 1});
    EXPECT_FLOAT_EQ(Page.scroll(), end);
    EXPECT_EQ(Page.handleTouch({3, 250, 130, 250, 130, 1}), KivGameInfo::EA_NONE)
        << "a drag ending on a button is no tap";
    Page.handleTouch({1, 100, 0, 100, 900, 1});
    EXPECT_FLOAT_EQ(Page.scroll(), 0);
    // Scrolls away from the top again, as otherwise the reset by setGame could not be seen.
    Page.handleTouch({1, 100, 100, 100, 0, 1});
    Page.setGame(&Game, 2, false, true, Font);
    EXPECT_FLOAT_EQ(Page.scroll(), 0) << "a new game starts at the top";
}

TEST_F(KivGameInfoTest, PaintsIconReflectionStarsAndTheClippedScreenshot)
{
    delete Game.m_icon;
    // Blue above, its lowest 10 rows red: the reflection starts red.
    Game.m_icon = textureOf(63, 63, {0, 0, 250, 255}, 10, {250, 0, 0, 255});
    // The page only borrows these images; entries left null are images it has to paint without.
    KivTexture* images[KIV::EKW_COUNT] = {};
    std::unique_ptr<KivTexture> owned[4] = {
        std::unique_ptr<KivTexture>(textureOf(4, 4, {250, 200, 0, 255})),
        std::unique_ptr<KivTexture>(textureOf(4, 4, {120, 100, 0, 255})),
        std::unique_ptr<KivTexture>(textureOf(4, 4, {60, 60, 60, 255})),
        std::unique_ptr<KivTexture>(textureOf(4, 4, {0, 150, 150, 255})),
    };
    images[KIV::EKW_RATING_FULL] = owned[0].get();
    images[KIV::EKW_RATING_HALF] = owned[1].get();
    images[KIV::EKW_RATING_EMPTY] = owned[2].get();
    images[KIV::EKW_BUY_BUTTON] = owned[3].get();
    Page.setGame(&Game, 2, false, true, Font);
    Page.push();
    paint(images);

    const test::SPixel black{0, 0, 0, 255}, blue{0, 0, 200, 255};
    EXPECT_EQ(readPixel(40, 100), (test::SPixel{0, 0, 250, 255})) << "the icon";
    // The reflection starts at y 133, and its row k has the strength 0.4 * (1 - k / 24). Row 134
    // is k = 1, about 96 of the icon's red 250. Row 152 is k = 19, past the 10 red rows and so
    // blue, at about 21.
    const test::SPixel mirrored = readPixel(40, 134), faded = readPixel(40, 152);
    EXPECT_NEAR(mirrored.R, 250 * 0.4 * (1 - 1.0 / 24), 3) << "the lowest rows, upside down";
    EXPECT_EQ(mirrored.B, 0);
    EXPECT_GT(faded.B, 0);
    EXPECT_LT(faded.B, mirrored.R) << "fading downward";
    EXPECT_EQ(readPixel(40, 160), black) << "25 rows only";
    // Rating 7: full, full, full, half, empty from x 92 by 18, y 90.
    const test::SPixel stars[5] = {{250, 200, 0, 255},
                                   {250, 200, 0, 255},
                                   {250, 200, 0, 255},
                                   {120, 100, 0, 255},
                                   {60, 60, 60, 255}};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(readPixel(99 + 18 * k, 96), stars[k]) << k;
    EXPECT_EQ(readPixel(200, 110), (test::SPixel{0, 150, 150, 255})) << "the buy button";
    // The screenshot: 400 wide from x -40, from y 160 + 2 + 50.29 + 25, cut
    // at the scroll view's bottom (440).
    EXPECT_EQ(readPixel(0, 240), blue);
    EXPECT_EQ(readPixel(319, 240), blue);
    EXPECT_EQ(readPixel(5, 230), black);
    EXPECT_EQ(readPixel(5, 439), blue);
    EXPECT_EQ(readPixel(5, 445), black);
    EXPECT_EQ(readPixel(150, 230), black) << "no spinner";

    // Scrolled to its end, the screenshot is cut at the view's top (160).
    Page.handleTouch({0, 100, 400, 100, 400, 1});
    // The drag of 400 is held at 107.29, which moves the screenshot's top to 130, above the view.
    // Its rows from 130 to 159 must therefore be cut off.
    Page.handleTouch({1, 100, 400, 100, 0, 1});
    Page.openBuyLink(false);
    paint(images);
    EXPECT_EQ(readPixel(5, 165), blue);
    EXPECT_EQ(readPixel(5, 159), black);
    EXPECT_EQ(readPixel(150, 230), (test::SPixel{255, 255, 255, 255})) << "the spinner";

    // Without a rating neither stars nor the review count show.
    Game.m_noRating = true;
    // The layout is taken when the game is set, so the changed flag needs a new setGame before
    // painting.
    Page.setGame(&Game, 2, false, true, Font);
    paint(images);
    EXPECT_EQ(readPixel(99, 96), black);
}

TEST_F(KivGameInfoTest, DescriptionKeepsOffTheScreensSides)
{
    // A word wider than a line breaks where the line ends.
    Game.m_description = std::string(80, 'a');
    Page.setGame(&Game, 2, false, true, Font);
    Page.push();
    KivTexture* images[KIV::EKW_COUNT] = {};
    // White, since the description's letters are black and would not show on the black that
    // paint() clears to.
    platform::gl.glClearColor(1, 1, 1, 1);
    platform::gl.glClear(GL_COLOR_BUFFER_BIT);
    beginPoints();
    Page.paint(images, Font);
    // The black letters of the scroll view's first rows.
    int left = 320, right = -1;
    // These rows begin below the icon's reflection, which ends at 157, so the dark pixels found
    // belong to the description.
    for (int y = 160; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (readPixel(x, y).R < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Without any ink `right` stays -1 and the test stops here; the two bounds below would
    // otherwise pass on an empty page.
    ASSERT_GE(right, 0);
    EXPECT_GE(left, 10);
    EXPECT_LT(right, 310);
}

} // namespace
