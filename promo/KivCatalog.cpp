/*
 * Lays out and drives a scrolling table that switches between two views of one borrowed array of
 * games. The flag m_leftSelected decides which view applies, and the row count, the row-to-index
 * mapping, ratings, names and prices all follow it. Painting and touch handling share the row
 * geometry and m_scroll, so a tap resolves to the row drawn under it. A touch has to begin with
 * phase 0, which clears the drag mark that the release tests.
 */
#include "promo/KivCatalog.h"

#include <cmath>

#include "game/core/ShellServices.h"
#include "platform/gl/GLDispatch.h"
#include "promo/KIV.h"
#include "promo/KivFont.h"
#include "promo/KivGame.h"
#include "promo/KivPoints.h"
#include "promo/KivTexture.h"
#include "promo/KivcStr.h"

using platform::gl;

int KivCatalog::starImage(int rating, int k)
{
    // Star k stands for the points 2k - 1 and 2k: a rating of 7 fills stars 1 to 3, halves star 4
    // (7 == 2 * 4 - 1) and leaves star 5 empty.
    if (rating >= 2 * k)
        return 0;
    return rating == 2 * k - 1 ? 1 : 2;
}

void KivCatalog::loadIconList(KivGame** games, int count)
{
    m_gameList = games;
    // A null list counts as empty, which keeps the loops below from reading it.
    m_gameCount = games ? count : 0;
}

void KivCatalog::setLeftSelected()
{
    m_leftSelected = true;
    m_scroll = 0;
}

void KivCatalog::changeTable()
{
    m_leftSelected = !m_leftSelected;
    m_scroll = 0;
}

int KivCatalog::rowCount() const
{
    if (m_leftSelected)
        return m_gameCount;
    int rows = 0;
    // The right list is filtered anew on every call, so its length follows the games' files
    // without any cached state.
    for (int i = 0; i < m_gameCount; ++i)
        rows += m_gameList[i]->hasDemoAndFiles() ? 1 : 0;
    return rows;
}

int KivCatalog::gameIndexOfRow(int row) const
{
    if (row < 0)
        return -1;
    if (m_leftSelected)
        return row < m_gameCount ? row : -1;
    for (int i = 0, seen = 0; i < m_gameCount; ++i) {
        // Only matching games advance seen: with matches at indices 1 and 4, row 1 passes index 1
        // and returns 4.
        if (m_gameList[i]->hasDemoAndFiles() && seen++ == row)
            return i;
    }
    return -1;
}

int KivCatalog::rating(const KivGame& game) const
{
    return m_leftSelected ? game.m_rating : game.m_freeRating;
}

void KivCatalog::paintPage(KivTexture* const* images, const KivFont& font) const
{
    if (KivTexture* background = images[KIV::EKW_BACKGROUND])
        background->draw(0, 0);
    if (KivTexture* header = images[KIV::EKW_HEADER])
        header->draw(kKivHeader.x, kKivHeader.y, kKivHeader.w, kKivHeader.h);
    if (KivTexture* selection = images[KIV::EKW_SELECTION])
        selection->draw(76, 41, 204, 33, 1, !m_leftSelected);
    drawIn(images[KIV::EKW_BACK_BUTTON], kKivBackButton);
    if (KivTexture* line = images[KIV::EKW_LINE])
        line->draw(0, 78, 320, 2);
    font.sized(22).drawIn(KivcStr::GetNSString(13), kKivTitle, kKivLight);
    font.drawIn(KivcStr::GetNSString(49), 86, 49, 80, 20, m_leftSelected ? kKivWhite : kKivRed);
    font.drawIn(KivcStr::GetNSString(50), 184, 49, 80, 20, m_leftSelected ? kKivRed : kKivWhite);
}

void KivCatalog::paintTable(KivTexture* const* images, const KivFont& font) const
{
    // The rows are clipped to the table (GL's window y runs upward).
    gl.glEnable(GL_SCISSOR_TEST);
    // The box's lower edge is 480 - 80 - 350 = 50, so the page is taken to be 320 by 480 window
    // pixels.
    gl.glScissor(0, 480 - kTableTop - kTableHeight, 320, kTableHeight);
    const int rows = rowCount();
    // Starts at the first row still partly in view: a scroll of 150 gives row 2, whose top is 80 +
    // 140 - 150 = 70, ten points above the table.
    const int first = int(std::floor(m_scroll / kRowHeight));
    for (int row = first < 0 ? 0 : first; row < rows; ++row) {
        const float top = float(kTableTop + row * kRowHeight) - m_scroll;
        if (top >= kTableTop + kTableHeight)
            break;
        const KivGame& game = *m_gameList[gameIndexOfRow(row)];
        if (KivTexture* holder = images[KIV::EKW_ICON_HOLDER])
            holder->draw(2, top + 2, 64, 64);
        if (KivTexture* icon = m_leftSelected ? game.GetIcon() : game.GetDemoIcon())
            icon->draw(6, top + 6, 57, 57);
        if (game.m_isNew && images[KIV::EKW_NEW_ICON])
            images[KIV::EKW_NEW_ICON]->draw(42, top, 43, 23);
        const std::string& name = m_leftSelected ? game.GetName() : game.m_freeName;
        const std::string& price = m_leftSelected ? game.GetPrice() : game.m_freePrice;
        font.drawIn(std::to_string(row + 1) + ". " + name, 73, top + 23, 170, 20, kKivRed, false);
        font.drawIn(price.empty() ? KivcStr::GetNSString(14) : price, 245, top + 23, 50, 20,
                    kKivRed, false);
        // The review count and stars must stay the last things drawn for a row, because this skips
        // everything after it.
        if (game.m_noRating)
            continue;
        const int reviews = m_leftSelected ? game.m_reviewCount : game.m_freeReviewCount;
        font.drawIn(std::to_string(reviews) + " " + KivcStr::GetNSString(reviewWord(reviews)), 170,
                    top + 46, 100, 20, kKivRed, false);
        for (int k = 1; k <= 5; ++k) {
            // Adding the star's number relies on the full, half and empty images standing in that
            // order in the window image enum.
            KivTexture* star = images[KIV::EKW_RATING_FULL + starImage(rating(game), k)];
            if (star)
                star->draw(float(73 + 18 * (k - 1)), top + 46, 15, 14);
        }
    }
    gl.glDisable(GL_SCISSOR_TEST);
}

int KivCatalog::handleTouch(const SKivTouch& touch)
{
    switch (touch.phase) {
    case 0:
        m_dragged = false;
        return -1;
    case 1: {
        const float move = touch.prevY - touch.y;
        if (move != 0)
            m_dragged = true;
        // With few rows the end is negative (3 rows give 210 - 350 = -140), so the clamp to zero
        // has to come after the clamp to the end.
        const float end = float(rowCount() * kRowHeight - kTableHeight);
        m_scroll += move;
        if (m_scroll > end)
            m_scroll = end;
        if (m_scroll < 0)
            m_scroll = 0;
        return -1;
    }
    case 3:
        break;
    default:
        return -1;
    }
    if (m_dragged)
        return -1;
    if (touch.x >= 76 && touch.x < 280 && touch.y >= 41 && touch.y < 74) {
        changeTable();
        return -1;
    }
    if (touch.y < kTableTop || touch.y >= kTableTop + kTableHeight)
        return -1;
    // The inverse of the painted row position: a tap at y 200 with a scroll of 35 gives (200 - 80
    // + 35) / 70, which is row 2.
    const int row = int(std::floor((touch.y - kTableTop + m_scroll) / kRowHeight));
    return row < rowCount() ? gameIndexOfRow(row) : -1;
}
