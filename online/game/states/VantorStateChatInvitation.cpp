/*
 * Keeps a stack of chat-room and game invitations in a popup and answers them from the top down.
 * PushInvitation adds one, OnMenuItemClicked accepts or refuses the top one, and answered()
 * removes it and, once none is left, the popup. A game invitation first sends a logout, and the
 * answer to that request, good or bad, leads to startGame. The inviter's picture is asked for in
 * UpdateAnimation and arrives in OnRequestSuccess; the requested and stale flags keep one request
 * under way at a time and stop a late answer from showing for another inviter.
 */
#include "online/game/states/VantorStateChatInvitation.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/core/ShellServices.h"
#include "online/chat/CorvixChat.h"
#include "online/game/CVantor.h"
#include "online/game/VantorStateHandler.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateChat.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphics.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/portable/VantorPortable.h"
#include "online/service/CorvixLogin.h"
#include "online/service/CorvixUser.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "online/text/StringManager.h"

using vantor::QV_DEBUG_OUT;

namespace
{

char* copyOf(const char* text)
{
    // Null becomes an empty text, so isGameInvitation and startGame can hand the fields to strncmp
    // and strchr without a check.
    return vantor::QV_API_STRNEW(text ? text : "");
}

const char* userName()
{
    return VantorState::m_gl_user ? VantorState::m_gl_user->getUserName() : "";
}

//! The room address as the chat component keeps it (lower case).
std::string lowered(const char* room)
{
    // Null gives an empty text. Only A to Z change, so the bytes of other characters stay as they
    // came: "1-Bob" becomes "1-bob".
    std::string text = room ? room : "";
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

} // namespace

VantorStateChatInvitation::InvitorInfo::InvitorInfo(const char* room_, const char* inviterName_,
                                                    const char* reason_,
                                                    const char* inviterAddress_)
    : room(copyOf(room_)), inviterName(copyOf(inviterName_)), reason(copyOf(reason_)),
      inviterAddress(copyOf(inviterAddress_))
{}

VantorStateChatInvitation::InvitorInfo::~InvitorInfo()
{
    // Copying is deleted in the header, so these arrays have one owner and are freed once.
    delete[] room;
    delete[] inviterName;
    delete[] reason;
    delete[] inviterAddress;
}

VantorStateChatInvitation::VantorStateChatInvitation(VantorStateHandler* handler,
                                                     VantorState* lastState)
    : VantorState(handler, false), m_lastState(lastState)
{
    // The popup's own menu takes the place of the back and Go items.
    delete m_pMenu;
    m_pMenu = new VantorMenu(0, 0);
    const struct
    {
        int Id;
        vantor::_TouchRect Rect;
        int Normal, Pressed;
    } items[] = {{kAccept, {314, 223, 63, 45}, 106, 107}, {kRefuse, {107, 223, 63, 45}, 104, 105}};
    for (const auto& item : items) {
        m_pMenu->AddMenuItem(this, item.Id, "", item.Rect);
        // The lookup fetches the item just added, as the pictures are set on the item itself.
        if (VantorMenuItem* added = m_pMenu->GetItemById(item.Id)) {
            added->SetPic(0, item.Normal, 0, 0);
            added->SetSelPic(0, item.Pressed, 0, 0);
        }
    }
    // The box is made only when there is none yet; its texts are replaced each time accept() shows
    // the notice.
    if (!m_pMessageBox)
        m_pMessageBox = new CVantorMessageBox("", "");
}

VantorStateChatInvitation::~VantorStateChatInvitation()
{
    // m_iTop is the index of the last entry and -1 when empty, so the loop then does nothing; with
    // m_iTop 2 it frees entries 0, 1 and 2.
    for (int i = 0; i <= m_iTop; ++i)
        delete m_invitations[i];
    delete m_pPicture;
    // Any popup that goes ends the collecting of one left on the stack
    // beneath: the next invitation then makes a popup that shows at once.
    // A popup still waiting to be pushed is owned through the pointer and
    // stays named.
    if (CVantor* main = g_pVantorInstance)
        if (main->m_pInvitationState && main->m_pInvitationState != this &&
            main->IsOnStack(main->m_pInvitationState))
            main->m_pInvitationState = nullptr;
}

bool VantorStateChatInvitation::PushInvitation(const char* room, const char* inviterName,
                                               const char* reason, const char* inviterAddress)
{
    // With 50 held m_iTop is 49, the array's last index, so one more would be written past its
    // end.
    if (m_iTop >= kMaxInvitations - 1) {
        QV_DEBUG_OUT("[VantorStateChatInvitation] Invitation list full, dropped\n");
        return false;
    }
    m_invitations[++m_iTop] = new InvitorInfo(room, inviterName, reason, inviterAddress);
    // The picture belongs to the inviter shown before; dropping it makes UpdateAnimation ask for
    // the new one.
    releasePicture();
    return true;
}

void VantorStateChatInvitation::PopInvitation()
{
    if (m_iTop < 0)
        return;
    delete m_invitations[m_iTop];
    m_invitations[m_iTop--] = nullptr;
    // With none left the picture stays held until the destructor or a later PushInvitation drops
    // it.
    if (m_iTop >= 0)
        releasePicture();
}

void VantorStateChatInvitation::releasePicture()
{
    delete m_pPicture;
    m_pPicture = nullptr;
    // The requested flag stays set, so no second request starts while one is under way. If B
    // arrives while A's picture is due, the request becomes stale; A's answer clears both flags
    // and the next update asks for B.
    m_bPictureStale = m_bPictureRequested;
}

void VantorStateChatInvitation::takePicture(vantor::CGLImage* picture)
{
    // Takes ownership of the picture. A picture that is not null, even an empty one, also stops
    // UpdateAnimation from asking again.
    delete m_pPicture;
    m_pPicture = picture;
    m_bPictureRequested = false;
}

bool VantorStateChatInvitation::isGameInvitation(const InvitorInfo& info) const
{
    // Compares just the prefix's 9 characters, case included: "-gameinv-x" matches, "-gameinv"
    // does not.
    return std::strncmp(info.room, kGamePrefix, std::strlen(kGamePrefix)) == 0;
}

void VantorStateChatInvitation::SwitchState()
{
    // acceptWithoutChat can leave this popup empty beneath the chat screen; here it removes
    // itself, while one that still holds invitations stays.
    if (m_iTop < 0)
        m_pHandler->PopVantorState(true);
}

void VantorStateChatInvitation::OnMenuItemClicked(int id)
{
    // The first test guards the array reads below. The other two stop a second answer to an
    // invitation already being dealt with.
    if (m_iTop < 0 || m_bWaitingForLogout || m_bShowingNotice)
        return;
    if (id == kAccept) {
        accept();
    } else if (id == kRefuse) {
        const InvitorInfo& info = *m_invitations[m_iTop];
        // The refusal goes out before answered(), which deletes the entry that info refers to.
        if (m_gl_chat)
            m_gl_chat->RejectRoomInvitation(info.room, info.inviterAddress, userName());
        answered();
    }
}

void VantorStateChatInvitation::answered()
{
    // With three held m_iTop goes from 2 to 1 and the popup stays to show the next older one.
    PopInvitation();
    if (m_iTop < 0)
        m_pHandler->PopVantorState(true);
}

void VantorStateChatInvitation::accept()
{
    const InvitorInfo& info = *m_invitations[m_iTop];
    if (isGameInvitation(info)) {
        CancelRequest();
        // The cancel dropped any avatar request.
        m_bPictureRequested = m_bPictureStale = false;
        RegisterOnlineObject();
        // The invitation is not popped here, because startGame still reads the inviter's name from
        // it. The flag is set before the send, as the answer is acted on only while it is set.
        m_bWaitingForLogout = true;
        if (!m_gl_login || !m_gl_login->SendLogout())
            QV_DEBUG_OUT("[VantorStateChatInvitation] Logout not sent\n");
        return;
    }
    VantorState* chat = g_pVantorInstance ? g_pVantorInstance->GetChatState() : nullptr;
    if (!chat) {
        acceptWithoutChat(info);
        return;
    }
    // The cast relies on GetChatState returning a VantorStateChat.
    auto* rooms = static_cast<VantorStateChat*>(chat);
    if (rooms->RoomCount() >= VantorStateChat::kMaxRooms) {
        // Declined to the address the server gave, as a refusal is.
        if (m_gl_chat)
            m_gl_chat->RejectRoomInvitation(info.room, info.inviterAddress, userName());
        // The declined invitation stays on the stack while the notice shows; the press that closes
        // the notice in HandleEvent calls answered().
        m_bShowingNotice = true;
        m_pMessageBox->SetTitle(vantor::GetString(38, -1));
        m_pMessageBox->SetText(vantor::GetString(206, -1));
        return;
    }
    // An invitation to a room already open joins nothing and just counts as answered.
    if (!rooms->IsInRoom(lowered(info.room).c_str())) {
        vantor::CorvixChatRoom* room =
            m_gl_chat ? m_gl_chat->AcceptRoomInvitation(info.room, userName()) : nullptr;
        // A failed join is logged and the invitation is still used up by answered() below.
        if (room)
            rooms->AddChatRoom(room);
        else
            QV_DEBUG_OUT("[VantorStateChatInvitation] Could not join %s\n", info.room);
    }
    answered();
}

// Joins first and makes the chat screen only with a room in hand. info refers to the entry that
// PopInvitation and answered() delete, so it must not be read after either call.
void VantorStateChatInvitation::acceptWithoutChat(const InvitorInfo& info)
{
    vantor::CorvixChatRoom* room =
        m_gl_chat ? m_gl_chat->AcceptRoomInvitation(info.room, userName()) : nullptr;
    if (!room) {
        QV_DEBUG_OUT("[VantorStateChatInvitation] Could not join %s\n", info.room);
        answered();
        return;
    }
    PopInvitation();
    if (m_iTop < 0) {
        // This popup stays beneath the chat screen and pops itself when it
        // is on top again.
        m_pHandler->PushVantorState(new VantorStateChat(m_pHandler, room));
        // The chat screen now covers this popup, so it must no longer be the one that collects new
        // invitations, where they would go unseen.
        if (g_pVantorInstance && g_pVantorInstance->m_pInvitationState == this)
            g_pVantorInstance->m_pInvitationState = nullptr;
        return;
    }
    // The invitations left go on in a new popup over the chat screen.
    auto* next = new VantorStateChatInvitation(m_pHandler, LastState());
    // Oldest first, so the order and the one on top stay the same. PushInvitation copies the
    // texts, which is why the old entry can be deleted straight after.
    for (int i = 0; i <= m_iTop; ++i) {
        const InvitorInfo* moved = m_invitations[i];
        next->PushInvitation(moved->room, moved->inviterName, moved->reason, moved->inviterAddress);
        delete moved;
        m_invitations[i] = nullptr;
    }
    // Marks this popup as empty: SwitchState can then pop it and the destructor has no entries to
    // free.
    m_iTop = -1;
    // The chat screen goes first so that the new popup lands on top of it.
    m_pHandler->PushVantorState(new VantorStateChat(m_pHandler, room));
    if (m_pHandler->PushVantorState(next))
        next->RegisterOnlineObject();
}

void VantorStateChatInvitation::startGame()
{
    // Cleared first, so a second logout answer does not start the game again.
    m_bWaitingForLogout = false;
    if (m_iTop < 0)
        return;
    const char* inviter = m_invitations[m_iTop]->inviterName;
    const char* at = std::strchr(inviter, '@');
    // "bob@host" gives "bob"; a name without "@" is taken whole.
    const std::string user(inviter, at ? size_t(at - inviter) : std::strlen(inviter));
    char name[16] = {};
    // At most 15 bytes, never ending inside a character.
    copyName(name, sizeof(name), user.c_str());
    autoStartGame(2, name);
    m_pHandler->TerminateGame();
}

void VantorStateChatInvitation::OnRequestSuccess(int functionId, const char* data, int length)
{
    switch (functionId) {
    case 17:
        if (m_bWaitingForLogout)
            startGame();
        break;
    case 70:
        // An answer this popup did not ask for is left alone.
        if (!m_bPictureRequested)
            break;
        if (m_bPictureStale) {
            // For an inviter no longer shown: the shown one is asked next.
            m_bPictureRequested = m_bPictureStale = false;
            break;
        }
        // A picture in the local cache ends the request here. Otherwise the download keeps the
        // requested flag set until 101 answers.
        if (vantor::CGLImage* cached = LoadPicFromLocal(m_gl_user->getOtherUserAvatar()))
            takePicture(cached);
        else
            m_gl_user->sendDownloadAvatar(m_gl_user->getOtherUserAvatar());
        break;
    case 101: {
        if (!m_bPictureRequested)
            break;
        // A stale answer is kept in the cache but not shown.
        vantor::CGLImage* picture =
            pictureFromAnswer(data, length, m_gl_user->getOtherUserAvatar());
        // Clearing both flags lets the next update ask for the inviter now shown.
        if (m_bPictureStale) {
            delete picture;
            m_bPictureRequested = m_bPictureStale = false;
        } else {
            takePicture(picture);
        }
        break;
    }
    default:
        // Keep-alives and everything else are not this screen's.
        break;
    }
}

void VantorStateChatInvitation::OnRequestFailure(int functionId, int code)
{
    // While the logout is awaited, a failure of any request counts as the end of the wait.
    if (m_bWaitingForLogout || functionId == 17) {
        // Without the logout the game still starts.
        startGame();
        return;
    }
    if (functionId == 70 || functionId == 101) {
        // A stale failure just frees the way for the next request. For the shown inviter an empty
        // image is stored, so UpdateAnimation does not ask again on each update.
        if (m_bPictureStale)
            m_bPictureRequested = m_bPictureStale = false;
        else
            takePicture(new vantor::CGLImage);
        return;
    }
    VantorState::OnRequestFailure(functionId, code);
}

bool VantorStateChatInvitation::HandleEvent(const vantor::_event& event)
{
    // While the notice shows it takes each event, and a press (kind 1) closes it.
    if (m_bShowingNotice) {
        if (event.kind == 1) {
            m_bShowingNotice = false;
            answered();
        }
        return true;
    }
    if (m_bWaitingForLogout)
        return true;
    return VantorState::HandleEvent(event);
}

void VantorStateChatInvitation::UpdateAnimation()
{
    // Runs on each update, but the flag set before the send keeps it to one request until an
    // answer or a failure clears it.
    if (!m_pPicture && !m_bPictureRequested && m_iTop >= 0 && m_gl_user && !m_bWaitingForLogout) {
        m_bPictureRequested = true;
        m_gl_user->sendGetUserPhoto(m_invitations[m_iTop]->inviterName);
    }
    VantorState::UpdateAnimation();
}

void VantorStateChatInvitation::Paint()
{
    vantor::CVantorGraphics* graphics = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    if (VantorState* beneath = LastState())
        beneath->Paint();
    if (!graphics || !sprite)
        return;
    // Drawing is begun afresh because the screen beneath has just painted and may have left a
    // clip; the dimming then covers that screen but not the popup's own frames.
    graphics->EndDraw2D();
    graphics->BeginDraw2D(320, 480);
    graphics->ResetClip();
    PaintDimmed();

    if (m_bWaitingForLogout) {
        PaintLoading();
        return;
    }
    if (m_bShowingNotice) {
        m_pMessageBox->Repaint(m_pHandler);
        return;
    }
    sprite->PaintFrame(graphics, 102, 0, 0, 0);
    sprite->PaintFrame(graphics, 103, 0, 0, 0);
    if (m_iTop >= 0) {
        const InvitorInfo& info = *m_invitations[m_iTop];
        PaintAvatar(m_pPicture, 118, 93, 45, 45);
        if (CVantorFont* font = m_pHandler->GetFont(1)) {
            // The invitation's number stands apart from the word before it
            // where the panel's band leaves room for the space.
            const char* kind = vantor::GetString(isGameInvitation(info) ? 189 : 166, -1);
            char title[160];
            // m_iTop + 1 is both the number held and the number of the one shown: with three held
            // the title ends in 3, then 2 after an answer.
            std::snprintf(title, sizeof(title), "%s %d", kind, m_iTop + 1);
            font->UpdateStringSize(title, false);
            if (font->m_iWidth > kTitleWidth)
                std::snprintf(title, sizeof(title), "%s%d", kind, m_iTop + 1);
            font->DrawString(graphics, title, 280, 96, 3);
        }
        // The label ends clear of the name after it, whatever its length.
        if (CVantorFont* font = m_pHandler->GetFont(3))
            font->DrawString(graphics, vantor::GetString(40, -1), 200, 139, 40);
        if (CVantorFont* font = m_pHandler->GetFont(12))
            font->DrawString(graphics, info.inviterName, 204, 139, 36, 165);
        if (CVantorFont* font = m_pHandler->GetFont(6)) {
            // The text is wrapped to the box's width first, because FitLines is given the line
            // count of the wrapped page.
            font->InitPage(info.reason, kReasonWidth);
            int y = 177;
            const int maxLines = CVantorMessageBox::FitLines(
                font->GetLineCount(), font->GetLineHeight(), kReasonTop, kReasonBottom, y);
            font->DrawPage(graphics, info.reason, 240, y, 3, maxLines);
        }
    }
    m_pMenu->Repaint(m_pHandler);
}
