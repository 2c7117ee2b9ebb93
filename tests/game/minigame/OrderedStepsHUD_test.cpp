/*
 * Checks that the steps HUD passes progress on to the shared meter, and that its calls do nothing
 * harmful when that meter or the HUD is absent.
 */
#include "game/minigame/OrderedStepsHUD.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/menus/HUDProgress.h"
#include "game/menus/MenuHUDWidgets.h"

namespace
{

//! The hub's steps HUD over a progress meter without a movie.
class OrderedStepsHubHUD : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OrderedStepsHUD::install(nullptr);
        // The meter is static and shared beyond this test, so the old one is kept and put back in
        // TearDown.
        Saved = MenuHUDWidgets::s_progress;
        MenuHUDWidgets::s_progress = std::make_shared<HUDProgress>();
    }
    void TearDown() override { MenuHUDWidgets::s_progress = Saved; }

    std::shared_ptr<HUDProgress> Saved;
};

} // namespace

TEST_F(OrderedStepsHubHUD, ProgressGoesToTheHUDsMeter)
{
    OrderedStepsHUD& hud = OrderedStepsHUD::get();
    // This refers to the object that s_progress owns, so it must not be used after the reset
    // further down.
    HUDProgress& meter = *MenuHUDWidgets::s_progress;
    hud.setProgress(40);
    EXPECT_EQ(meter.m_Target, 40);
    hud.setProgress(75);
    EXPECT_EQ(meter.m_From, 40) << "the glide starts from the old target";
    EXPECT_EQ(meter.m_Target, 75);
    hud.resetProgress();
    EXPECT_EQ(meter.m_From, 0);
    EXPECT_EQ(meter.m_Target, 0);

    // Without the meter or a HUD nothing is done.
    MenuHUDWidgets::s_progress.reset();
    hud.useProgress();
    hud.setProgress(10);
    hud.resetProgress();
    hud.showProgressAndStopwatch(false);
    hud.showArrow(12, {0.f, 0.f, 0.f}, true, 0.f, 0.f, 0.f);
    hud.stopArrow(12);
}
