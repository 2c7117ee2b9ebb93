/*
 * Loads, paints and handles touches for a carousel of game cards with trophy grids. The
 * constructor allocates arrays indexed by game, and the first UpdateAnimation starts a chain in
 * which an answer sends the next request: game icons (90), the player's own lists (87), full lists
 * (86), then trophy icons (84). m_iIcon, m_iRequest and m_iTrophy hold the place in that chain,
 * and an answer is stored wherever they point, so they may move only once it has been handled.
 * HandleEvent turns touches into a carousel offset plus a grid offset and a selection per game,
 * and Paint draws from these and from whatever has arrived so far.
 */
#include "online/game/states/VantorStateTrophy.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "online/game/VantorStateHandler.h"
#include "online/game/states/TrophyInfo.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphics.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/portable/VantorPortable.h"
#include "online/service/CorvixUser.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "platform/gl/GLDispatch.h"

using vantor::QV_DEBUG_OUT;

namespace
{

// Loading and decoding must build the same name for a picture, or it would never be found in the
// cache again.
std::string cacheName(const char* format, int id)
{
    // The longest result is "Trophy-" with an 11-character negative number, 18 characters, so
    // nothing is cut.
    char name[32];
    std::snprintf(name, sizeof(name), format, id);
    return name;
}

//! A picture drawn into a size x size box of the card, whatever its own size.
void paintScaled(vantor::CVantorGraphics* g, const vantor::CGLImage* picture, int x, int y,
                 int size)
{
    // An empty picture has no size to divide by in the scale factors below.
    if (picture->m_iWidth <= 0 || picture->m_iHeight <= 0)
        return;
    // The two axes scale separately, so a picture that is not square is stretched to fill the box:
    // 96 x 64 into 48 gives 0.5 and 0.75.
    g->BeginScaleIn3D(float(size) / float(picture->m_iWidth),
                      float(size) / float(picture->m_iHeight), x, y);
    g->DrawRegion(picture, 0, 0, picture->m_iWidth, picture->m_iHeight, 0, x, y, 0);
    g->EndScaleIn3D();
}

} // namespace

VantorStateTrophy::VantorStateTrophy(VantorStateHandler* handler) : VantorState(handler, true)
{
    EnableGo(false);
    if (VantorMenuItem* back = m_pMenu ? m_pMenu->GetItemById(0) : nullptr)
        back->SetTitle("");
    m_iGames = m_gl_user ? m_gl_user->getNumberUserGameList() : 0;
    // With no games the arrays still get one element, because m_iCurGame starts at 0 and clampGrid
    // indexes with it unchecked.
    const int n = m_iGames > 0 ? m_iGames : 1;
    m_pGridOffset = new int[n]{};
    m_pSelected = new int[n]{};
    m_pOwn = new VantorGameInfo[n];
    m_pFull = new VantorGameInfo[n];
    // Name and score are stored only in m_pOwn; the card takes both from there and uses m_pFull
    // for the complete trophy list.
    for (int i = 0; i < m_iGames; ++i) {
        m_pOwn[i].SetName(m_gl_user->getUserGameName(i));
        m_pOwn[i].id = vantor::QV_API_ATOI(m_gl_user->getUserGamePID(i));
        m_pOwn[i].score = m_gl_user->getUserGameTrophy(i);
        m_pFull[i].id = m_pOwn[i].id;
    }
    if (!m_pMessageBox)
        m_pMessageBox = new CVantorMessageBox("", "");
}

VantorStateTrophy::~VantorStateTrophy()
{
    // The constructor allocated these with new[], and copying is deleted in the class, so no
    // second object can free them.
    delete[] m_pGridOffset;
    delete[] m_pSelected;
    delete[] m_pOwn;
    delete[] m_pFull;
}

TrophyInfo* VantorStateTrophy::processTrophyList(const char* text, int length, int& count)
{
    // The leading :: selects the free function; without it the method would call itself forever.
    // The caller owns the returned array and frees it with delete[].
    return ::processTrophyList(text, length, count);
}

