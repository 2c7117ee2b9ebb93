/*
 * Lays out, paints and handles touches for the page of one promoted game. setGame copies the
 * texts, wraps them and fixes the boxes, and screenshotChanged completes the layout from the
 * description's height; paint then draws from those stored values. handleTouch scrolls within the
 * same content height and reports a tapped button as an action. The game, icon and screenshot are
 * borrowed pointers, so the game must outlive its time on the page.
 */
#include "promo/KivGameInfo.h"

#include <cmath>
#include <cstdio>

#include "game/core/ShellServices.h"
#include "platform/gl/GLDispatch.h"
#include "promo/KIV.h"
#include "promo/KivCatalog.h"
#include "promo/KivFiles.h"
#include "promo/KivFont.h"
#include "promo/KivGame.h"
#include "promo/KivPoints.h"
#include "promo/KivTexture.h"
#include "promo/KivcStr.h"

using platform::gl;

namespace
{

using SBox = KivGameInfo::SBox;

// Boxes are x, y, width and height in points on a 320 by 480 page with y running down. The same
// boxes serve painting and hit tests, so moving a button here moves both.
const SBox BackButton = kKivBackButton;
const SBox IconBox = {10, 70, 63, 63};
const SBox VideoButton = {85, 107, 103, 51};
const SBox BuyButton = {198, 107, 103, 51};
const SBox ReviewBox = {190, 88, 100, 20};
const SBox ActivityBox = {144, 224, 32, 32};
const float kDescriptionInset = 10;
// The name wraps within this box; under 24 points high it is one line.
const float NameWidth = 195, NameHeight = 50;

} // namespace

KivGameInfo::~KivGameInfo()
{
    trace(128, "Releasing GameInformationViewController\n");
}

// Null clears the tag. At most 11 characters are kept, just enough for a tag such as
// "BS&ctg=INFO".
void KivGameInfo::setFrom(const char* tag)
{
    m_currentFrom.assign(tag ? tag : "");
    if (m_currentFrom.size() > 11)
        m_currentFrom.resize(11);
}

// Has to run again whenever the game's screenshots are loaded or released, as m_screenshot would
// otherwise miss them or point at a deleted texture. With a description box at 2 and 100 high, a
// 200 by 300 screenshot lands at 60, 127 and the content is 437 high; without one it is 137.
void KivGameInfo::screenshotChanged()
{
    m_screenshot = m_game ? m_game->GetScreenshot(0) : nullptr;
    const float below = m_descriptionBox.y + m_descriptionBox.h + 25;
    if (m_screenshot) {
        const float w = m_screenshot->width(), h = m_screenshot->height();
        m_screenshotBox = {160 - w / 2, below, w, h};
    } else {
        m_screenshotBox = {160, below, 0, 0};
    }
    m_contentHeight = m_screenshotBox.y + m_screenshotBox.h + 10;
}

