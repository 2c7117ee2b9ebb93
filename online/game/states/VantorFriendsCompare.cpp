/*
 * Compares the games and trophies of the player with those of the selected friend and paints both
 * views. Start sends the first request and OnRequestSuccess the following ones: the two game lists
 * (63), both players' trophies for each common game (87), each common game's full trophy list
 * (86), then the icons (90 and 84). An answer is matched to its game or trophy only by the cursors
 * m_iRequest, m_iGameIcon and m_iTrophyIcon, so a step must have one request under way at a time.
 * m_pCommonIds, m_pCommon, m_pTotals and m_pShared share one index.
 */
#include "online/game/states/VantorFriendsCompare.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "online/game/CVantor.h"
#include "online/game/VantorStateHandler.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateFriends.h"
#include "online/game/states/VantorStateTrophy.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphics.h"
#include "online/portable/VantorPortable.h"
#include "online/service/CorvixUser.h"
#include "online/service/CorvixUserFriend.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "online/text/StringManager.h"

namespace
{

//! The cache name of a game's or trophy's icon ("<name>.png" in the save
//! folder).
std::string iconName(const char* kind, int id)
{
    // The kind keeps a game and a trophy with the same number apart: "Game-12" and "Trophy-12".
    return std::string(kind) + "-" + std::to_string(id);
}

//! A picture scaled into a size × size box, or the sprite's frame when none.
void paintIcon(VantorStateHandler* handler, const vantor::CGLImage* icon, int x, int y, int size,
               int frame, float frameScale)
{
    vantor::CVantorGraphics* g = handler->GetGraphics();
    if (icon && !icon->IsNull() && icon->m_iWidth > 0 && icon->m_iHeight > 0) {
        // Each axis has its own factor, so the picture always fills the box: 64 × 32 in a box of
        // 28 is scaled by 0.4375 and 0.875.
        g->BeginScale(float(size) / float(icon->m_iWidth), float(size) / float(icon->m_iHeight), x,
                      y);
        g->DrawRegion(icon, 0, 0, icon->m_iWidth, icon->m_iHeight, 0, x, y, 0);
        g->EndScale();
    } else if (CVantorASprite* sprite = handler->GetASprite(0)) {
        g->BeginScale(frameScale, frameScale, x, y);
        sprite->PaintFrame(g, frame, x, y, 0);
        g->EndScale();
    }
}

} // namespace

VantorFriendsCompare::VantorFriendsCompare(VantorStateFriends& screen) : m_screen(screen)
{}

VantorFriendsCompare::~VantorFriendsCompare()
{
    releaseCommon();
    delete[] m_pOwn;
}

// Drops all that belongs to one friend but keeps m_pOwn, which serves the next comparison too. The
// pointers are cleared because painting and the icon loaders test them. m_iCommonCount is not
// touched, so a caller that goes on using the object has to reset it.
void VantorFriendsCompare::releaseCommon()
{
    delete[] m_pFriend;
    delete[] m_pCommonIds;
    delete[] m_pCommon;
    delete[] m_pTotals;
    delete[] m_pShared;
    m_pFriend = nullptr;
    m_pCommonIds = nullptr;
    m_pCommon = nullptr;
    m_pTotals = m_pShared = nullptr;
    m_iFriendCount = 0;
}

// The result points into the list and is valid only until that list is freed. With a repeated id
// the first entry wins, and index is written only on a hit.
VantorGameInfo* VantorFriendsCompare::GetCommonGameInfo(VantorGameInfo* list, int count, int id,
                                                        int* index)
{
    for (int i = 0; list && i < count; ++i)
        if (list[i].id == id) {
            if (index)
                *index = i;
            return &list[i];
        }
    return nullptr;
}

bool VantorFriendsCompare::HasTheTrophy(const TrophyInfo* list, int count, int id)
{
    return VantorStateTrophy::HasTheTrophy(list, count, id);
}