bool VantorStateTrophy::GameIconSpan(const char* text, int length, int& start, int& count)
{
    // Both outputs are zero whenever the result is false.
    start = count = 0;
    if (!text || length <= 0)
        return false;
    // The copy stops at length or at the first zero byte and gives getValue a terminated string.
    const std::string answer(text, strnlen(text, size_t(length)));
    size_t bars = 0;
    for (char c : answer)
        bars += c == '|';
    // Four fields need at least three separators.
    if (bars < 3)
        return false;
    char field[10] = {};
    vantor::getValue(answer.c_str(), field, sizeof(field), 3, '|');
    // A 12-character answer whose field 3 has 3 characters gives 12 - 3 - 5 = 4, so the picture is
    // characters 2 to 5. An answer too short for this layout gives a negative span and is turned
    // down.
    const int span = int(answer.size()) - int(std::strlen(field)) - 5;
    if (span < 0 || 2 + span > int(answer.size()))
        return false;
    start = 2;
    count = span;
    return true;
}

bool VantorStateTrophy::HasTheTrophy(const TrophyInfo* list, int count, int id)
{
    // A null list ends the loop before the first read and counts as holding nothing.
    for (int i = 0; list && i < count; ++i)
        if (list[i].id == id)
            return true;
    return false;
}

int VantorStateTrophy::GetPageLines(int game) const
{
    if (game < 0 || game >= m_iGames)
        return 0;
    // Rounds up to full rows of four: 8 trophies make 2 rows, 9 make (9 + 3) / 4 = 3. The range
    // check above makes this 0 when there are no games.
    return (m_pFull[game].trophyCount + 3) / 4;
}

void VantorStateTrophy::LoadGameIcon()
{
    // Cached icons are taken in one go. The first one missing sends a request and leaves, with
    // m_iIcon still on that game so that the answer finds its place; OnRequestSuccess or
    // OnRequestFailure then moves on and calls here again.
    for (; m_iIcon < m_iGames; ++m_iIcon) {
        VantorGameInfo& game = m_pOwn[m_iIcon];
        if (vantor::CGLImage* icon = LoadPicFromLocal(cacheName("Game-%d", game.id).c_str())) {
            delete game.icon;
            game.icon = icon;
            continue;
        }
        m_gl_user->sendGetGameIcon(std::to_string(game.id).c_str());
        return;
    }
    // All games are done, so the indices go back to the start and the own lists begin. Reading
    // m_pOwn[0] needs at least one game, which UpdateAnimation checks before it starts the chain.
    m_iIcon = 0;
    m_iRequest = 0;
    m_gl_user->sendGetUserGameTrophyList(std::to_string(m_pOwn[0].id).c_str(),
                                         m_gl_user->getUserName());
}

void VantorStateTrophy::iconAnswered()
{
    // An icon that did not come leaves the empty picture: nothing is loading
    // any more, so its place stops showing the waiting animation.
    if (m_iIcon < m_iGames && !m_pOwn[m_iIcon].icon)
        m_pOwn[m_iIcon].icon = new vantor::CGLImage;
}

void VantorStateTrophy::LoadCurTrophyIcon()
{
    // Walks every trophy of every own list with m_iIcon as the game and m_iTrophy as the place in
    // its list. With lists of 2, 0 and 1 trophies the order is (0,0), (0,1), (2,0). When m_iIcon
    // reaches m_iGames the chain ends and nothing more is requested.
    while (m_iIcon < m_iGames) {
        VantorGameInfo& game = m_pOwn[m_iIcon];
        // Holds at the end of a list and at once for an empty one.
        if (m_iTrophy >= game.trophyCount) {
            ++m_iIcon;
            m_iTrophy = 0;
            continue;
        }
        TrophyInfo& trophy = game.trophies[m_iTrophy];
        if (vantor::CGLImage* icon = LoadPicFromLocal(cacheName("Trophy-%d", trophy.id).c_str())) {
            delete trophy.icon;
            trophy.icon = icon;
            ++m_iTrophy;
            continue;
        }
        m_gl_user->sendGetTrophyIcon(trophy.id);
        return;
    }
}

