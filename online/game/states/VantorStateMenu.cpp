/*
 * Runs the section's main menu: it paints the page with its tiles, advert, player data and badges,
 * and turns a tap into a service request or a new screen. m_iMode ties it together: HandleEvent
 * uses it to choose who gets input, and Paint to choose the overlay. A tap that needs the service
 * sets WAITING, and OnRequestSuccess later pushes the matching screen or sends the next request of
 * a chain. Several chains share the same answers, so flags such as m_bFriends, m_bAwardDone and
 * m_bRefresh must be set before the answer arrives to steer it. A background chain keeps
 * reputation, message and friend counts fresh.
 */
#include "online/game/states/VantorStateMenu.h"

#include <cstdio>
#include <cstring>

#include "game/core/Application.h"
#include "game/core/ShellServices.h"
#include "game/text/StringManager.h"
#include "online/chat/CorvixChat.h"
#include "online/game/CVantor.h"
#include "online/game/VantorStateHandler.h"
#include "online/game/states/TrophyInfo.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateChat.h"
#include "online/game/states/VantorStateFriends.h"
#include "online/game/states/VantorStateLogin.h"
#include "online/game/states/VantorStateMessage.h"
#include "online/game/states/VantorStateProfile.h"
#include "online/game/states/VantorStateTrophy.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphics.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/platform/VantorPlatform.h"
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

// One tile of the menu; the constructor turns each row of k_items into a menu item.
struct SItem
{
    int Id;
    int Text;
    vantor::_TouchRect Rect;
    // The frame given to SetSelPic; the tiles get no SetPic of their own.
    int Pressed;
};
// Two rows of three tiles, at x 252, 326 and 400 and y 10 and 96. The ids must match the cases of
// OnMenuItemClicked.
const SItem k_items[] = {
    {1024, 224, {326, 10, 69, 71}, 116}, {1028, 221, {252, 10, 69, 71}, 115},
    {1027, 2, {400, 10, 69, 71}, 117},   {1026, 25, {400, 96, 69, 71}, 120},
    {1025, 223, {252, 96, 69, 71}, 118}, {1029, 240, {326, 96, 69, 71}, 119},
};

//! The game's own name, as its main menu shows it in the current language.
const char* ownGameName()
{
    // Read from the game's own string table, not the section's vantor::GetString; without a string
    // manager the name is empty.
    const StringManager* strings = Application::GetInstance()->m_Strings;
    return strings ? strings->getString("GAME_NAME", StringManager::menu) : "";
}

} // namespace

VantorStateMenu::VantorStateMenu(VantorStateHandler* handler) : VantorState(handler, true)
{
    m_iRefreshTime = vantor::QV_API_GET_TIME();
    m_pMainMenu = new VantorMenu(0, 0);
    for (const SItem& item : k_items) {
        m_pMainMenu->AddMenuItem(this, item.Id, vantor::GetString(item.Text, -1), item.Rect);
        // An item is styled by looking it up again under the id it was just added with, so ids
        // must be unique within the menu.
        if (VantorMenuItem* added = m_pMainMenu->GetItemById(item.Id)) {
            added->SetFont(3, 0);
            added->SetSelPic(0, item.Pressed, 0, 0);
            // The title hangs from the middle of the tile's bottom edge: a tile of 69 by 71 gives
            // (34, 71), the half rounded down.
            added->SetTitlePos(item.Rect.width / 2, item.Rect.height, 17, 0);
        }
    }
    m_pMainMenu->AddMenuItem(this, 1030, vantor::GetString(218, -1), {285, 281, 244, 28});
    if (VantorMenuItem* board = m_pMainMenu->GetItemById(1030)) {
        board->SetFont(5, 0);
        board->SetPic(0, 230, 0, 0);
        board->SetSelPic(0, 231, 0, 0);
        board->SetTitlePos(122, 14, 3, 0);
        // The leader board button stays in the menu but shows only when the instance exists and
        // has m_bFlag set.
        board->SetVisible(g_pVantorInstance && g_pVantorInstance->m_bFlag);
    }
    m_pConfirmMenu = CVantorMessageBox::GenerateConfirmMenu(this);
    // A box the base class already made is kept, so this one is created only when there is none.
    if (!m_pMessageBox)
        m_pMessageBox = new CVantorMessageBox("", "");
    EnableGo(false);
    if (VantorMenuItem* back = m_pMenu ? m_pMenu->GetItemById(0) : nullptr)
        back->SetTitle("");
    // The unread count feeds the icon badge and also decides the first mode: any unread message
    // opens the page with the notice over it.
    const int unread = GetNewMsgCount();
    changeIconBadgeNumber(unread);
    m_iMode = unread > 0 ? NOTICE : MAIN;
}