// Copies the list out of the user component, because the player's and the friend's lists are read
// through the same getters. Even an empty list gives a non-null array; Start and the answer to 63
// rely on this, as they take a null m_pOwn to mean that the player's list has yet to come.
VantorGameInfo* VantorFriendsCompare::buildGameList(int& count)
{
    CorvixUser* user = VantorState::m_gl_user;
    count = user->getNumberUserGameList();
    VantorGameInfo* list = new VantorGameInfo[size_t(count > 0 ? count : 0)];
    for (int i = 0; i < count; ++i) {
        list[i].SetName(user->getUserGameName(i));
        list[i].id = vantor::QV_API_ATOI(user->getUserGamePID(i));
        list[i].score = user->getUserGameTrophy(i);
    }
    return list;
}

// Here i is an index into the common games, while id is a trophy's id.
bool VantorFriendsCompare::heldByEither(int i, int id) const
{
    const VantorGameInfo* own = record(true, i);
    const VantorGameInfo* other = record(false, i);
    return (own && HasTheTrophy(own->trophies, own->trophyCount, id)) ||
           (other && HasTheTrophy(other->trophies, other->trophyCount, id));
}

// Goes from a common index to the player's or the friend's entry by game id, since the same game
// may stand at different places in the two lists. Null for an index out of range or before the ids
// are built.
VantorGameInfo* VantorFriendsCompare::record(bool own, int i) const
{
    if (i < 0 || i >= m_iCommonCount || !m_pCommonIds)
        return nullptr;
    return own ? GetCommonGameInfo(m_pOwn, m_iOwnCount, m_pCommonIds[i], nullptr)
               : GetCommonGameInfo(m_pFriend, m_iFriendCount, m_pCommonIds[i], nullptr);
}

// Searches the player's whole list, not just the common games; null until that list has arrived.
// Friend does the same for the friend's list.
const VantorGameInfo* VantorFriendsCompare::Own(int id) const
{
    return GetCommonGameInfo(m_pOwn, m_iOwnCount, id, nullptr);
}

const VantorGameInfo* VantorFriendsCompare::Friend(int id) const
{
    return GetCommonGameInfo(m_pFriend, m_iFriendCount, id, nullptr);
}

void VantorFriendsCompare::Start()
{
    // With a count of 0 the previous friend's games are no longer painted, and late answers to 86
    // and 87 are ignored, though the old arrays live on until the new friend's list arrives.
    m_iCommonCount = 0;
    // The player's own list, asked for with a null name, is fetched once and kept; later
    // comparisons start straight with the friend's.
    if (!m_pOwn)
        VantorState::m_gl_user->sendGetUserGameList(nullptr, 0, 0);
    else
        VantorState::m_gl_user->sendGetUserGameList(
            VantorState::m_gl_userFriend->GetName(m_screen.SelectedFriend()), 0, 0);
}

// Needs m_iRequest below m_iCommonCount, as the id is read without a check.
void VantorFriendsCompare::requestTrophies(bool own)
{
    const std::string id = std::to_string(m_pCommonIds[m_iRequest]);
    const char* name = own ? VantorState::m_gl_user->getUserName()
                           : VantorState::m_gl_userFriend->GetName(m_screen.SelectedFriend());
    VantorState::m_gl_user->sendGetUserGameTrophyList(id.c_str(), name);
}

