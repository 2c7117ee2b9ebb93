/*
 * Runs the friends screen as a set of sub-screens picked by m_iSubScreen, on which
 * UpdateAnimation, HandleEvent and Paint switch. Actions that need the server move to BUSY and
 * send a request; OnRequestSuccess or OnRequestFailure then chooses the next sub-screen, often the
 * one kept in m_iPrevSubScreen. List 0 in m_lists holds the friends, lists 1 and 2 the compare
 * pages, whose answers and painting go through m_pCompare. Inviting a friend first reloads the
 * friends and finds the friend again by name, as rows may have moved. Given a name buffer, the
 * screen is a picker that fills it and closes.
 */
#include "online/game/states/VantorStateFriends.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "game/core/ShellServices.h"
#include "online/chat/CorvixChat.h"
#include "online/chat/CorvixChatRoom.h"
#include "online/game/CVantor.h"
#include "online/game/VantorStateHandler.h"
#include "online/game/states/VantorFriendsCompare.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateChat.h"
#include "online/game/states/VantorStateEdit.h"
#include "online/game/states/VantorStateMessage.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphics.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/portable/VantorPortable.h"
#include "online/service/CorvixLogin.h"
#include "online/service/CorvixMessage.h"
#include "online/service/CorvixUser.h"
#include "online/service/CorvixUserFriend.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "online/text/StringManager.h"

using vantor::QV_DEBUG_OUT;

namespace
{

// One button of the tables below. makeMenu turns it into a menu item, and its Id comes back in
// OnMenuItemClicked.
struct SItem
{
    int Id;
    vantor::_TouchRect Rect;
    int Normal, Pressed; // frames before the picture set's step
    int OffsetX, OffsetY;
    int Title; // string id, -1 for none
    int Font;
    int TitleX, TitleY, Anchor;
};

// The picture set's step of the invitation, message and compare buttons.
constexpr int kSetStep = 8;

const SItem k_add[] = {{1280, {406, 0, 62, 65}, 128, 129, 0, -33, -1, 3, 0, 0, 3}};
// Frames 37 to 40 are the normal and 41 to 44 the pressed pictures of the lower four buttons;
// makeMenu shifts them to the picture set in use.
const SItem k_detail[] = {{1536, {400, 20, 69, 71}, 77, 78, 0, 0, 219, 3, 34, 71, 17},
                          {1537, {105, 175, 165, 64}, 37, 41, 0, 0, -1, 3, 0, 0, 3},
                          {1538, {277, 175, 165, 64}, 38, 42, 0, 0, -1, 3, 0, 0, 3},
                          {1540, {277, 242, 165, 64}, 40, 44, 0, 0, -1, 3, 0, 0, 3},
                          {1539, {105, 242, 165, 64}, 39, 43, 0, 0, -1, 3, 0, 0, 3}};
const SItem k_game[] = {{1541, {78, 187, 158, 37}, 273, 274, 0, 0, 194, 5, 79, 18, 3},
                        {1542, {244, 187, 158, 37}, 275, 276, 0, 0, 195, 5, 79, 18, 3}};

int pictureSet()
{
    const int lang = sectionLanguage();
    // A language outside 0 to 5 uses entry 0, so the index stays within the map's first six
    // entries.
    return ZEZ_LANG_MAP[lang >= 0 && lang < 6 ? lang : 0];
}

// The table's length comes from its type, so a button can be added to a table without changing a
// count. The caller owns the menu returned.
template <size_t N>
VantorMenu* makeMenu(CorvixObserver* observer, const SItem (&items)[N], int step)
{
    VantorMenu* menu = new VantorMenu(0, 0);
    for (const SItem& item : items) {
        // A title of -1 means no text and must not reach GetString as an id.
        menu->AddMenuItem(observer, item.Id,
                          item.Title < 0 ? "" : vantor::GetString(item.Title, -1), item.Rect);
        if (VantorMenuItem* added = menu->GetItemById(item.Id)) {
            // Only buttons whose normal frame is 37 to 44 have a picture per set. With set 2 the
            // step is 16, so frames 37 and 41 become 53 and 57; the add button's 128 stays.
            const int shift = item.Normal >= 37 && item.Normal <= 44 ? step : 0;
            added->SetFont(item.Font, 0);
            added->SetPic(0, item.Normal + shift, item.OffsetX, item.OffsetY);
            added->SetSelPic(0, item.Pressed + shift, item.OffsetX, item.OffsetY);
            added->SetTitlePos(item.TitleX, item.TitleY, item.Anchor, 0);
        }
    }
    return menu;
}

bool inside(const vantor::_TouchRect& rect, int x, int y)
{
    return rect.Contain(vantor::_TouchPoint{x, y});
}

//! The flag of a country code in the flags sprite (its frames start at the
//! first country).
int flagFrame(const char* country)
{
    return VantorState::CountryToIndex(country) - 1;
}

//! A flag at half scale.
void paintFlag(VantorStateHandler* handler, const char* country, int x, int y)
{
    CVantorASprite* flags = handler->GetASprite(1);
    if (!flags)
        return;
    vantor::CVantorGraphics* g = handler->GetGraphics();
    g->BeginScale(0.5f, 0.5f, x, y);
    flags->PaintFrame(g, flagFrame(country), x, y, 0);
    g->EndScale();
}

//! Base64 of a text, owned by the caller's string.
std::string encodeText(const char* text)
{
    // base64_encode sets both. The result is copied by its length before the array is freed, and
    // no result gives an empty text.
    char* out = nullptr;
    int length = 0;
    base64_encode(reinterpret_cast<const unsigned char*>(text ? text : ""),
                  text ? int(std::strlen(text)) : 0, out, length);
    const std::string encoded = out && length > 0 ? std::string(out, size_t(length)) : "";
    delete[] out;
    return encoded;
}

} // namespace