// leftSelected picks the full edition's texts, rating, price and icon, otherwise the free
// edition's. Wrapping and heights come from this font, so paint should be given the same one. It
// may make the icon's texture, so it belongs on the main thread.
void KivGameInfo::setGame(KivGame* game, int gotHereFrom, bool newPrice, bool leftSelected,
                          const KivFont& font)
{
    m_scroll = 0;
    m_gotHereFrom = gotHereFrom;
    m_game = game;
    m_paramNewPrice = newPrice;
    if (!game)
        return;
    const bool full = leftSelected;
    m_ratingShown = !game->m_noRating;
    m_rating = full ? game->m_rating : game->m_freeRating;

    m_name = full ? game->GetName() : game->m_freeName;
    m_nameRows = font.wrap(m_name, NameWidth);
    const float lineHeight = float(font.lineHeight());
    float nameHeight = float(m_nameRows.size()) * lineHeight;
    if (nameHeight > NameHeight)
        nameHeight = NameHeight;
    m_nameLines = nameHeight < 24 ? 1 : 2;
    m_nameBox = m_nameLines == 1 ? SBox{90, 55, 200, 48} : SBox{90, 46, 200, 48};
    if (m_nameRows.size() > size_t(m_nameLines))
        m_nameRows.resize(size_t(m_nameLines));

    const int reviews = full ? game->m_reviewCount : game->m_freeReviewCount;
    m_reviewText =
        std::to_string(reviews) + " " + KivcStr::GetNSString(KivCatalog::reviewWord(reviews));
    const std::string& price = full ? game->GetPrice() : game->m_freePrice;
    // A game without a price shows string 14 on the button instead.
    m_buyText = price.empty() ? KivcStr::GetNSString(14) : price;
    m_description = full ? game->GetDescription() : game->m_freeDescription;
    m_icon = full ? game->GetIcon() : game->GetDemoIcon();
    // For an icon 63 high this is 25 rows, rounded down from 25.2.
    m_reflectionHeight = int(std::floor(0.4f * IconBox.h));

    // The text keeps 10 points off either side of the screen.
    m_descriptionRows = font.wrap(m_description, 320 - 2 * kDescriptionInset, kDescriptionScale);
    const float textWidth = [&] {
        float widest = 0;
        for (const std::string& row : m_descriptionRows)
            widest = std::fmax(widest, font.width(row) * kDescriptionScale);
        return widest;
    }();
    // The rows were wrapped at the description's scale, so the line height needs the same scale
    // here and in paint, or the screenshot would not sit under the text.
    const float textHeight = float(m_descriptionRows.size()) * lineHeight * kDescriptionScale;
    trace(16, "Text Size = %f:%f:\n", double(textWidth), double(textHeight));
    m_descriptionBox = {0, 2, 320, textHeight + 40};
    screenshotChanged();
}

void KivGameInfo::popToPreviousView()
{
    m_shown = false;
    m_activity = false;
    m_pressed = m_dragged = false;
}

// The activity sign goes up before the link is opened and popToPreviousView takes it down. Test
// mode leaves out the sign but still opens the link.
void KivGameInfo::openBuyLink(bool testMode)
{
    if (!testMode)
        m_activity = true;
    if (m_game)
        m_game->OpenBuyLink(m_currentFrom.c_str());
}

void KivGameInfo::openVideoLink(bool testMode)
{
    if (!testMode)
        m_activity = true;
    if (m_game)
        m_game->OpenVideoLink(m_currentFrom.c_str());
}

// Needs an icon; paint checks for one first. With 25 rows, row 0 shows the icon's bottom row at
// 0.4 opacity and row 24 is fully clear. The texture's v runs backwards within each strip to keep
// the mirroring true, and a single row avoids dividing by zero.
void KivGameInfo::paintReflection() const
{
    // The icon's lowest rows mirrored below it, fading from 0.4 to clear.
    const int h = m_reflectionHeight;
    for (int row = 0; row < h; ++row) {
        const float grey = h > 1 ? 1 - float(row) / float(h - 1) : 1;
        const float top = float(IconBox.h - 1 - row) / IconBox.h;
        const float uv[4] = {0, top + 1 / IconBox.h, 1, top};
        const float colour[4] = {1, 1, 1, 0.4f * grey};
        m_icon->drawPart(IconBox.x, IconBox.y + IconBox.h + float(row), IconBox.w, 1, uv, colour);
    }
}