// True means that the answer belonged to the comparison and was used up here, even if it came too
// late to matter; false leaves it to the caller.
bool VantorFriendsCompare::OnRequestSuccess(int functionId, const char* data, int length)
{
    const std::string text(data ? data : "",
                           data && length > 0 ? strnlen(data, size_t(length)) : 0);
    CorvixUser* user = VantorState::m_gl_user;
    switch (functionId) {
    case 63:
        // Both lists come as function 63: without an own list this one is the player's, otherwise
        // the friend's.
        if (!m_pOwn) {
            m_pOwn = buildGameList(m_iOwnCount);
            user->sendGetUserGameList(
                VantorState::m_gl_userFriend->GetName(m_screen.SelectedFriend()), 0, 0);
            return true;
        }
        releaseCommon();
        m_pFriend = buildGameList(m_iFriendCount);
        m_pCommonIds = new int[size_t(m_iOwnCount > 0 ? m_iOwnCount : 1)];
        m_iCommonCount = 0;
        // The common games keep the order of the player's list: own ids 5, 9, 12 and friend ids
        // 12, 5 give 5, 12. They can't outnumber the own games, which is why the array has that
        // size.
        for (int i = 0; i < m_iOwnCount; ++i)
            if (GetCommonGameInfo(m_pFriend, m_iFriendCount, m_pOwn[i].id, nullptr))
                m_pCommonIds[m_iCommonCount++] = m_pOwn[i].id;
        m_iGameIcon = 0;
        m_iRequest = 0;
        // Nothing in common: the view opens empty and the chain of requests ends here.
        if (m_iCommonCount == 0) {
            m_screen.OpenCompare(0);
            return true;
        }
        m_bAwaitOwn = true;
        requestTrophies(true);
        return true;
    case 87: {
        if (m_iRequest >= m_iCommonCount)
            return true;
        VantorGameInfo* game = record(m_bAwaitOwn, m_iRequest);
        if (game) {
            delete[] game->trophies;
            game->trophies = VantorStateTrophy::processTrophyList(text.c_str(), int(text.size()),
                                                                  game->trophyCount);
        }
        // The two players take turns for each game. Two common games are asked for as own 0,
        // friend 0, own 1, friend 1, and only then does m_iRequest start over for the full lists.
        if (m_bAwaitOwn) {
            m_bAwaitOwn = false;
            requestTrophies(false);
            return true;
        }
        m_bAwaitOwn = true;
        if (++m_iRequest < m_iCommonCount) {
            requestTrophies(true);
            return true;
        }
        m_iRequest = 0;
        delete[] m_pCommon;
        delete[] m_pTotals;
        delete[] m_pShared;
        // These entries hold only an id at first: the trophies come with the answers to 86, the
        // names and shared counts from SortCommonGameList. The totals and shared counts start at
        // zero.
        m_pCommon = new VantorGameInfo[size_t(m_iCommonCount)];
        m_pTotals = new int[size_t(m_iCommonCount)]{};
        m_pShared = new int[size_t(m_iCommonCount)]{};
        for (int i = 0; i < m_iCommonCount; ++i)
            m_pCommon[i].id = m_pCommonIds[i];
        user->sendGetGameTrophyList(std::to_string(m_pCommonIds[0]).c_str());
        return true;
    }
    case 86: {
        if (!m_pCommon || m_iRequest >= m_iCommonCount)
            return true;
        VantorGameInfo& game = m_pCommon[m_iRequest];
        delete[] game.trophies;
        game.trophies =
            VantorStateTrophy::processTrophyList(text.c_str(), int(text.size()), game.trophyCount);
        // The number of trophies the game has at all, painted as the second figure of
        // "held/total".
        m_pTotals[m_iRequest] = game.trophyCount;
        if (++m_iRequest < m_iCommonCount) {
            user->sendGetGameTrophyList(std::to_string(m_pCommonIds[m_iRequest]).c_str());
            return true;
        }
        m_iRequest = 0;
        // Names and shared counts must be ready before the view opens. The icons come last because
        // they arrive one by one while the view is already shown.
        SortCommonGameList();
        m_screen.OpenCompare(m_iCommonCount);
        m_iGameIcon = 0;
        LoadGameIcon();
        return true;
    }
    case 90: {
        int start = 0, count = 0;
        if (m_pCommon && m_iGameIcon < m_iCommonCount &&
            VantorStateTrophy::GameIconSpan(text.c_str(), int(text.size()), start, count)) {
            VantorGameInfo& game = m_pCommon[m_iGameIcon];
            delete game.icon;
            game.icon =
                decodePicture(text.c_str() + start, count, iconName("Game", game.id).c_str());
        }
        // Moves on even when the answer held no usable picture, so one bad icon does not hold up
        // those after it.
        ++m_iGameIcon;
        LoadGameIcon();
        return true;
    }
    case 84: {
        // Finds the trophy again from the cursor and the screen's selected game; -1 when no such
        // game or trophy is there now, and the picture is then left out.
        const int index = SharedTrophy(m_iTrophyIcon);
        if (index >= 0 && !text.empty()) {
            TrophyInfo& trophy = m_pCommon[m_screen.SelectedGame()].trophies[index];
            delete trophy.icon;
            trophy.icon = decodePicture(text.c_str(), int(text.size()),
                                        iconName("Trophy", trophy.id).c_str());
        }
        ++m_iTrophyIcon;
        LoadTrophyIcon();
        return true;
    }
    default:
        return false;
    }
}