// With a buffer given, the screen on top at this moment is taken as the buffer's owner, so the
// picker must be made while its caller is still on top. selectRow checks that owner before it
// writes.
VantorStateFriends::VantorStateFriends(VantorStateHandler* handler, char* picked)
    : VantorState(handler, true), m_pPicked(picked),
      m_pickedOwner(picked && handler ? handler->GetCurState() : nullptr)
{
    EnableGo(false);
    if (VantorMenuItem* back = m_pMenu ? m_pMenu->GetItemById(0) : nullptr) {
        back->SetTitle("");
        back->SetPic(0, 8, 0, 2);
        back->SetSelPic(0, 9, 0, 2);
    }
    const int step = kSetStep * pictureSet();
    m_pAddMenu = makeMenu(this, k_add, step);
    m_pDetailMenu = makeMenu(this, k_detail, step);
    m_pConfirmMenu = CVantorMessageBox::GenerateConfirmMenu(this);
    m_pGameMenu = makeMenu(this, k_game, step);
    // Without the game button the chat button moves to the middle of the two places: (105 + 277) /
    // 2 = 191. Its pictures are moved by the same 86 (277 - 191), in both states, so that they
    // stay with the touch area.
    if (g_pVantorInstance && !g_pVantorInstance->m_bInviteToPlay) {
        if (VantorMenuItem* game = m_pDetailMenu->GetItemById(1537))
            game->SetVisible(false);
        if (VantorMenuItem* chat = m_pDetailMenu->GetItemById(1538)) {
            chat->m_rect.x = 191;
            chat->SetPic(0, 38 + step, -86, 0);
            chat->SetSelPic(0, 42 + step, -86, 0);
        }
    }
    if (!m_pMessageBox)
        m_pMessageBox = new CVantorMessageBox("", "");
    // Rows shown, row height, top, scroll bar x, row 0's place.
    const int table[3][5] = {{4, 50, 58, 0, 58}, {4, 30, 164, 438, 169}, {3, 48, 138, 438, 138}};
    const VantorMenuItem* back = m_pMenu ? m_pMenu->GetItemById(0) : nullptr;
    // The lists end where the back button begins, so rows do not run beneath it; without the
    // button they end at 320.
    const int bottom = back ? back->GetRect().y : 320;
    for (int i = 0; i < 3; ++i) {
        m_lists[i].rows = table[i][0];
        m_lists[i].rowHeight = table[i][1];
        m_lists[i].top = table[i][2];
        m_lists[i].barX = table[i][3];
        m_lists[i].first = table[i][4];
        m_lists[i].bottom = bottom;
    }
    m_pCompare = new VantorFriendsCompare(*this);
    // Comes after the lists are set up, because it fills in list 0's count and offset and starts
    // the avatar requests.
    ChangeFriendCount(m_gl_userFriend ? m_gl_userFriend->GetFriendsCount() : 0);
}

VantorStateFriends::~VantorStateFriends()
{
    delete m_pAddMenu;
    delete m_pDetailMenu;
    delete m_pConfirmMenu;
    delete m_pGameMenu;
    delete m_pCompare;
    // A slot without a picture is null, which delete ignores.
    for (int i = 0; i < m_iAvatarCount; ++i)
        delete m_pAvatars[i];
    delete[] m_pAvatars;
}

bool VantorStateFriends::CheckExist(const char* name)
{
    // Case is ignored, so "Bob" counts as known when "bob" is a friend. A null name or no friend
    // list ends the loop at once with false.
    for (int i = 0; name && m_gl_userFriend && i < m_gl_userFriend->GetFriendsCount(); ++i) {
        const char* known = m_gl_userFriend->GetName(i);
        if (known && strcasecmp(known, name) == 0)
            return true;
    }
    return false;
}

const vantor::CGLImage* VantorStateFriends::Avatar(int index) const
{
    // Null means a row out of range or a picture that has not arrived yet; a failed download is an
    // empty image instead.
    return index >= 0 && index < m_iAvatarCount ? m_pAvatars[index] : nullptr;
}

// ---- avatars --------------------------------------------------------------

void VantorStateFriends::ChangeFriendCount(int n)
{
    // The old pictures are freed by the old count, before it is replaced. Rows may stand for other
    // friends after a reload, so no picture is carried over.
    for (int i = 0; i < m_iAvatarCount; ++i)
        delete m_pAvatars[i];
    delete[] m_pAvatars;
    m_pAvatars = nullptr;
    m_iAvatarCount = n > 0 ? n : 0;
    // The braces set the slots to null, which is what the two loading methods below take as "still
    // to load".
    if (m_iAvatarCount > 0)
        m_pAvatars = new vantor::CGLImage* [size_t(m_iAvatarCount)] {};
    m_lists[0].count = m_iAvatarCount;
    m_iAvatarIndex = -1;
    // Setting the old offset again cuts it to the new range when the list has become shorter.
    ChangeOffset(m_lists[0].offset, 0);
    // First all rows get what the cache holds; then a download is asked for the first row still
    // empty.
    LoadAllFriendAvatar();
    UpdateFriendAvatar();
}

void VantorStateFriends::LoadAllFriendAvatar()
{
    for (int i = 0; i < m_iAvatarCount; ++i)
        if (!m_pAvatars[i])
            m_pAvatars[i] = LoadPicFromLocal(m_gl_userFriend->GetAvatarId(i));
}

void VantorStateFriends::UpdateFriendAvatar()
{
    // Asks for one picture at a time: it stops at the first empty slot, and nextAvatar calls it
    // again after the answer. The cache is tried once more for each slot, because an earlier
    // download may have brought the same picture.
    for (int i = 0; i < m_iAvatarCount; ++i) {
        if (m_pAvatars[i])
            continue;
        m_pAvatars[i] = LoadPicFromLocal(m_gl_userFriend->GetAvatarId(i));
        if (m_pAvatars[i])
            continue;
        // Tells avatarAnswer which row the coming picture is for; -1 means that none is under way.
        m_iAvatarIndex = i;
        m_gl_user->sendDownloadAvatar(m_gl_userFriend->GetAvatarId(i));
        return;
    }
    m_iAvatarIndex = -1;
}