void VantorStateTrophy::nextTrophyIcon()
{
    // Used after success and failure alike, so one missing picture does not stop the others.
    ++m_iTrophy;
    LoadCurTrophyIcon();
}

void VantorStateTrophy::OnRequestSuccess(int functionId, const char* data, int length)
{
    // A null or empty answer becomes an empty string, and nothing past length or the first zero
    // byte is read.
    const std::string text(data ? data : "",
                           data && length > 0 ? strnlen(data, size_t(length)) : 0);
    switch (functionId) {
    case 90: {
        int start = 0, count = 0;
        if (m_iIcon < m_iGames && GameIconSpan(text.c_str(), int(text.size()), start, count)) {
            VantorGameInfo& game = m_pOwn[m_iIcon];
            delete game.icon;
            game.icon =
                decodePicture(text.c_str() + start, count, cacheName("Game-%d", game.id).c_str());
        }
        // Must run before m_iIcon moves, as it fills in the game the request was for.
        iconAnswered();
        ++m_iIcon;
        LoadGameIcon();
        return;
    }
    case 87:
    case 86: {
        if (m_iRequest >= m_iGames)
            return;
        // Both kinds of list share this code and m_iRequest; the function id alone decides which
        // array receives the answer.
        VantorGameInfo& game = (functionId == 87 ? m_pOwn : m_pFull)[m_iRequest];
        delete[] game.trophies;
        game.trophies = processTrophyList(text.c_str(), int(text.size()), game.trophyCount);
        // The same kind of request goes out until every game has its list, so three games give 87
        // three times and then 86 three times.
        if (++m_iRequest < m_iGames) {
            const std::string id = std::to_string(m_pOwn[m_iRequest].id);
            if (functionId == 87)
                m_gl_user->sendGetUserGameTrophyList(id.c_str(), m_gl_user->getUserName());
            else
                m_gl_user->sendGetGameTrophyList(id.c_str());
            return;
        }
        m_iRequest = 0;
        if (functionId == 87) {
            m_gl_user->sendGetGameTrophyList(std::to_string(m_pOwn[0].id).c_str());
        } else {
            // m_iIcon is used a second time here, now as the game whose trophy icons are loading;
            // paintCard reads it in that sense.
            m_iIcon = 0;
            m_iTrophy = 0;
            LoadCurTrophyIcon();
        }
        return;
    }
    case 84:
        // An answer that comes after the last trophy, or with no content, stores nothing.
        if (m_iIcon < m_iGames && m_iTrophy < m_pOwn[m_iIcon].trophyCount && !text.empty()) {
            TrophyInfo& trophy = m_pOwn[m_iIcon].trophies[m_iTrophy];
            delete trophy.icon;
            trophy.icon = decodePicture(text.c_str(), int(text.size()),
                                        cacheName("Trophy-%d", trophy.id).c_str());
        }
        nextTrophyIcon();
        return;
    default:
        VantorState::OnRequestSuccess(functionId, data, length);
    }
}

void VantorStateTrophy::OnRequestFailure(int functionId, int code)
{
    switch (functionId) {
    case 90:
        // The same three steps as after an answer, so a game without an icon does not hold up the
        // rest.
        iconAnswered();
        ++m_iIcon;
        LoadGameIcon();
        return;
    case 84:
        nextTrophyIcon();
        return;
    case 87:
        QV_DEBUG_OUT("[VantorStateTrophy] trophy list failed: %d\n", code);
        return;
    default:
        VantorState::OnRequestFailure(functionId, code);
    }
}

void VantorStateTrophy::UpdateAnimation()
{
    // m_bStarted lets the chain begin only once; a second start would move the shared indices
    // under a pending request.
    if (m_iGames > 0 && !m_bStarted) {
        m_bStarted = true;
        LoadGameIcon();
    }
    VantorState::UpdateAnimation();
}