// A failed icon is skipped and the next one is asked for. Any other failure is left to the caller,
// and no further request of the chain is sent from here.
bool VantorFriendsCompare::OnRequestFailure(int functionId)
{
    if (functionId == 90) {
        ++m_iGameIcon;
        LoadGameIcon();
        return true;
    }
    if (functionId == 84) {
        ++m_iTrophyIcon;
        LoadTrophyIcon();
        return true;
    }
    return false;
}

// Leaves the order of the games as it is: it gives each common game its name from the player's
// list and counts the trophies that at least one of the two holds. It needs both players' trophies
// and the full lists, so it runs after the last answer to 86.
void VantorFriendsCompare::SortCommonGameList()
{
    for (int i = 0; m_pCommon && i < m_iCommonCount; ++i) {
        if (const VantorGameInfo* own = record(true, i))
            m_pCommon[i].SetName(own->name);
        int shared = 0;
        for (int t = 0; t < m_pCommon[i].trophyCount; ++t)
            if (heldByEither(i, m_pCommon[i].trophies[t].id))
                ++shared;
        m_pShared[i] = shared;
    }
}

// The screen must already have this game selected: the loader takes the game from SelectedGame,
// and the argument is only checked against the range.
void VantorFriendsCompare::OpenGame(int game)
{
    m_iTrophyIcon = 0;
    if (game < 0 || game >= m_iCommonCount || !m_pShared)
        return;
    LoadTrophyIcon();
}

int VantorFriendsCompare::SharedTrophy(int n) const
{
    const int game = m_screen.SelectedGame();
    if (!m_pCommon || game < 0 || game >= m_iCommonCount || n < 0)
        return -1;
    const VantorGameInfo& full = m_pCommon[game];
    // n counts down on held trophies only, as the && skips the decrement for the others. If the
    // second and fourth of four trophies are held, n = 0 gives 1, n = 1 gives 3 and n = 2 gives
    // -1.
    for (int t = 0; t < full.trophyCount; ++t)
        if (heldByEither(game, full.trophies[t].id) && n-- == 0)
            return t;
    return -1;
}

// Takes icons from the save folder in one go and stops at the first that is missing there, after
// asking the service for it. The answer or failure moves m_iGameIcon on and calls this again, so
// at most one request is sent per call.
void VantorFriendsCompare::LoadGameIcon()
{
    for (; m_pCommon && m_iGameIcon < m_iCommonCount; ++m_iGameIcon) {
        VantorGameInfo& game = m_pCommon[m_iGameIcon];
        vantor::CGLImage* icon = VantorState::LoadPicFromLocal(iconName("Game", game.id).c_str());
        if (!icon) {
            VantorState::m_gl_user->sendGetGameIcon(std::to_string(game.id).c_str());
            return;
        }
        delete game.icon;
        game.icon = icon;
    }
}

void VantorFriendsCompare::LoadTrophyIcon()
{
    // Only trophies that one of the two holds are listed, and fetched.
    for (int index; (index = SharedTrophy(m_iTrophyIcon)) >= 0; ++m_iTrophyIcon) {
        // The cursor counts held trophies, while index is the place in the full list, where the
        // icon is stored.
        TrophyInfo& trophy = m_pCommon[m_screen.SelectedGame()].trophies[index];
        vantor::CGLImage* icon =
            VantorState::LoadPicFromLocal(iconName("Trophy", trophy.id).c_str());
        if (!icon) {
            VantorState::m_gl_user->sendGetTrophyIcon(trophy.id);
            return;
        }
        delete trophy.icon;
        trophy.icon = icon;
    }
}

// ---- painting -------------------------------------------------------------