void VantorStateFriends::avatarAnswer(const char* text, int length)
{
    const int i = m_iAvatarIndex;
    // An answer with no row waiting, or for a row beyond the present list, is dropped.
    if (i < 0 || i >= m_iAvatarCount)
        return;
    delete m_pAvatars[i];
    m_pAvatars[i] = pictureFromAnswer(text, length, m_gl_userFriend->GetAvatarId(i));
}

void VantorStateFriends::nextAvatar()
{
    UpdateFriendAvatar();
}

// ---- lists ----------------------------------------------------------------

void VantorStateFriends::ChangeOffset(int value, int list)
{
    FriendScroll& s = m_lists[list];
    // The offset is kept within 0 to range(), and the thumb moves in proportion: with view() 120,
    // range() 300 and offset 150 it stands at 60. A list too short to scroll has range 0, which
    // must not be divided by.
    const int range = s.range();
    s.offset = value < 0 ? 0 : value > range ? range : value;
    // The thumb runs over the height the rows show in.
    s.thumb = range > 0 ? s.view() * s.offset / range : 0;
}

void VantorStateFriends::UpdateAnimationList(int list)
{
    FriendScroll& s = m_lists[list];
    if (s.dragging) {
        // While held, the speed is the step made since prevOffset was last set. A finger that
        // rests for an update brings it to 0, so the list does not glide after the lift.
        s.velocity = s.offset - s.prevOffset;
        s.prevOffset = s.offset;
    } else if (s.velocity != 0) {
        // A released list slows by s.rows per update while it is fast, then by 1, and at speed 1
        // creeps on until a row's edge is reached. With 4 rows a speed of 10 goes to 6, 2 and 1,
        // unless an end or a row's edge stops it earlier.
        const int v = s.velocity;
        const int size = v < 0 ? -v : v;
        const int sign = v < 0 ? -1 : 1;
        ChangeOffset(s.offset + v, list);
        if (s.offset == 0 || s.offset == s.range())
            s.velocity = 0; // an end
        else if (size > s.rows)
            s.velocity = sign * (size - s.rows);
        else if (s.offset % s.rowHeight == 0)
            s.velocity = 0;
        else if (size > 1)
            s.velocity = sign * (size - 1);
    }
    if (!m_pPicked) {
        m_pAddMenu->Update();
        // The entry screen writes the typed name into m_szAddName; a list update after it closes
        // is what picks the name up.
        checkAddFriend();
    }
}

// The base class sees the event first, for the back button. Then a press (kind 1) takes hold of
// the scroll bar or the rows, a move (3) scrolls, and a lift (2) or cancel (4) lets go. What the
// list does not take goes to the add menu, except in the picker.
bool VantorStateFriends::HandleEventList(int list, const vantor::_event& event)
{
    // A cancel ends the list's own press too, whatever the back item held.
    if (VantorState::HandleEvent(event) && event.kind != 4)
        return true;
    FriendScroll& s = m_lists[list];
    const int height = s.bottom - s.top;
    bool taken = false;
    if (event.kind == 1) {
        // List 0 has no bar to grab. The grab box is 30 by 30 round the thumb: for list 1 with
        // thumb 0 it begins at x 428 (438 - 10) and y 153 (164 - 11). It is tested first because
        // it overlaps the rows, which reach to x 435.
        if (list > 0 &&
            inside(vantor::_TouchRect{int16_t(s.barX - 10), int16_t(s.top + s.thumb - 11), 30, 30},
                   event.x, event.y)) {
            m_bBarGrabbed = true;
            taken = true;
        } else if (event.y >= s.top && event.y <= s.top + height &&
                   (list == 0 || (event.x >= 25 && event.x <= 435))) {
            s.lastY = event.y;
            s.dragging = true;
            s.moved = false;
            // Starts the speed from rest, so the jump from an older offset is not taken for a fast
            // drag.
            s.prevOffset = s.offset;
            taken = true;
        }
    } else if (event.kind == 3) {
        if (m_bBarGrabbed) {
            // The reverse of ChangeOffset's thumb sum: 60 below the bar's start, with view() 120
            // and range() 300, gives offset 150. ChangeOffset cuts off values beyond the ends.
            if (s.range() > 0)
                ChangeOffset((event.y - s.top - 4) * s.range() / s.view(), list);
            taken = true;
        } else if (s.dragging) {
            s.prevOffset = s.offset;
            // Moving the finger up scrolls down the list: from y 200 to 190 adds 10 to the offset.
            ChangeOffset(s.offset + s.lastY - event.y, list);
            // One step of more than 2 makes the touch a drag, so its lift selects no row; smaller
            // steps still count as a tap. The step is worked out before lastY is replaced.
            const int step = s.lastY - event.y;
            if (step > 2 || step < -2)
                s.moved = true;
            s.lastY = event.y;
            taken = true;
        }
    } else if (event.kind == 2 || event.kind == 4) {
        // A cancel lets go as a lift does but selects no row; a dragged list
        // glides on.
        if (m_bBarGrabbed) {
            m_bBarGrabbed = false;
            taken = true;
        } else if (s.dragging) {
            s.dragging = false;
            taken = true;
            if (event.kind == 2 && !s.moved && list < 2 &&
                inside(vantor::_TouchRect{34, int16_t(s.top), 413, int16_t(height)}, event.x,
                       event.y)) {
                // In list 0 a lift at y 170 with offset 30 gives (170 + 30 - 58) / 50 = 2, the
                // third row. The count check drops a tap below the last row.
                const int row = (event.y + s.offset - s.top) / s.rowHeight;
                if (row >= 0 && row < s.count) {
                    // Stops the glide, so the list stands still when the user comes back to it.
                    s.velocity = 0;
                    selectRow(list, row);
                }
            }
        }
    }
    if (!taken && !m_pPicked)
        return m_pAddMenu->HandleEvent(event);
    return taken;
}