// ---- touches --------------------------------------------------------------

void VantorStateTrophy::clampGrid()
{
    int& offset = m_pGridOffset[m_iCurGame];
    // Two rows of 74 are visible, so three rows allow offsets from -74 to 0. With fewer than two
    // rows low is positive, and the second test brings the offset back to 0; the tests must stay
    // in this order.
    const int low = 148 - 74 * gridRows();
    if (offset < low)
        offset = low;
    if (offset > 0)
        offset = 0;
}

bool VantorStateTrophy::HandleEvent(const vantor::_event& event)
{
    const vantor::_TouchPoint point = {event.x, event.y};
    const int rows = gridRows();
    const int span = 74 * rows - 148;
    if (event.kind == 1) {
        // Together the areas leave out the bottom-left corner, 70 wide from y 250 down, where a
        // press goes to the base class.
        if (vantor::_TouchRect{0, 0, 480, 250}.Contain(point) ||
            vantor::_TouchRect{70, 250, 410, 70}.Contain(point)) {
            m_iStartX = event.x;
            m_iStartY = m_iLastY = event.y;
            m_bUndecided = true;
            return true;
        }
        return VantorState::HandleEvent(event);
    }
    if (event.kind == 3) {
        if (m_bUndecided) {
            const int dx = event.x - m_iStartX, dy = event.y - m_iStartY;
            // Up to 2 pixels of movement on either axis still counts as a tap. Past that the
            // gesture is settled once, and later moves cannot change its kind.
            if (dx > 2 || dx < -2 || dy > 2 || dy < -2) {
                m_bUndecided = false;
                if ((dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy)) {
                    m_bDrag = true;
                } else if (rows > 2) {
                    // More than two rows means span is at least 74, so the division below cannot
                    // be by zero.
                    const int offset = m_pGridOffset[m_iCurGame];
                    const vantor::_TouchPoint start = {m_iStartX, m_iStartY};
                    // The place where the finger went down decides, not where it is now. With four
                    // rows and an offset of -74 the thumb area starts at 121 + 74 * 134 / 148 =
                    // 188.
                    if (vantor::_TouchRect{375, int16_t(121 + offset * -134 / span), 30, 30}
                            .Contain(start))
                        m_bThumbDrag = true;
                    else if (vantor::_TouchRect{80, 130, 300, 150}.Contain(start))
                        m_bGridDrag = true;
                }
            }
        }
        if (m_bDrag) {
            // Only the delta follows the finger; m_iOffset stays at the last resting card until
            // release, which lets a cancel go back to it.
            m_iDelta = event.x - m_iStartX;
            return true;
        }
        if (m_bThumbDrag && span > 0) {
            // The inverse of the thumb position: with four rows, y 203 gives (136 - 203) * 148 /
            // 134 = -74.
            m_pGridOffset[m_iCurGame] = (136 - event.y) * span / 134;
            clampGrid();
            return true;
        }
        if (m_bGridDrag) {
            // The grid moves by the step since the last event, so m_iLastY has to be updated every
            // time.
            m_pGridOffset[m_iCurGame] += event.y - m_iLastY;
            m_iLastY = event.y;
            clampGrid();
            return true;
        }
        return m_bUndecided || VantorState::HandleEvent(event);
    }
    if (event.kind == 2 || event.kind == 4) {
        // A cancel lets go as a lift does, but selects nothing and turns no
        // card: the carousel goes back to the card it rested on.
        const bool lifted = event.kind == 2;
        if (m_bUndecided) {
            m_bUndecided = false;
            if (lifted && m_iCurGame < m_iGames) {
                int& selected = m_pSelected[m_iCurGame];
                // Undoes the scroll, then divides into 74-pixel cells, four to a row. A tap at
                // (200, 220) with offset -74 is row 164 / 74 = 2 and column 110 / 74 = 1, so index
                // 9. The index may lie past the last trophy; paintCard checks it before use.
                if (event.x > 90 && event.x < 400 && event.y > 130 && event.y < 280)
                    selected =
                        (event.y - m_pGridOffset[m_iCurGame] - 130) / 74 * 4 + (event.x - 90) / 74;
                else
                    selected = -1;
            }
            return true;
        }
        if (m_bGridDrag || m_bThumbDrag) {
            m_bGridDrag = m_bThumbDrag = false;
            return true;
        }
        if (m_bDrag) {
            m_bDrag = false;
            const int total = m_iOffset + (lifted ? m_iDelta : 0);
            // Rounds to the nearest card on both sides of zero, as integer division cuts toward
            // zero: -70 becomes -130 / 120 = -1 card, or -120.
            int rounded = (total >= 0 ? total + kCard / 2 : total - kCard / 2) / kCard * kCard;
            // Zigzag puts even games on the positive side and odd ones on the negative. Four games
            // may rest at -240, -120, 0 and 120, which are games 3, 1, 0 and 2.
            const int low = -(m_iGames / 2) * kCard;
            const int high = m_iGames > 0 ? (m_iGames - 1) / 2 * kCard : 0;
            rounded = rounded < low ? low : rounded > high ? high : rounded;
            m_iOffset = rounded;
            m_iDelta = 0;
            m_iCurGame = Zigzag(m_iOffset / kCard);
            return true;
        }
    }
    return VantorState::HandleEvent(event);
}