void VantorFriendsCompare::paintPlayers()
{
    VantorStateHandler* handler = m_screen.m_pHandler;
    vantor::CVantorGraphics* g = handler->GetGraphics();
    const int friendIndex = m_screen.SelectedFriend();
    CorvixUserFriend* friends = VantorState::m_gl_userFriend;
    // A width and height of 0 leave the avatars at their own size.
    m_screen.PaintAvatar(g_pAvatarImage, 40, 65, 0, 0);
    m_screen.PaintAvatar(m_screen.Avatar(friendIndex), 376, 65, 0, 0);
    if (CVantorFont* font = handler->GetFont(3)) {
        font->DrawString(g, VantorState::m_gl_user->getUserName(), 120, 65, 20, 90);
        const char* name = friends->GetName(friendIndex);
        font->DrawString(g, name ? name : "", 360, 65, 24, 90);
        font->DrawString(g, vantor::GetString(156, -1), 120, 85, 20);
        font->DrawString(g, vantor::GetString(157, -1), 360, 85, 24);
        font->DrawNumber(g, VantorState::m_gl_user->getTotalTrophy(), 120, 105, 20);
        font->DrawNumber(g, friends->GetTotalTrophyScore(friendIndex), 360, 105, 24);
    }
}

void VantorFriendsCompare::paintHeld(int held, int total, int x, int y)
{
    // Room for two ints of 11 characters each, the slash and the final zero, 24 bytes in all.
    char text[32];
    std::snprintf(text, sizeof(text), "%d/%d", held, total);
    if (CVantorFont* font = m_screen.m_pHandler->GetFont(3))
        font->DrawString(m_screen.m_pHandler->GetGraphics(), text, x, y, 17);
}

void VantorFriendsCompare::PaintCompare()
{
    VantorStateHandler* handler = m_screen.m_pHandler;
    vantor::CVantorGraphics* g = handler->GetGraphics();
    CVantorASprite* sprite = handler->GetASprite(0);
    if (sprite) {
        sprite->PaintFrame(g, 0, 0, 0, 0);
        sprite->PaintFrame(g, 2, 0, 0, 0);
    }
    if (CVantorFont* font = handler->GetFont(1))
        font->DrawString(g, vantor::GetString(235, -1), 180, 27, 17);
    paintPlayers();
    const VantorStateFriends::FriendScroll& list = m_screen.List(1);
    g->SetClip(0, list.first, 480, list.view());
    CVantorFont* font = handler->GetFont(3);
    for (int i = 0; i < m_iCommonCount && m_pCommon; ++i) {
        // Rows are 30 pixels high: with an offset of 45, row 3 starts 90 - 45 = 45 pixels below
        // the top of the list.
        const int y = list.first + 30 * i - list.offset;
        // Skips rows wholly outside the list; the clip set above cuts those partly inside.
        if (y + 30 < list.first || y > list.bottom)
            continue;
        if (i % 2 == 0 && sprite)
            sprite->PaintFrame(g, 291, 0, y, 0);
        const VantorGameInfo* own = record(true, i);
        const VantorGameInfo* other = record(false, i);
        if (font) {
            font->DrawNumber(g, own ? own->score : 0, 85, y + 8, 17);
            font->DrawNumber(g, other ? other->score : 0, 375, y + 8, 17);
        }
        paintHeld(own ? own->trophyCount : 0, m_pTotals[i], 170, y + 8);
        paintIcon(handler, m_pCommon[i].icon, 220, y + 2, 28, 224, 28.0f / 64.0f);
        paintHeld(other ? other->trophyCount : 0, m_pTotals[i], 290, y + 8);
    }
    // The clip has to go before the scroll bar is painted, or the bar would be cut to the list's
    // area as well.
    g->ResetClip();
    PaintScrollBar(1);
}

// Four lines, kColumnLine apart: name, caption, score and held/total. A null name is painted as an
// empty text.
void VantorFriendsCompare::paintColumn(const char* name, int caption, int score, int held,
                                       int total, int x)
{
    vantor::CVantorGraphics* g = m_screen.m_pHandler->GetGraphics();
    CVantorFont* font = m_screen.m_pHandler->GetFont(3);
    if (!font)
        return;
    font->DrawString(g, name ? name : "", x, kColumnTop, 17, 80);
    font->DrawString(g, vantor::GetString(caption, -1), x, kColumnTop + kColumnLine, 17);
    font->DrawNumber(g, score, x, kColumnTop + 2 * kColumnLine, 17);
    paintHeld(held, total, x, kColumnTop + 3 * kColumnLine);
}