void VantorStateFriends::selectRow(int list, int row)
{
    if (list == 1) {
        m_iSelectedGame = row;
        // The count goes in before the offset is set, so ChangeOffset works with the length of
        // this game's list and not the last one's.
        m_lists[2].count = m_pCompare->Shared(row);
        m_lists[2].thumb = 0;
        ChangeOffset(0, 2);
        m_iSubScreen = COMPARE_DETAIL;
        m_pCompare->OpenGame(row);
        return;
    }
    // A friend in state 4 can be neither opened nor picked.
    if (m_gl_userFriend->GetState(row) == 4)
        return;
    // If the buffer's owner has left the stack nothing is written, but the picker still closes.
    if (m_pPicked) {
        // A name that does not fit the caller's buffer whole is not taken.
        if (m_pickedOwner.get(m_pHandler) &&
            !copyName(m_pPicked, kPickedNameSize, m_gl_userFriend->GetName(row)))
            m_pPicked[0] = '\0';
        m_pHandler->PopVantorState(true);
        return;
    }
    m_iSelectedFriend = row;
    m_iSubScreen = DETAIL;
}

// ---- adding a friend ------------------------------------------------------

void VantorStateFriends::checkAddFriend()
{
    // An empty name means that nothing is waiting. Otherwise the user's own name, a name that
    // fails CheckInput and a friend already listed each end in a message, and the request goes out
    // only when all three tests are passed.
    if (!m_szAddName[0])
        return;
    const char* own = m_gl_user->getUserName();
    if (own && strcasecmp(own, m_szAddName) == 0) {
        ShowMessage(vantor::GetString(22, -1), vantor::GetString(175, -1), LIST);
    } else if (!CheckInput(m_szAddName)) {
        ShowMessage(vantor::GetString(22, -1), GetErrorString(67), LIST);
    } else if (CheckExist(m_szAddName)) {
        ShowMessage(vantor::GetString(22, -1), GetErrorString(1005), LIST);
    } else {
        m_gl_userFriend->sendAddUserFriend(m_szAddName, vantor::GetString(151, -1));
        m_iPrevSubScreen = m_iSubScreen;
        m_iSubScreen = BUSY;
    }
    // Cleared after each outcome, so the same name is not checked again on the next update.
    m_szAddName[0] = '\0';
}

void VantorStateFriends::ShowMessage(const char* title, const char* text, int previous)
{
    m_pMessageBox->SetTitle(title);
    m_pMessageBox->SetText(text);
    // The delete question uses the same box with button type 1, so the type has to be set back
    // here.
    m_pMessageBox->SetButtonType(0);
    // This is both the page painted beneath the box and the one that the closing lift goes back
    // to.
    m_iPrevSubScreen = previous;
    m_iSubScreen = MESSAGE;
}

void VantorStateFriends::GoBusy()
{
    // The page left is remembered so that paintUnder has something to draw under the loading sign
    // and a failure has a page to go back to.
    m_iPrevSubScreen = m_iSubScreen;
    m_iSubScreen = BUSY;
}

void VantorStateFriends::OpenCompare(int count)
{
    m_lists[1].count = count;
    m_lists[1].thumb = 0;
    ChangeOffset(0, 1);
    m_iSubScreen = COMPARE;
}

// ---- menus ----------------------------------------------------------------

void VantorStateFriends::OnMenuItemClicked(int id)
{
    // Read before the switch for the cases that need a name; it may be null, so the copies below
    // fall back to an empty text.
    const char* selected = m_gl_userFriend->GetName(m_iSelectedFriend);
    switch (id) {
    case 0:
        // Back goes up one level at a time: from a compared game to the compare list, to the
        // friend's page, to the friends list. From the list it falls through to the base class.
        if (m_iSubScreen == DETAIL) {
            m_iSubScreen = LIST;
            return;
        }
        if (m_iSubScreen == COMPARE) {
            ChangeOffset(0, 1);
            m_iSubScreen = DETAIL;
            return;
        }
        if (m_iSubScreen == COMPARE_DETAIL) {
            ChangeOffset(0, 2);
            m_iSubScreen = COMPARE;
            return;
        }
        break;
    case 1280:
        if (m_iSubScreen != LIST)
            return;
        // The entry screen edits this buffer directly, so it is emptied first to start blank. This
        // screen is passed as the owner, and the text is written back only while it is on the
        // stack.
        m_szAddName[0] = '\0';
        m_pHandler->PushVantorState(new VantorStateEdit(m_pHandler, vantor::GetString(168, -1),
                                                        m_szAddName, false, 15, false, this));
        return;
    case 1536:
        m_pMessageBox->SetTitle(vantor::GetString(38, -1));
        m_pMessageBox->SetText(vantor::GetString(37, -1));
        m_pMessageBox->SetButtonType(1);
        // Deleting is asked first: kConfirm sends the request and kCancel goes back to the
        // friend's page.
        m_iPrevSubScreen = m_iSubScreen;
        m_iSubScreen = CONFIRM;
        return;
    case CVantorMessageBox::kConfirm:
        m_iSubScreen = BUSY;
        m_gl_userFriend->sendDelUserFriend(selected);
        return;
    case CVantorMessageBox::kCancel:
        m_iSubScreen = DETAIL;
        return;
    case 1537:
        // Copied because the friends are reloaded before the game starts, and the row may then be
        // another friend's.
        std::snprintf(m_szInvitedName, sizeof(m_szInvitedName), "%s", selected ? selected : "");
        m_iSubScreen = GAME_CHOICE;
        return;
    case 1541:
    case 1542:
        // Kept until startGame hands it to autoStartGame: item 1541 gives 1, item 1542 gives 3.
        m_iInvitationGame = id == 1541 ? 1 : 3;
        m_bInviteGamePending = true;
        // Set by hand, as GoBusy would remember the game choice; a failed reload should end on the
        // friend's page.
        m_iPrevSubScreen = DETAIL;
        m_iSubScreen = BUSY;
        m_gl_userFriend->sendGetUserFriends(0, 0);
        return;
    case 1538:
        GoBusy();
        // Tells friendsRefreshed to go on with the chat invitation when the reload answers.
        m_bInviteChatPending = true;
        std::snprintf(m_szInvitedName, sizeof(m_szInvitedName), "%s", selected ? selected : "");
        m_gl_userFriend->sendGetUserFriends(0, 0);
        return;
    case 1539:
        std::snprintf(m_szMessageTo, sizeof(m_szMessageTo), "%s", selected ? selected : "");
        m_pHandler->PushVantorState(new VantorStateMessage(m_pHandler, m_szMessageTo));
        return;
    case 1540:
        // BUSY is set before Start, so that a sub-screen chosen from there on is not overwritten.
        GoBusy();
        m_pCompare->Start();
        return;
    default:
        break;
    }
    VantorState::OnMenuItemClicked(id);
}

