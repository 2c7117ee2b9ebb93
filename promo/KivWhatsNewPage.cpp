/*
 * Runs and draws the overlay that shows a game's three screenshots in turn, and maps touches to
 * actions. Two views, one landscape and one portrait, each hold a screenshot index, an opacity and
 * a hidden flag; changeScreen picks the one that fits the current screenshot and sets its fade
 * from the time since m_lastChange. setGame restarts that clock, and paint and hit only read the
 * result, so changeScreen has to be called regularly for the picture to move.
 */
#include "promo/KivWhatsNewPage.h"

#include "game/core/ShellServices.h"
#include "promo/KIV.h"
#include "promo/KivFont.h"
#include "promo/KivGame.h"
#include "promo/KivPoints.h"
#include "promo/KivTexture.h"

namespace
{

using SBox = SKivBox;

const SBox LandscapeFrame = {0, 56, 320, 174};
const SBox PortraitFrame = {90, 56, 135, 174};
const SBox LandscapeShot = {32, 58, 256, 170};
const SBox PortraitShot = {93, 58, 130, 170};
const SBox BuyButton = {211, 46, 103, 51};
const SBox VideoButton = {211, 186, 103, 51};
const SBox Line1 = {0, 240, 320, 2};
const SBox Line2 = {0, 268, 320, 2};
const SBox Star = {11, 303, 116, 111};

float clamp01(double t)
{
    return t < 0 ? 0.0f : t > 1 ? 1.0f : float(t);
}

} // namespace

// Without a game this falls back to the portrait view.
KivWhatsNewPage::SView& KivWhatsNewPage::viewFor(int screenshot)
{
    return m_currentGame && m_currentGame->IsLandscape(screenshot) ? m_landscape : m_portrait;
}

void KivWhatsNewPage::setGame(KivGame* game, double now)
{
    m_currentGame = game;
    if (!game)
        return;
    m_currentScreenshot = 0;
    SView& view = viewFor(0);
    // Starts invisible, so the new game's first picture fades in and does not flash at the old
    // opacity.
    view.opacity = 0;
    view.shot = 0;
    m_isLoading = false;
    m_lastChange = now;
}

void KivWhatsNewPage::grayScreen()
{
    // While this flag is set changeScreen neither rotates nor fades; setGame with a real game
    // clears it.
    m_isLoading = true;
    m_landscape.shot = m_portrait.shot = -1;
}

void KivWhatsNewPage::show()
{
    // The screenshot views are not unhidden here: changeScreen does that once a loaded game is
    // set.
    m_buttonsOpacity = 1;
    m_decorShown = true;
    starShowed = true;
}

void KivWhatsNewPage::hide()
{
    m_buttonsOpacity = 0;
    m_decorShown = false;
    // Holds until the next changeScreen with a loaded game, which shows one of the views again.
    m_landscape.hidden = m_portrait.hidden = true;
}

void KivWhatsNewPage::changeScreen(double now)
{
    if (!m_currentGame)
        return;
    if (m_isLoading) {
        m_landscape.opacity = m_portrait.opacity = 1;
        return;
    }
    const bool landscape = m_currentGame->IsLandscape(m_currentScreenshot);
    m_landscape.hidden = !landscape;
    m_portrait.hidden = landscape;
    // The index runs 0, 1, 2, 0. Resetting the clock first makes t below 0, so the new screenshot
    // starts at opacity 0.
    if (now - m_lastChange > 4) {
        m_lastChange = now;
        m_currentScreenshot = (m_currentScreenshot + 1) % 3;
        viewFor(m_currentScreenshot).shot = m_currentScreenshot;
    }
    const double t = now - m_lastChange;
    // At t = 0.5 the opacity is 0.5, from 1 to 3 it is 1, and at 3.25 it is 0.75.
    viewFor(m_currentScreenshot).opacity = t > 3 ? 1 - clamp01(t - 3) : clamp01(t);
}

float KivWhatsNewPage::screenshotOpacity() const
{
    return showsLandscape() ? m_landscape.opacity : m_portrait.opacity;
}

void KivWhatsNewPage::paint(KivTexture* const* images, int viewId, const KivFont& font) const
{
    // In the order the page stacks them: screenshots under their frames.
    if (m_currentGame && !m_landscape.hidden)
        drawIn(m_currentGame->GetScreenshot(m_landscape.shot), LandscapeShot, m_landscape.opacity);
    if (m_currentGame && !m_portrait.hidden)
        drawIn(m_currentGame->GetScreenshot(m_portrait.shot), PortraitShot, m_portrait.opacity);
    if (!m_landscape.hidden)
        drawIn(images[KIV::EKW_SCREENSHOT_FRAME], LandscapeFrame, 1);
    if (!m_portrait.hidden)
        drawIn(images[KIV::EKW_SCREENSHOT_FRAME_P], PortraitFrame, 1);
    if (m_decorShown) {
        drawIn(images[KIV::EKW_LINE], Line1, 1);
        drawIn(images[KIV::EKW_LINE], Line2, 1);
        drawIn(images[KIV::EKW_HEADER], kKivHeader, 1);
        if (viewId == 0 && starShowed)
            drawIn(images[KIV::EKW_STAR], Star, 1);
    }
    drawIn(images[KIV::EKW_BUY_BUTTON], BuyButton, m_buttonsOpacity);
    // The price is drawn without an opacity, so it must be skipped when the buttons are invisible.
    // Its box spans x 255 to 306, inside the button's 211 to 314.
    if (m_buttonsOpacity > 0)
        font.sized(15).drawIn(m_texts.price, BuyButton.x + 44, BuyButton.y + BuyButton.h / 2 - 26,
                              BuyButton.w - 52, 60, kKivRed);
    drawIn(images[KIV::EKW_VIDEO_BUTTON], VideoButton, m_buttonsOpacity);
    if (m_backShown)
        drawIn(images[KIV::EKW_BACK_BUTTON], kKivBackButton, 1);
    // The box fills the gap between the two lines, y 242 to 268.
    font.sized(18).drawIn(m_texts.gameTitle, 10, 242, 300, 26, kKivWhite);
    font.sized(22).drawIn(m_texts.title, kKivTitle, kKivLight);
    if (m_decorShown && viewId == 0 && starShowed)
        font.drawIn(std::to_string(m_texts.rank), 55, 339, 35, 40, kKivWhite);
}

KivWhatsNewPage::E_ACTION KivWhatsNewPage::hit(const SKivTouch& touch) const
{
    // The buttons lie over the screenshot and take its touches there.
    if (m_buttonsOpacity > 0) {
        // A button swallows every phase and acts on the release. The point (250, 70) lies on both
        // the buy button and the landscape screenshot: without the EA_NONE, the start of a press
        // there would open the game information.
        if (BuyButton.contains(touch.x, touch.y))
            return touch.phase == 3 ? EA_BUY : EA_NONE;
        if (VideoButton.contains(touch.x, touch.y))
            return touch.phase == 3 ? EA_VIDEO : EA_NONE;
    }
    if (touch.phase == 0 && m_currentGame) {
        const bool onShot = (!m_landscape.hidden && LandscapeShot.contains(touch.x, touch.y)) ||
                            (!m_portrait.hidden && PortraitShot.contains(touch.x, touch.y));
        if (onShot)
            return EA_GAME_INFORMATION;
    }
    return EA_NONE;
}