VantorStateMenu::~VantorStateMenu()
{
    delete m_pMainMenu;
    delete m_pConfirmMenu;
    delete[] m_pTrophies;
}

// Adds up the new messages over six types. A negative count is taken as 0 so it cannot lower the
// sum: 3, -1 and 2 give 5. The types are single bits that together make 63, the value
// SendGetMessageHeader is given for the message list. Without a message service the result is 0.
int VantorStateMenu::GetNewMsgCount()
{
    int sum = 0;
    for (int type : {2, 1, 4, 8, 16, 32}) {
        const int count = m_gl_message ? m_gl_message->getMsgCount(type, 1) : 0;
        sum += count > 0 ? count : 0;
    }
    return sum;
}

// Starts the refresh chain: reputation (67), message counts (74), friend count (73). m_bRefresh
// must be set first, since answer 67 would otherwise open the reputation page. The mode is left
// alone, so a timed refresh does not block the menu.
void VantorStateMenu::startRefresh()
{
    m_bRefresh = true;
    m_gl_user->sendGetReputation(nullptr);
}

// Refreshes behind the loading overlay; answer 73, the end of the chain, brings MAIN back.
void VantorStateMenu::SwitchState()
{
    m_iMode = WAITING;
    startRefresh();
}

// Handles the tiles, the back item and the confirm menu's buttons. WAITING is set before each
// request because HandleEvent swallows input in that mode, which keeps a second tap from starting
// another request.
void VantorStateMenu::OnMenuItemClicked(int id)
{
    switch (id) {
    case 1027:
    // Both ids sign out of the service and the chat. They differ in what signedOut does next: 1027
    // returns to the sign-in screen, 0 ends the section.
    case 0:
        m_iMode = WAITING;
        m_bReturnToLogin = id == 1027;
        m_gl_login->SendLogout();
        if (m_gl_chat)
            m_gl_chat->Logout();
        // Lets OnRequestFailure recognise a failure with function id 0 as the end of this
        // sign-out.
        m_bSignOutSent = true;
        return;
    case 1030:
        // Checked first in signedOut, so the board opens once the sign-out is answered.
        m_bLeaderBoard = true;
        m_iMode = WAITING;
        m_gl_login->SendLogout();
        return;
    case 1024:
        m_iMode = WAITING;
        m_gl_user->sendGetUserGameList(nullptr, 0, 0);
        return;
    case 1029:
        // The trophy tile sends the same request; this flag makes answer 63 go on to the friends
        // list instead.
        m_bFriends = true;
        m_iMode = WAITING;
        m_gl_user->sendGetUserGameList(nullptr, 0, 0);
        return;
    case 1028:
        m_iMode = WAITING;
        m_gl_user->sendGetUserInfo(nullptr);
        return;
    case 1026:
        m_iMode = WAITING;
        m_gl_message->SendGetMessageHeader(63, 0, 0, 0);
        return;
    case 1025: {
        const char* name = m_gl_user->getUserName();
        char room[32];
        // A player named Ann gets room "1-Ann". snprintf cuts the result to 31 characters and a
        // terminator.
        std::snprintf(room, sizeof(room), "1-%s", name ? name : "");
        vantor::CorvixChatRoom* joined =
            m_gl_chat ? m_gl_chat->CreateChatRoom(room, name ? name : "") : nullptr;
        // No mode has been changed yet, so a failed join simply leaves the menu as it was.
        if (!joined) {
            QV_DEBUG_OUT("[VantorStateMenu] Chat room %s not joined\n", room);
            return;
        }
        m_pHandler->PushVantorState(new VantorStateChat(m_pHandler, joined));
        return;
    }
    case CVantorMessageBox::kConfirm: {
        const int account = m_gl_user->getUserNumber();
        // Must be read before the binding below replaces the account. With none bound (-1), the
        // trophies are uploaded first: answers 86, 85 and 81 lead to the game list, and answer 63
        // then finds the accounts equal and opens the trophy screen. If another account was bound,
        // the upload is left out and the game list is requested at once.
        const bool unbound = CVantor::ReadTrophyAccount() == -1;
        CVantor::BindTrophyAccount(account);
        m_iMode = WAITING;
        if (unbound)
            m_gl_user->sendGetGameTrophyList(nullptr);
        else
            m_gl_user->sendGetUserGameList(nullptr, 0, 0);
        return;
    }
    case CVantorMessageBox::kCancel:
        // The binding stays as it was, so the next tap on the trophy tile asks again.
        m_iMode = MAIN;
        return;
    default:
        VantorState::OnMenuItemClicked(id);
    }
}