// ---- answers --------------------------------------------------------------

void VantorStateFriends::friendsRefreshed()
{
    // The avatars are rebuilt before anything else, so they match the reloaded rows.
    ChangeFriendCount(m_gl_userFriend->GetFriendsCount());
    // A plain reload, as after adding or deleting a friend, just returns to the remembered page.
    if (!m_bInviteGamePending && !m_bInviteChatPending) {
        m_iSubScreen = m_iPrevSubScreen;
        return;
    }
    int found = -1;
    // Stops at the first match. Case is ignored, as in CheckExist.
    for (int i = 0; found < 0 && i < m_gl_userFriend->GetFriendsCount(); ++i) {
        const char* name = m_gl_userFriend->GetName(i);
        if (name && strcasecmp(name, m_szInvitedName) == 0)
            found = i;
    }
    // The friend is no longer in the list: row 0 is selected in place of the old row, and both
    // pending flags are dropped so that a later reload does not take the invitation up again.
    if (found < 0) {
        m_iSelectedFriend = 0;
        ShowMessage(vantor::GetString(22, -1), vantor::GetString(210, -1), LIST);
        m_bInviteGamePending = m_bInviteChatPending = false;
        return;
    }
    m_iSelectedFriend = found;
    if (m_bInviteGamePending) {
        m_bInviteGamePending = false;
        // The game starts only after the logout is answered, by OnRequestSuccess with 17 or by a
        // failure. The sub-screen stays BUSY until then.
        m_bLogoutThenStart = true;
        m_gl_login->SendLogout();
        return;
    }
    m_bInviteChatPending = false;
    inviteToChat(found);
}

void VantorStateFriends::inviteToChat(int index)
{
    // The texts are fetched in the friend's language, not the user's, as the friend is the one who
    // reads them.
    const int lang = getLangIndexFromServer(m_gl_userFriend->GetCurrentLanguage(index));
    const char* reason = vantor::GetString(159, lang);
    const char* own = m_gl_user->getUserName();
    if (m_gl_userFriend->GetState(index) == 2) {
        // Leaves BUSY before the room is made, so a failed room ends on the friend's page and not
        // under the loading sign.
        m_iSubScreen = DETAIL;
        char room[64];
        // The room is named after the user: "bob" gives "1-bob". A longer name is cut to fit the
        // 64 bytes.
        std::snprintf(room, sizeof(room), "1-%s", own ? own : "");
        vantor::CorvixChatRoom* made = m_gl_chat ? m_gl_chat->CreateChatRoom(room, own) : nullptr;
        if (!made) {
            QV_DEBUG_OUT("[VantorStateFriends] Create chat room failed!\n");
            return;
        }
        char lower[128];
        vantor::CorvixChat::ToLower(m_gl_userFriend->GetName(index), lower);
        // The invitation goes out before the chat screen is pushed with the same room.
        made->Invite(lower, reason, own);
        m_pHandler->PushVantorState(new VantorStateChat(m_pHandler, made));
        return;
    }
    // A friend in a state other than 2 gets the invitation as a message, with title and text in
    // Base64. The sub-screen stays BUSY until 77 or a failure answers.
    const std::string title = encodeText(vantor::GetString(166, lang));
    const std::string body = encodeText(reason);
    // The length passed is that of the encoded text: 3 plain bytes count as 4 here.
    m_gl_message->SendOnlineMessage(m_gl_userFriend->GetName(index), 2, title.c_str(), body.c_str(),
                                    int(body.size()));
}

void VantorStateFriends::startGame()
{
    // The choice is handed over before the section is closed.
    autoStartGame(m_iInvitationGame, m_szInvitedName);
    m_pHandler->TerminateGame();
}

void VantorStateFriends::OnRequestSuccess(int functionId, const char* data, int length)
{
    // The compare pages get each answer first; one they take must not also be handled below.
    if (m_pCompare->OnRequestSuccess(functionId, data, length))
        return;
    switch (functionId) {
    case 59:
        QV_DEBUG_OUT("[VantorStateFriends] Add friend OK!\n");
        m_iPrevSubScreen = LIST;
        m_iSubScreen = BUSY;
        m_gl_userFriend->sendGetUserFriends(0, 0);
        return;
    case 60:
        QV_DEBUG_OUT("[VantorStateFriends] Delete friend OK!\n");
        // The deleted friend's row is gone or now holds another friend, so the reload ends on the
        // list and not on the friend's page.
        m_iPrevSubScreen = LIST;
        m_iSubScreen = BUSY;
        m_gl_userFriend->sendGetUserFriends(0, 0);
        return;
    case 61:
        QV_DEBUG_OUT("[VantorStateFriends] Reget friends OK!\n");
        friendsRefreshed();
        return;
    case 101:
        QV_DEBUG_OUT("[VantorStateFriends] Get user avatar OK!\n");
        // Cuts the text at its first zero byte: length 100 with a zero at 60 gives 60. Null data
        // counts as length 0.
        avatarAnswer(data, data && length > 0 ? int(strnlen(data, size_t(length))) : 0);
        // Goes on with the next empty slot, so the pictures load one after another.
        nextAvatar();
        return;
    case 67:
        QV_DEBUG_OUT("[VantorStateFriends] Get friend reputation OK!\n");
        // The reputation asked for by a touch on the friend's page has arrived, so the rating
        // panel can show its counts.
        m_iSubScreen = EVALUATION;
        return;
    case 68:
        QV_DEBUG_OUT("[VantorStateFriends] Point reputation OK!\n");
        ShowMessage("", vantor::GetString(198, -1), m_iPrevSubScreen);
        // Closing the message then reloads the friends, which fetches their reputation after the
        // vote.
        m_bRefreshAfterMessage = true;
        return;
    case 77:
        QV_DEBUG_OUT("[VantorStateFriends] Send Message Successfully!\n");
        // The picker has no friend's page to go to.
        if (!m_pPicked && m_iSelectedFriend >= 0)
            m_iSubScreen = DETAIL;
        return;
    case 17:
        QV_DEBUG_OUT("[VantorStateFriends] Login out OK!\n");
        // Only a logout sent for an invitation starts the game. The flag is cleared first so that
        // it starts once.
        if (m_bLogoutThenStart) {
            m_bLogoutThenStart = false;
            startGame();
        }
        return;
    default:
        VantorState::OnRequestSuccess(functionId, data, length);
    }
}