void VantorFriendsCompare::PaintCompareDetail()
{
    VantorStateHandler* handler = m_screen.m_pHandler;
    vantor::CVantorGraphics* g = handler->GetGraphics();
    CVantorASprite* sprite = handler->GetASprite(0);
    const int game = m_screen.SelectedGame();
    if (sprite) {
        sprite->PaintFrame(g, 0, 0, 0, 0);
        sprite->PaintFrame(g, 2, 0, 0, 0);
    }
    // Tested after the background, so the view still has its backdrop when no valid game is
    // selected.
    if (!m_pCommon || game < 0 || game >= m_iCommonCount)
        return;
    const VantorGameInfo& full = m_pCommon[game];
    const VantorGameInfo* own = record(true, game);
    const VantorGameInfo* other = record(false, game);
    // The game's icon below the title band, at the left of the trophies'
    // icons; each player's column above that player's marks.
    paintIcon(handler, full.icon, 50, kColumnTop + 4, 64, 224, 1.0f);
    if (CVantorFont* font = handler->GetFont(1))
        font->DrawString(g, full.name, 180, 27, 17, 200);
    const int friendIndex = m_screen.SelectedFriend();
    paintColumn(VantorState::m_gl_user->getUserName(), 156, own ? own->score : 0,
                own ? own->trophyCount : 0, m_pTotals[game], kOwnMarkX + 10);
    paintColumn(VantorState::m_gl_userFriend->GetName(friendIndex), 157, other ? other->score : 0,
                other ? other->trophyCount : 0, m_pTotals[game], kFriendMarkX + 10);
    const VantorStateFriends::FriendScroll& list = m_screen.List(2);
    g->SetClip(0, list.first, 480, list.view());
    CVantorFont* font = handler->GetFont(3);
    for (int t = 0, row = -1; t < full.trophyCount; ++t) {
        const TrophyInfo& trophy = full.trophies[t];
        const bool mine = own && HasTheTrophy(own->trophies, own->trophyCount, trophy.id);
        const bool theirs = other && HasTheTrophy(other->trophies, other->trophyCount, trophy.id);
        if (!mine && !theirs)
            continue;
        // Counts the listed trophies, as SharedTrophy does: if those at 1 and 4 of the full list
        // are held, they take rows 0 and 1. It must be raised before the visibility test, or rows
        // below a scrolled-out one would move up.
        ++row;
        const int y = list.first + list.rowHeight * row - list.offset;
        if (y + list.rowHeight < list.first || y > list.bottom)
            continue;
        if (row % 2 == 0 && sprite)
            sprite->PaintFrame(g, 280, 0, y, 0);
        // Without its picture a trophy shows the default icon at the
        // picture's size.
        paintIcon(handler, trophy.icon, 70, y + 1, 32, 224, 0.5f);
        if (font)
            font->DrawString(g, trophy.name ? trophy.name : "", 110, y + 15, 6, 160);
        if (sprite) {
            // Frame 193 marks a trophy the player holds and 194 one he lacks; the friend's column
            // uses the same pair.
            sprite->PaintFrame(g, mine ? 193 : 194, kOwnMarkX, y + 5, 0);
            sprite->PaintFrame(g, theirs ? 193 : 194, kFriendMarkX, y + 5, 0);
        }
    }
    g->ResetClip();
    PaintScrollBar(2);
}

void VantorFriendsCompare::PaintScrollBar(int list)
{
    const VantorStateFriends::FriendScroll& scroll = m_screen.List(list);
    CVantorASprite* sprite = m_screen.m_pHandler->GetASprite(0);
    // A list that fits its view has a range of 0 and gets no bar.
    if (scroll.range() == 0 || !sprite)
        return;
    vantor::CVantorGraphics* g = m_screen.m_pHandler->GetGraphics();
    sprite->PaintFrame(g, list == 1 ? 282 : 283, 0, 0, 0);
    sprite->PaintFrame(g, 98, scroll.barX - 5, scroll.top + scroll.thumb - 6, 0);
}