void KivGameInfo::paint(KivTexture* const* images, const KivFont& font) const
{
    static const uint8_t Black[3] = {0, 0, 0};
    if (KivTexture* background = images[KIV::EKW_BACKGROUND])
        background->draw(0, 0);
    drawIn(images[KIV::EKW_HEADER], kKivHeader);
    drawIn(images[KIV::EKW_BACK_BUTTON], BackButton);
    font.title(KivcStr::GetNSString(16)).drawIn(KivcStr::GetNSString(16), kKivTitle, kKivLight);
    if (m_icon) {
        drawIn(m_icon, IconBox);
        paintReflection();
    }
    const float lineHeight = float(font.lineHeight());
    // Centres the block of rows in its box: one row 20 high in the box at 55, 48 high, starts at
    // 69.
    const float nameTop = m_nameBox.y + (m_nameBox.h - float(m_nameRows.size()) * lineHeight) / 2;
    for (size_t row = 0; row < m_nameRows.size(); ++row)
        font.drawIn(m_nameRows[row], m_nameBox.x, nameTop + float(row) * lineHeight, m_nameBox.w,
                    lineHeight, Black, false);
    if (m_ratingShown) {
        for (int k = 1; k <= 5; ++k) {
            // starImage gives an offset from EKW_RATING_FULL, so the star images must stay next to
            // each other in that enumeration. The stars stand 18 apart from 92 to 164, and the
            // last ends at 179, short of the review text at 190.
            if (KivTexture* star =
                    images[KIV::EKW_RATING_FULL + KivCatalog::starImage(m_rating, k)])
                star->draw(float(92 + 18 * (k - 1)), 90, 15, 14);
        }
        font.drawIn(m_reviewText, ReviewBox, kKivRed, false);
    }
    drawIn(images[KIV::EKW_VIDEO_BUTTON], VideoButton);
    drawIn(images[KIV::EKW_BUY_BUTTON], BuyButton);
    font.sized(15).drawIn(m_buyText, BuyButton.x + 43, BuyButton.y + BuyButton.h / 2 - 26,
                          BuyButton.w - 51, 60, kKivRed);

    // The scroll view: the description, then the screenshot under it
    // (GL's window y runs upward).
    gl.glEnable(GL_SCISSOR_TEST);
    // Clips scrolled content to the strip between kScrollTop and kViewHeight, so it cannot cover
    // the buttons above.
    gl.glScissor(0, int(480 - kViewHeight), 320, int(kViewHeight - kScrollTop));
    const float top = kScrollTop - m_scroll;
    const float rowHeight = lineHeight * kDescriptionScale;
    for (size_t row = 0; row < m_descriptionRows.size(); ++row) {
        const float y = top + m_descriptionBox.y + 5 + float(row) * rowHeight;
        // Rows wholly above the strip are passed over; the first row below it ends the loop, since
        // later rows lie lower still.
        if (y + rowHeight < kScrollTop)
            continue;
        if (y >= kViewHeight)
            break;
        font.draw(m_descriptionRows[row], kDescriptionInset, y, Black, kDescriptionScale);
    }
    if (m_screenshot)
        m_screenshot->draw(m_screenshotBox.x, top + m_screenshotBox.y, m_screenshotBox.w,
                           m_screenshotBox.h);
    // Switched off before the activity sign, which would otherwise be clipped, as would whatever
    // is drawn after this page.
    gl.glDisable(GL_SCISSOR_TEST);
    if (m_activity) {
        // A large white spinner: a bright square with a dark core.
        fillRect(ActivityBox.x, ActivityBox.y, ActivityBox.w, ActivityBox.h, 1, 1, 1);
        fillRect(ActivityBox.x + 8, ActivityBox.y + 8, 16, 16, 0.3f, 0.3f, 0.3f);
    }
}

// Phase 0 begins a touch, 1 moves it and 3 ends it; others change nothing. Back is carried out
// here, while buy and video are merely returned, so the caller has to open the link.
KivGameInfo::E_ACTION KivGameInfo::handleTouch(const SKivTouch& touch)
{
    switch (touch.phase) {
    case 0:
        m_pressed = true;
        m_dragged = false;
        return EA_NONE;
    case 1: {
        // An upward movement is positive and scrolls down the content. Any vertical movement turns
        // the touch into a drag, so its release presses no button.
        const float move = touch.prevY - touch.y;
        if (move != 0)
            m_dragged = true;
        // Content shorter than the strip gives an end of 0 and cannot scroll; content 500 high in
        // a strip of 400 scrolls by at most 100.
        const float end = std::fmax(0, m_contentHeight - (kViewHeight - kScrollTop));
        m_scroll = std::fmin(end, std::fmax(0, m_scroll + move));
        return EA_NONE;
    }
    case 3:
        break;
    default:
        return EA_NONE;
    }
    // A release counts only for a touch that began on the page (not the tap
    // that opened it).
    const bool tapped = m_pressed && !m_dragged;
    m_pressed = false;
    if (!tapped)
        return EA_NONE;
    if (BackButton.contains(touch.x, touch.y)) {
        popToPreviousView();
        return EA_BACK;
    }
    if (BuyButton.contains(touch.x, touch.y))
        return EA_BUY;
    if (VideoButton.contains(touch.x, touch.y))
        return EA_VIDEO;
    return EA_NONE;
}