void VantorStateFriends::OnRequestFailure(int functionId, int code)
{
    // The game starts even when the logout fails.
    if (m_bLogoutThenStart) {
        QV_DEBUG_OUT("[VantorStateFriends] Logout failed!\n");
        m_iPrevSubScreen = DETAIL;
        m_iSubScreen = BUSY;
        m_bLogoutThenStart = false;
        startGame();
    }
    // A failed icon skips it; the page stays as it was.
    if (m_pCompare->OnRequestFailure(functionId))
        return;
    m_pMessageBox->SetTitle(vantor::GetString(22, -1));
    m_pMessageBox->SetText(GetErrorString(code));
    m_pMessageBox->SetButtonType(0);
    // BUSY and MESSAGE are not pages to go back to. If a request sent from the friend's page fails
    // while BUSY, m_iPrevSubScreen keeps DETAIL.
    if (m_iSubScreen != BUSY && m_iSubScreen != MESSAGE)
        m_iPrevSubScreen = m_iSubScreen;
    m_iSubScreen = MESSAGE;
    switch (functionId) {
    case 101:
        // After a timeout the slot stays null, so nextAvatar asks for the same picture again.
        // After another error an empty image fills the slot, so the row is passed over and the
        // next one is asked for.
        if (code == 41) {
            QV_DEBUG_OUT("[VantorStateFriends] Download user avatar failed!TimeOut -> Retry!\n");
        } else {
            QV_DEBUG_OUT("[VantorStateFriends] Download user avatar failed!Server Error -> user "
                         "default avatar!\n");
            if (m_iAvatarIndex >= 0 && m_iAvatarIndex < m_iAvatarCount) {
                delete m_pAvatars[m_iAvatarIndex];
                m_pAvatars[m_iAvatarIndex] = new vantor::CGLImage;
            }
        }
        nextAvatar();
        return;
    case 59:
        QV_DEBUG_OUT("[VantorStateFriends] Add friend failed!\n");
        return;
    case 60:
        QV_DEBUG_OUT("[VantorStateFriends] Delete friend failed!\n");
        return;
    case 61:
        QV_DEBUG_OUT("[VantorStateFriends] Reget friends failed!\n");
        return;
    case 63:
    case 86:
    case 87:
        // These requests belong to a friend's page, so the message closes back to it.
        m_iPrevSubScreen = DETAIL;
        return;
    case 68:
        QV_DEBUG_OUT("[VantorStateFriends] Point reputation failed!\n");
        m_iPrevSubScreen = DETAIL;
        return;
    // This case and unlisted requests go on to the base class; the cases above return before it.
    case 0:
        nextAvatar();
        break;
    default:
        break;
    }
    VantorState::OnRequestFailure(functionId, code);
}

// ---- frames and touches ---------------------------------------------------

void VantorStateFriends::UpdateAnimation()
{
    // Only the sub-screen on show is moved. BUSY, MESSAGE and EVALUATION have nothing of their own
    // to animate.
    switch (m_iSubScreen) {
    case LIST:
        UpdateAnimationList(0);
        break;
    case DETAIL:
        m_pDetailMenu->Update();
        break;
    case CONFIRM:
        m_pConfirmMenu->Update();
        break;
    case COMPARE:
        UpdateAnimationList(1);
        break;
    case COMPARE_DETAIL:
        UpdateAnimationList(2);
        break;
    case GAME_CHOICE:
        m_pGameMenu->Update();
        break;
    default:
        break;
    }
    VantorState::UpdateAnimation();
}

void VantorStateFriends::handleEvaluation(const vantor::_event& event)
{
    const vantor::_TouchRect good = {152, 136, 58, 58};
    const vantor::_TouchRect bad = {268, 136, 58, 58};
    // With type 0 this names the bad button, but it is looked at only while a button is held, and
    // the type is then 5 or 1.
    const vantor::_TouchRect& held = m_iEvaluationType == 5 ? good : bad;
    if (event.kind == 1) {
        // A press outside the panel closes it without a vote.
        if (!inside(vantor::_TouchRect{99, 75, 280, 163}, event.x, event.y)) {
            m_iSubScreen = DETAIL;
            return;
        }
        // 5 is the good button, 1 the bad one and 0 neither; the value is sent as the rating.
        m_iEvaluationType = inside(good, event.x, event.y)  ? 5
                            : inside(bad, event.x, event.y) ? 1
                                                            : 0;
        m_bEvaluationHeld = m_iEvaluationType != 0;
    } else if (m_bEvaluationHeld &&
               (event.kind == 4 || (event.kind == 3 && !inside(held, event.x, event.y)))) {
        // Moving off the held button, or a cancel, lets go of it unrated.
        m_iEvaluationType = 0;
        m_bEvaluationHeld = false;
    } else if (event.kind == 2 && m_bEvaluationHeld) {
        // The vote is sent on the lift, so the user can still slide off the button to take it
        // back.
        m_bEvaluationHeld = false;
        m_iPrevSubScreen = EVALUATION;
        m_iSubScreen = BUSY;
        m_gl_user->sendPointUserReputation(m_gl_userFriend->GetName(m_iSelectedFriend),
                                           m_iEvaluationType);
    }
}