// Finishes a sign-out, whether it was answered or failed. The leader board comes first, then the
// return to the sign-in screen; otherwise the section ends.
void VantorStateMenu::signedOut()
{
    if (m_bLeaderBoard) {
        m_bLeaderBoard = false;
        enterLeaderBoard();
        m_pHandler->TerminateGame();
    } else if (m_bReturnToLogin) {
        m_bAutoLogin = false;
        m_pHandler->PopVantorState(true);
    } else {
        m_pHandler->TerminateGame();
    }
}

// Continues the chain that an answer belongs to. Ids that serve several chains (63, 67, 81) are
// told apart by the flags set when the request was sent.
void VantorStateMenu::OnRequestSuccess(int functionId, const char* data, int length)
{
    switch (functionId) {
    case 17:
        signedOut();
        return;
    case 63: {
        if (m_bFriends) {
            m_bFriends = false;
            m_iMode = WAITING;
            m_gl_userFriend->sendGetUserFriends(0, 0);
            return;
        }
        const int account = CVantor::ReadTrophyAccount();
        // The trophy screen opens only for the account the trophies are bound to. Otherwise the
        // player is asked first, with text 196 when none is bound and 197 when it is another
        // account.
        if (account == m_gl_user->getUserNumber()) {
            m_iMode = MAIN;
            m_pHandler->PushVantorState(new VantorStateTrophy(m_pHandler));
            return;
        }
        char text[512];
        // The trophies are this game's: named by the service's first game,
        // or by the game itself when the service names none.
        const char* game = m_gl_user->getUserGameName(0);
        if (!game || !game[0])
            game = ownGameName();
        formatChecked(text, sizeof(text), vantor::GetString(account == -1 ? 196 : 197, -1), 's', 2,
                      game);
        m_pMessageBox->SetTitle(vantor::GetString(38, -1));
        m_pMessageBox->SetText(text);
        m_pMessageBox->SetButtonType(1);
        m_iMode = TROPHY_ACCOUNT;
        return;
    }
    case 61:
        m_iMode = MAIN;
        m_pHandler->PushVantorState(new VantorStateFriends(m_pHandler, nullptr));
        return;
    case 75:
        // The titles are decoded in place before the message screen is pushed.
        decodeMessageTitles(*m_gl_message, false);
        m_iMode = MAIN;
        m_pHandler->PushVantorState(new VantorStateMessage(m_pHandler, nullptr));
        return;
    case 81:
        // Within the upload chain this answer leads on to the game list; the flag is cleared so
        // that the next one opens the profile again.
        if (m_bAwardDone) {
            m_bAwardDone = false;
            m_gl_user->sendGetUserGameList(nullptr, 0, 0);
            return;
        }
        m_iMode = MAIN;
        m_pHandler->PushVantorState(new VantorStateProfile(m_pHandler));
        return;
    case 86:
        // Frees a list left from an earlier answer before its pointer is overwritten.
        delete[] m_pTrophies;
        m_pTrophies = VantorStateTrophy::processTrophyList(data, length, m_iTrophyCount);
        // A negative result means no award request went out, so answer 85 will not come; the game
        // list is requested here to keep the chain moving.
        if (VantorStateLogin::UploadTrophyData(m_pTrophies, m_iTrophyCount) < 0)
            m_gl_user->sendGetUserGameList(nullptr, 0, 0);
        return;
    case 85:
        m_gl_user->sendGetUserInfo(nullptr);
        m_bAwardDone = true;
        return;
    case 67:
        // During a refresh the reputation is just the first link; otherwise the player tapped the
        // stars and gets the vote counts.
        if (m_bRefresh)
            m_gl_message->SendGetMessageCount(-1, 0);
        else
            m_iMode = REPUTATION;
        return;
    case 74:
        changeIconBadgeNumber(GetNewMsgCount());
        m_gl_userFriend->sendGetUserFriendsCount();
        return;
    case 73:
        m_iMode = MAIN;
        if (m_bRefresh) {
            m_bRefresh = false;
            // The interval counts from the end of a refresh, not from its start.
            m_iRefreshTime = vantor::QV_API_GET_TIME();
        }
        return;
    default:
        VantorState::OnRequestSuccess(functionId, data, length);
    }
}