// ---- painting -------------------------------------------------------------

void VantorStateTrophy::paintCard(int slot, int r, int q)
{
    // Slots past either end of the carousel map to an index beyond the games and are left out
    // before BeginDraw3D, so no drawing is left open.
    const int index = Zigzag(q + slot);
    if (index >= m_iGames)
        return;
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    // The card's distance from the centre: slot 1 with no remainder is at -120.
    const int e = r - kCard * slot;
    const int ae = e < 0 ? -e : e;
    g->BeginDraw3D();
    platform::gl.glTranslatef(float(e), float(-160 - ae / 20), ae / 1.5f + 415.68f);
    const int h = -163 - 163 * e / 400;
    g->SetClip(h, 0, 480, 320);
    const VantorGameInfo& own = m_pOwn[index];
    const VantorGameInfo& full = m_pFull[index];
    // A negative count would make frame % 8 negative and pick a sprite frame below 232.
    const int frame = m_frameCount < 0 ? 0 : m_frameCount;
    if (sprite)
        sprite->PaintFrame(g, 147, h, 20, 0);
    // A null icon is still loading and shows the waiting frames, while an empty picture means none
    // came and draws nothing.
    if (own.icon && !own.icon->IsNull()) {
        paintScaled(g, own.icon, h + 8, 30, 57);
    } else if (!own.icon && sprite) {
        g->BeginScaleIn3D(0.890625f, 0.890625f, h + 8, 30);
        sprite->PaintFrame(g, 232 + frame % 8, h + 8, 30, 0);
        g->EndScaleIn3D();
    }
    if (CVantorFont* font = m_pHandler->GetFont(1))
        font->DrawString(g, own.name, h + 95, 35, 20, 115);
    if (CVantorFont* font = m_pHandler->GetFont(13)) {
        font->DrawNumber(g, 2000, h + 298, 37, 24);
        // The score line is built from right to left: each part is measured, and its width places
        // the part to its left.
        font->UpdateStringSize(int64_t(2000));
        const int x = h + 298 - font->m_iWidth;
        font->DrawString(g, "/", x, 37, 24);
        font->UpdateStringSize("/");
        font->DrawNumber(g, own.score, x - font->m_iWidth, 37, 24);
    }
    if (sprite)
        sprite->PaintFrame(g, 268, h + 301, 29, 0);
    const int selected = m_pSelected[index];
    const int grid = m_pGridOffset[index];
    if (full.trophies && selected >= 0 && selected < full.trophyCount) {
        const TrophyInfo& t = full.trophies[selected];
        if (CVantorFont* font = m_pHandler->GetFont(5))
            font->DrawString(g, t.name ? t.name : "", h + 72, 70, 20, 190);
        if (CVantorFont* font = m_pHandler->GetFont(13))
            font->DrawNumber(g, t.points, h + 298, 72, 24);
        if (sprite)
            sprite->PaintFrame(g, 268, h + 301, 64, 0);
        if (CVantorFont* font = m_pHandler->GetFont(3)) {
            font->InitPage(t.description ? t.description : "", 315);
            font->DrawPage(g, t.description ? t.description : "", h + 10, 106, 20, 0);
        }
        // The selection frame scrolls with the grid, so it is clipped to the grid's window; the
        // full clip comes back afterwards for the rest of the card.
        g->SetClip(h, 130, 480, 148);
        if (sprite)
            sprite->PaintFrame(g, 148, h + 14 + 74 * (selected % 4),
                               grid + 74 * (selected / 4) + 138, 0);
        g->SetClip(h, 0, 480, 320);
    }
    // Side cards wait for their grid until the trophy icon index has passed their game; the front
    // card shows its grid as soon as the full list is there.
    const bool iconsDone = m_iIcon > index || (m_iIcon >= m_iGames && m_bStarted);
    if ((slot == 0 || iconsDone) && full.trophies) {
        g->SetClip(h, 130, 480, 148);
        for (int j = 0; j < full.trophyCount; ++j) {
            const int x = h + 8 + 74 * (j % 4);
            const int y = grid + 74 * (j / 4) + 143;
            // The full list sets the order and number of cells; an entry with the same id in the
            // own list marks the trophy as won and supplies its icon.
            const TrophyInfo* mine = nullptr;
            for (int k = 0; k < own.trophyCount; ++k)
                if (own.trophies[k].id == full.trophies[j].id)
                    mine = &own.trophies[k];
            if (!mine) {
                if (sprite)
                    sprite->PaintFrame(g, 258, x + 10, y, 0);
            } else if (mine->icon && !mine->icon->IsNull()) {
                paintScaled(g, mine->icon, x + 13, y, 48);
            } else if (sprite) {
                g->BeginScaleIn3D(0.75f, 0.75f, x + 13, y);
                sprite->PaintFrame(g, 232 + frame % 8, x + 13, y, 0);
                g->EndScaleIn3D();
            }
        }
        g->SetClip(h, 0, 480, 320);
    }
    const int rows = GetPageLines(index);
    // More than 8 trophies make at least 3 rows, which keeps the divisor at 74 or more. With three
    // rows and grid -37 the thumb is at 126 + 37 * 134 / 74 = 193.
    if (full.trophyCount > 8 && sprite) {
        sprite->PaintFrame(g, 149, h + 308, 132, 0);
        sprite->PaintFrame(g, 98, h + 302, 126 + grid * -134 / (74 * rows - 148), 0);
    }
    g->EndDraw3D();
}

void VantorStateTrophy::Paint()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    if (CVantorASprite* sprite = m_pHandler->GetASprite(0))
        sprite->PaintFrame(g, 0, 0, 0, 0);
    const int total = m_iOffset + m_iDelta;
    int q = total / kCard;
    int r = total - kCard * q;
    // Brings the remainder within half a card, so that slot 0 is the card nearest the centre: a
    // total of -70 starts as q 0, r -70 and becomes q -1, r 50.
    if (r < -kCard / 2) {
        --q;
        r += kCard;
    } else if (r > kCard / 2) {
        ++q;
        r -= kCard;
    }
    // From the outside in, so that nearer cards cover farther ones and the centre card is on top.
    for (int slot : {-3, 3, -2, 2, -1, 1, 0})
        paintCard(slot, r, q);
    // The cards leave their own clip set, which would otherwise cut what the base class paints.
    g->ResetClip();
    VantorState::Paint();
}