bool VantorStateFriends::HandleEvent(const vantor::_event& event)
{
    switch (m_iSubScreen) {
    case LIST:
        return HandleEventList(0, event);
    case BUSY:
        // Swallows each touch, so no second request can be started before the first is answered.
        return true;
    case DETAIL:
        if (m_pDetailMenu->HandleEvent(event))
            return true;
        // Reached only when no button took the event. The rating panel opens once the reputation
        // has arrived, so the page waits in BUSY until then.
        if (event.kind == 1 && inside(m_evaluationArea, event.x, event.y)) {
            m_iPrevSubScreen = DETAIL;
            m_iEvaluationType = 0;
            m_iSubScreen = BUSY;
            m_gl_user->sendGetReputation(m_gl_userFriend->GetName(m_iSelectedFriend));
            return true;
        }
        return VantorState::HandleEvent(event);
    case CONFIRM:
        return m_pConfirmMenu->HandleEvent(event) || VantorState::HandleEvent(event);
    case EVALUATION:
        handleEvaluation(event);
        return true;
    case COMPARE:
        return HandleEventList(1, event);
    case COMPARE_DETAIL:
        return HandleEventList(2, event);
    case GAME_CHOICE:
        // A press outside the panel goes back to the friend's page without an invitation.
        if (event.kind == 1 && !inside(vantor::_TouchRect{69, 59, 344, 194}, event.x, event.y)) {
            m_iSubScreen = DETAIL;
            return true;
        }
        return m_pGameMenu->HandleEvent(event);
    case MESSAGE:
        // Closes on the lift, not the press, so the same touch does not also reach the page
        // beneath.
        if (event.kind != 2)
            return true;
        if (m_bRefreshAfterMessage) {
            m_bRefreshAfterMessage = false;
            m_iPrevSubScreen = DETAIL;
            m_iSubScreen = BUSY;
            m_gl_userFriend->sendGetUserFriends(0, 0);
        } else {
            m_iSubScreen = m_iPrevSubScreen;
        }
        return true;
    default:
        return VantorState::HandleEvent(event);
    }
}

// ---- painting -------------------------------------------------------------

void VantorStateFriends::paintList()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    if (sprite) {
        sprite->PaintFrame(g, 0, 0, 0, 0);
        sprite->PaintFrame(g, 93, 1, -1, 0);
    }
    if (CVantorFont* font = m_pHandler->GetFont(1))
        font->DrawString(g, vantor::GetString(29, -1), 65, 39, 6);
    if (!m_pPicked)
        m_pAddMenu->Repaint(m_pHandler);
    const FriendScroll& s = m_lists[0];
    // Rows show between the add button and the back button, never under them.
    const int clipTop = m_pPicked ? s.first : kAddButtonBottom;
    g->SetClip(0, clipTop, 480, s.bottom - clipTop);
    CVantorFont* nameFont = m_pHandler->GetFont(12);
    CVantorFont* scoreFont = m_pHandler->GetFont(13);
    CVantorFont* stateFont = m_pHandler->GetFont(3);
    char text[128];
    // Row i stands at s.first - s.offset + 50 * i, and the 50 must match list 0's row height. With
    // offset 120 row 0 is at 58 - 120 = -62 and ends above the screen, so it is skipped; row 1 at
    // -12 is drawn. The loop ends at the first row below the list.
    for (int i = 0, y = s.first - s.offset; i < s.count && y < s.bottom; ++i, y += 50) {
        if (y + 50 < 0)
            continue;
        if (sprite)
            sprite->PaintFrame(g, 94, 0, y + 50, 0);
        PaintAvatar(m_pAvatars[i], 100, y + 5, 46, 46);
        paintFlag(m_pHandler, m_gl_userFriend->GetCountry(i), 24, y + 6);
        const double reputation = m_gl_userFriend->GetReputation(i);
        // A started point lights its star: 3.5 lights four of the five.
        for (int j = 0; sprite && j < 5; ++j)
            sprite->PaintFrame(g, j < reputation ? 269 : 270, 5 + 15 * j, y + 35, 0);
        if (nameFont)
            nameFont->DrawString(g, m_gl_userFriend->GetName(i), 155, y + 40, 36, 110);
        if (scoreFont)
            scoreFont->DrawNumber(g, m_gl_userFriend->GetTotalTrophyScore(i), 321, y + 40, 40);
        if (sprite)
            sprite->PaintFrame(g, 268, 323, y + 18, 0);
        // Stays -1 for a state outside 1 to 4, which then gets neither mark nor text.
        int frame = -1;
        text[0] = '\0';
        switch (m_gl_userFriend->GetState(i)) {
        case 1:
            frame = 90;
            std::snprintf(text, sizeof(text), "%s", vantor::GetString(32, -1));
            break;
        case 2:
            frame = 91;
            std::snprintf(text, sizeof(text), "%s", vantor::GetString(31, -1));
            break;
        case 3:
            frame = 91;
            formatChecked(text, sizeof(text), vantor::GetString(30, -1), 's', 1,
                          m_gl_userFriend->GetCurrentGame(i));
            break;
        case 4:
            frame = 90;
            std::snprintf(text, sizeof(text), "%s", vantor::GetString(187, -1));
            break;
        default:
            break;
        }
        if (frame >= 0 && sprite)
            sprite->PaintFrame(g, frame, 437, y + 17, 0);
        if (frame >= 0 && stateFont) {
            stateFont->InitPage(text, 88);
            stateFont->DrawPage(g, text, 390, y + 30, 3, 0);
        }
    }
    // The clip is lifted before the arrows and the back button, which may lie outside the rows'
    // band.
    g->ResetClip();
    // The arrows show where more rows are hidden: frame 152 when the list is scrolled down, frame
    // 154 while it is short of its end.
    if (sprite && s.offset > 0)
        sprite->PaintFrame(g, 152, 0, 0, 0);
    if (sprite && s.offset < s.range())
        sprite->PaintFrame(g, 154, 0, 40, 0);
    VantorState::Paint();
}