// Puts the error's text in the message box, except for id 16, which goes to the base class alone.
// A failed sign-out is treated as done, so the player is not held on the menu.
void VantorStateMenu::OnRequestFailure(int functionId, int code)
{
    if (functionId == 16) {
        VantorState::OnRequestFailure(functionId, code);
        return;
    }
    m_pMessageBox->SetTitle(vantor::GetString(22, -1));
    m_pMessageBox->SetText(GetErrorString(code));
    m_iMode = MESSAGE_BOX;
    if (functionId == 17) {
        signedOut();
    } else if (functionId == 0 && m_bSignOutSent) {
        m_bAutoLogin = false;
        if (m_bReturnToLogin)
            m_pHandler->PopVantorState(true);
        else
            m_pHandler->TerminateGame();
    }
    // For these five ids the message box is the whole handling; the others go on to the base class
    // too.
    switch (functionId) {
    case 61:
    case 73:
    case 74:
    case 75:
    case 85:
        return;
    default:
        VantorState::OnRequestFailure(functionId, code);
    }
}

// Routes input by mode. WAITING falls to the default branch, which reports the event as handled
// and does nothing, so nothing beneath the loading overlay reacts.
bool VantorStateMenu::HandleEvent(const vantor::_event& event)
{
    const vantor::_TouchPoint point = {event.x, event.y};
    switch (m_iMode) {
    case MAIN:
        if (event.kind == 1 && m_avatarRect.Contain(point)) {
            m_iMode = WAITING;
            m_gl_user->sendGetUserInfo(nullptr);
            return true;
        }
        // The area around the reputation stars; answer 67 turns this into the REPUTATION page.
        if (event.kind == 1 && vantor::_TouchRect{130, 65, 120, 35}.Contain(point)) {
            m_iMode = WAITING;
            m_gl_user->sendGetReputation(nullptr);
            return true;
        }
        if (m_pMainMenu->HandleEvent(event))
            return true;
        return VantorState::HandleEvent(event);
    case MESSAGE_BOX:
        if (event.kind == 2)
            m_iMode = MAIN;
        return true;
    case NOTICE:
        if (event.kind == 2) {
            // The notice closes wherever the event lands; inside its box the mode is then replaced
            // by WAITING and the message list is requested. So (240, 164) opens the messages,
            // while (50, 50) just returns to the menu.
            m_iMode = MAIN;
            if (vantor::_TouchRect{99, 64, 282, 200}.Contain(point)) {
                m_iMode = WAITING;
                m_gl_message->SendGetMessageHeader(63, 0, 0, 0);
            }
        }
        return true;
    case REPUTATION:
        if (event.kind == 1)
            m_iMode = MAIN;
        return true;
    case TROPHY_ACCOUNT:
        // Its buttons come back through OnMenuItemClicked as kConfirm and kCancel, which set the
        // next mode.
        return m_pConfirmMenu->HandleEvent(event);
    default:
        return true;
    }
}

