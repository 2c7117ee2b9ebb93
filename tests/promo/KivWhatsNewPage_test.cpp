/*
 * Checks the page's screenshot cycle and its buttons. Time is passed in as seconds to setGame and
 * changeScreen, so nothing here waits for a real clock. giveScreenshots fills a game through a
 * finished job, setGame starts the cycle, and successive changeScreen calls move it on, each from
 * where the last one left it, so the times must rise.
 */
#include "promo/KivWhatsNewPage.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/core/ShellServices.h"
#include "promo/KivGame.h"
#include "tests/support/GLTest.h"

namespace
{

//! A game whose three screenshots have the given sides (wider than high:
//! landscape).
void giveScreenshots(KivGame& game, const int sides[3][2])
{
    game.SetCode("SHOT");
    SKivShotJob job;
    std::strcpy(job.code, "SHOT");
    for (int i = 0; i < 3; ++i) {
        job.pictures[i].width = sides[i][0];
        job.pictures[i].height = sides[i][1];
        // Four bytes a pixel, all opaque white; an 8 by 4 picture takes 128 bytes.
        job.pictures[i].rgba.assign(size_t(sides[i][0] * sides[i][1] * 4), 255);
    }
    // No runner has worked on this job, so the success that takeScreenshots looks for is set by
    // hand.
    job.ok = true;
    ASSERT_TRUE(game.takeScreenshots(job));
}

class KivWhatsNewPageTest : public test::GLTest
{
};

TEST_F(KivWhatsNewPageTest, ScreenshotsFadeInTurnEveryFourSeconds)
{
    const int sides[3][2] = {{8, 4}, {4, 8}, {8, 4}};
    KivGame game;
    giveScreenshots(game, sides);
    KivWhatsNewPage page;
    page.hide();
    page.setGame(&game, 100);
    struct SCase
    {
        double time;
        int screenshot;
        bool landscape;
        float opacity;
    };
    // The view follows the shown screenshot's orientation from the next
    // change on, as the frames switch before the index advances.
    const SCase cases[] = {
        {100.0, 0, true, 0.0f},  {100.5, 0, true, 0.5f},   {101.0, 0, true, 1.0f},
        {102.5, 0, true, 1.0f},  {103.5, 0, true, 0.5f},   {104.0, 0, true, 0.0f},
        {104.25, 1, true, 0.0f}, {104.75, 1, false, 0.5f}, {108.25, 1, false, 0.0f},
        {108.5, 2, false, 0.0f}, {109.0, 2, true, 0.5f},   {112.75, 0, true, 0.0f},
    };
    // A cycle fades in for one second, stays until the third and fades out by the fourth. The
    // index advances at the first call more than four seconds in: 104.0 still shows screenshot 0,
    // 104.25 moves to 1. The next cycle counts from that call, so 104.75 gives 0.5 and the
    // following change comes after 108.25.
    for (const SCase& c : cases) {
        page.changeScreen(c.time);
        EXPECT_EQ(page.currentScreenshot(), c.screenshot) << c.time;
        EXPECT_EQ(page.showsLandscape(), c.landscape) << c.time;
        EXPECT_FLOAT_EQ(page.screenshotOpacity(), c.opacity) << c.time;
    }
    // While new screenshots load the area stays opaque and blank.
    page.grayScreen();
    // The last cycle began at 112.75, so without the loading state the opacity here would be 0.25.
    page.changeScreen(113);
    EXPECT_TRUE(page.isLoading());
    EXPECT_FLOAT_EQ(page.screenshotOpacity(), 1.0f);
}

TEST_F(KivWhatsNewPageTest, ButtonsFireOnReleaseInsideOnceShown)
{
    const int sides[3][2] = {{8, 4}, {8, 4}, {8, 4}};
    KivGame game;
    giveScreenshots(game, sides);
    KivWhatsNewPage page;
    page.hide();
    page.setGame(&game, 0);
    page.changeScreen(0.5);
    const SKivTouch buy = {3, 250, 70, 250, 70, 1};
    EXPECT_EQ(page.hit(buy), KivWhatsNewPage::EA_NONE) << "hidden buttons take nothing";
    page.show();
    struct SCase
    {
        SKivTouch touch;
        KivWhatsNewPage::E_ACTION action;
    };
    // The two buttons want phase 3 and both points of the touch inside, so 250,70 paired with
    // 250,120 does nothing. The game information at 100,150 already answers to phase 0.
    const SCase cases[] = {
        {buy, KivWhatsNewPage::EA_BUY},
        {{3, 250, 200, 250, 200, 1}, KivWhatsNewPage::EA_VIDEO},
        {{0, 250, 70, 250, 70, 1}, KivWhatsNewPage::EA_NONE},
        {{3, 250, 70, 250, 120, 1}, KivWhatsNewPage::EA_NONE},
        {{0, 100, 150, 100, 150, 1}, KivWhatsNewPage::EA_GAME_INFORMATION},
        {{0, 20, 150, 20, 150, 1}, KivWhatsNewPage::EA_NONE},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(page.hit(c.touch), c.action)
            << c.touch.phase << " " << c.touch.x << "," << c.touch.y;
}

} // namespace