void VantorStateFriends::paintDetail()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    const int i = m_iSelectedFriend;
    if (sprite) {
        sprite->PaintFrame(g, 0, 0, 0, 0);
        sprite->PaintFrame(g, 80, 0, 0, 0);
    }
    const vantor::CGLImage* avatar = Avatar(i);
    // An empty image is what a failed download leaves, so frame 293 is drawn instead. The scale of
    // 97/64 turns 64 pixels into 97, the size the avatar is given below.
    if (avatar && avatar->IsNull()) {
        if (sprite) {
            g->BeginScale(97 / 64.0f, 97 / 64.0f, 22, 15);
            sprite->PaintFrame(g, 293, 22, 15, 0);
            g->EndScale();
        }
    } else {
        PaintAvatar(avatar, 22, 15, 97, 97);
    }
    paintFlag(m_pHandler, m_gl_userFriend->GetCountry(i), kFlagX, kFlagY);
    CVantorFont* big = m_pHandler->GetFont(0);
    if (big)
        big->DrawString(g, m_gl_userFriend->GetName(i), 134, 15, 20, 180);
    // The fraction is cut off here: 3.5 lights three stars.
    const int stars = int(m_gl_userFriend->GetReputation(i));
    for (int j = 0; sprite && j < 5; ++j)
        sprite->PaintFrame(g, j < stars ? 81 : 82, 134 + 21 * j, 45, 0);
    const int score = m_gl_userFriend->GetTotalTrophyScore(i);
    if (big) {
        big->DrawNumber(g, score, 134, 110, 36);
        // The number is measured so that the mark can stand 5 pixels after it: a width of 40 puts
        // it at 134 + 40 + 5 = 179.
        big->UpdateStringSize(int64_t(score));
        if (sprite)
            sprite->PaintFrame(g, 79, 134 + big->m_iWidth + 5, 85, 0);
    }
    const int state = m_gl_userFriend->GetState(i);
    const int stateText[5] = {-1, 32, 31, 30, 187};
    // Keeps the index into stateText within its entries and skips entry 0, which is no string id.
    if (state >= 1 && state <= 4) {
        // The state's mark and text stand left of the delete button far
        // enough that the longest text stays on the card.
        if (sprite)
            sprite->PaintFrame(g, state == 1 || state == 4 ? 90 : 91, kStateX - 10, 55, 0);
        char text[128];
        if (state == 3)
            formatChecked(text, sizeof(text), vantor::GetString(30, -1), 's', 1,
                          m_gl_userFriend->GetCurrentGame(i));
        else
            std::snprintf(text, sizeof(text), "%s", vantor::GetString(stateText[state], -1));
        if (CVantorFont* font = m_pHandler->GetFont(3)) {
            // The texts of states 3 and 4 are wrapped to a width of 80; the other two are drawn on
            // one line.
            if (state >= 3) {
                font->InitPage(text, 80);
                font->DrawPage(g, text, kStateX, 90, 17, 0);
            } else {
                font->DrawString(g, text, kStateX, 90, 17);
            }
        }
    }
    m_pDetailMenu->Repaint(m_pHandler);
    VantorState::Paint();
}

void VantorStateFriends::paintDim()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    // Drawing is begun afresh so that the dimming lies over the page already painted. It must come
    // after paintDetail and before the panel, or the panel would be dimmed too.
    g->EndDraw2D();
    g->BeginDraw2D(320, 480);
    PaintDimmed();
}

void VantorStateFriends::paintEvaluation()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    if (CVantorASprite* sprite = m_pHandler->GetASprite(0))
        for (int frame : {32, 33, 34})
            sprite->PaintFrame(g, frame, 0, 0, 0);
    if (CVantorFont* font = m_pHandler->GetFont(1))
        font->DrawString(g, vantor::GetString(167, -1), 200, 100, 3);
    // The counts are the ones m_gl_user holds after the reputation request that opened this panel.
    paintVoteCounts(m_pHandler, m_gl_user->getUserGoodReputationCount(),
                    m_gl_user->getUserBadReputationCount());
}

void VantorStateFriends::paintGameChoice()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    if (CVantorASprite* sprite = m_pHandler->GetASprite(0))
        sprite->PaintFrame(g, 272, 0, 0, 0);
    if (CVantorFont* font = m_pHandler->GetFont(2))
        font->DrawString(g, vantor::GetString(201, -1), 195, 100, 3);
    if (CVantorFont* font = m_pHandler->GetFont(6))
        font->DrawString(g, vantor::GetString(193, -1), 240, 145, 3);
    m_pGameMenu->Repaint(m_pHandler);
}

void VantorStateFriends::paintUnder()
{
    // A remembered page other than the list, the compare pages and the rating panel included, is
    // drawn as the friend's page.
    if (m_iPrevSubScreen == LIST)
        paintList();
    else
        paintDetail();
}

void VantorStateFriends::Paint()
{
    switch (m_iSubScreen) {
    case LIST:
        paintList();
        break;
    case DETAIL:
        paintDetail();
        break;
    case BUSY:
        // The remembered page stays in view under the loading sign, so waiting does not blank the
        // screen.
        paintUnder();
        PaintLoading();
        break;
    case CONFIRM:
        paintDetail();
        // The box goes first, so that the confirm menu's buttons lie on top of it.
        m_pMessageBox->Repaint(m_pHandler);
        m_pConfirmMenu->Repaint(m_pHandler);
        break;
    case EVALUATION:
        paintDetail();
        paintDim();
        paintEvaluation();
        break;
    case GAME_CHOICE:
        paintDetail();
        paintDim();
        paintGameChoice();
        break;
    case COMPARE:
        // The compare pages do not call the base class's Paint from this switch's helpers, so it
        // follows here, on top of the page.
        m_pCompare->PaintCompare();
        VantorState::Paint();
        break;
    case COMPARE_DETAIL:
        m_pCompare->PaintCompareDetail();
        VantorState::Paint();
        break;
    case MESSAGE:
        paintUnder();
        m_pMessageBox->Repaint(m_pHandler);
        break;
    default:
        break;
    }
}