void VantorStateMenu::UpdateAnimation()
{
    if (m_iMode == TROPHY_ACCOUNT) {
        m_pConfirmMenu->Update();
    } else if (!m_pMainMenu->Update()) {
        // m_bRefresh keeps a second chain from starting while one is under way, however long its
        // answers take. No refresh starts while the account question is up or the main menu's
        // Update returns true.
        if (!m_bRefresh && VTRElapsedMS(m_iRefreshTime, vantor::QV_API_GET_TIME()) > kRefreshMS)
            startRefresh();
    }
    VantorState::UpdateAnimation();
}

// ---- painting -------------------------------------------------------------

void VantorStateMenu::PaintAvatar(const vantor::CGLImage* image, int x, int y, int width,
                                  int height)
{
    // Draws a picture of 64 by 64, stretched about (x, y) to the size given: 96 by 32 scales by
    // 1.5 and 0.5. A width or height of 0 or less means no scaling. No image at all shows frame
    // 224; an image object that is still empty shows the current language's frame from 225 on.
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    if (!g)
        return;
    // The default avatar fills the tile like any picture.
    const bool scaled = width > 0 && height > 0;
    if (scaled)
        g->BeginScale(width / 64.0f, height / 64.0f, x, y);
    if (!image || image->IsNull()) {
        if (sprite)
            sprite->PaintFrame(g, image ? 225 + ZEZ_LANG_MAP[sectionLanguage()] : 224, x, y, 0);
    } else {
        g->DrawRegion(image, 0, 0, 64, 64, 1, x, y, 0);
    }
    if (scaled)
        g->EndScale();
}

// Paints the page from back to front, so the order of the calls decides what covers what.
void VantorStateMenu::paintMain()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    CVantor* main = g_pVantorInstance;
    if (sprite) {
        sprite->PaintFrame(g, 0, 0, 0, 0);
        sprite->PaintFrame(g, 114, 0, 0, 0);
    }
    // Goes between the background and frame 292, which is painted over it at the same place.
    if (main && main->m_pAdImage && !main->m_pAdImage->IsNull())
        g->DrawRegion(main->m_pAdImage, 0, 0, 200, 146, 0, 0, 174, 0);
    if (sprite) {
        sprite->PaintFrame(g, 292, 0, 174, 0);
        sprite->PaintFrame(g, 111, 0, 0, 0);
    }
    m_pMainMenu->Repaint(m_pHandler);
    if (CVantorFont* font = m_pHandler->GetFont(1))
        font->DrawString(g, vantor::GetString(28, -1), kNewsTitleX, 195, 6);
    if (CVantorFont* font = m_pHandler->GetFont(4); font && main) {
        // The title is laid out to the advert's width before DrawPage centres it in the rectangle.
        font->InitPage(main->m_szAdTitle, m_advertRect.width);
        font->DrawPage(g, main->m_szAdTitle, m_advertRect.x + m_advertRect.width / 2,
                       m_advertRect.y + m_advertRect.height / 2, 3, 0);
    }
    if (CVantorFont* font = m_pHandler->GetFont(0)) {
        const char* name = m_gl_user->getUserName();
        font->DrawString(g, name ? name : "", 136, 30, 20, 105);
    }
    const double reputation = m_gl_user->getUserReputation();
    for (int i = 0; i < 5 && sprite; ++i)
        sprite->PaintFrame(g, i < reputation ? 113 : 82, m_starsRect.x + 21 * i, m_starsRect.y, 0);
    if (CVantorFont* font = m_pHandler->GetFont(0)) {
        const int score = m_gl_user->getTotalTrophy();
        font->DrawNumber(g, score, 136, 100, 20);
        // Measures the score so that the icon follows it: a number 40 wide puts the icon at x 179,
        // 3 past the number's end.
        font->UpdateStringSize(int64_t(score));
        if (sprite)
            sprite->PaintFrame(g, 112, 139 + font->m_iWidth, 95, 0);
    }
    PaintAvatar(g_pAvatarImage, m_avatarRect.x, m_avatarRect.y, m_avatarRect.width,
                m_avatarRect.height);
    // Each pair holds a count and its badge's x: friends at 383, new messages at 457.
    const int counts[2][2] = {{m_gl_userFriend->GetFriendsCount(), 383}, {GetNewMsgCount(), 457}};
    for (const auto& count : counts) {
        CVantorFont* font = m_pHandler->GetFont(count[0] > 99 ? 9 : 1);
        if (!font)
            continue;
        // More digits than three would have to shrink past reading on the
        // badge: those counts show as the cap and a plus.
        const bool capped = count[0] > kBadgeCap;
        if (capped)
            font->UpdateStringSizeEN(kBadgeCapText);
        else
            font->UpdateStringSize(int64_t(count[0]));
        // A text wider than its badge is drawn smaller, about its bottom
        // centre.
        const bool scaled = font->m_iWidth > kBadgeRoom;
        if (scaled) {
            // Below 1 here, since the width exceeds the room: a text twice as wide is drawn at
            // half size.
            const float scale = float(kBadgeRoom) / float(font->m_iWidth);
            g->BeginScale(scale, scale, count[1], 164);
        }
        if (capped)
            font->DrawString(g, kBadgeCapText, count[1], 164, 33);
        else
            font->DrawNumber(g, count[0], count[1], 164, 33);
        if (scaled)
            g->EndScale();
    }
    VantorState::Paint();
}

// Paints the menu page in every mode and then lays the current mode's overlay on top.
void VantorStateMenu::Paint()
{
    paintMain();
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    switch (m_iMode) {
    case WAITING:
        PaintLoading();
        break;
    case MESSAGE_BOX:
    case TROPHY_ACCOUNT:
        m_pMessageBox->Repaint(m_pHandler);
        // The account question is the message box with the confirm menu's buttons added on top.
        if (m_iMode == TROPHY_ACCOUNT)
            m_pConfirmMenu->Repaint(m_pHandler);
        break;
    case NOTICE: {
        PaintDimmed();
        if (sprite) {
            sprite->PaintFrame(g, 122, 0, 0, 0);
            sprite->PaintFrame(g, 121, 0, 0, 0);
        }
        if (CVantorFont* font = m_pHandler->GetFont(2))
            font->DrawString(g, vantor::GetString(23, -1), 210, 87, 3);
        char line[128];
        // The count is taken afresh at each paint, so the line follows a refresh that ends while
        // the notice is up.
        formatChecked(line, sizeof(line), vantor::GetString(24, -1), 1, GetNewMsgCount());
        if (CVantorFont* font = m_pHandler->GetFont(6))
            font->DrawString(g, line, 240, 220, 17);
        break;
    }
    case REPUTATION: {
        PaintDimmed();
        if (sprite)
            for (int frame : {32, 33, 34})
                sprite->PaintFrame(g, frame, 0, 0, 0);
        if (CVantorFont* font = m_pHandler->GetFont(2))
            font->DrawString(g, vantor::GetString(169, -1), 200, 100, 3);
        paintVoteCounts(m_pHandler, m_gl_user->getUserGoodReputationCount(),
                        m_gl_user->getUserBadReputationCount());
        break;
    }
    default:
        break;
    }
}
