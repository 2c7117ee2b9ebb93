/*
 * Runs the chat screen: it keeps the joined rooms with their messages, paints them and turns
 * touches into messages, invitations and room changes. A room in m_pRoomList has its ChatRoomInfo
 * in m_rooms under the same address; m_pCurrentRoom and m_pCurrentInfo point to the shown pair and
 * change together. m_iSubState picks the input, paint and animation step, and WAITING ends with a
 * presence, a configuration result, an answer or the join timeout. Answers find their purpose in
 * flags and m_pictureTarget. SwitchState acts on m_szInput and m_pPickedFriend, the buffers given
 * to pushed screens.
 */
#include "online/game/states/VantorStateChat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "online/chat/CorvixChat.h"
#include "online/chat/CorvixChatRoom.h"
#include "online/chat/CorvixChatRoomList.h"
#include "online/game/CVantor.h"
#include "online/game/VantorStateHandler.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateEdit.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphics.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/platform/VantorPlatform.h"
#include "online/portable/VantorPortable.h"
#include "online/service/CorvixMessage.h"
#include "online/service/CorvixUser.h"
#include "online/service/CorvixUserFriend.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "online/text/StringManager.h"

using vantor::QV_DEBUG_OUT;

// Text colours by the number a chat line carries. The eight entries match the range 0 to 7 that
// ParseChatLine accepts and the eight cells of the palette.
const uint32_t g_chatColor[8] = {0xFF692500, 0xFF00167E, 0xFF005483, 0xFF006A0E,
                                 0xFF7A6A00, 0xFF810259, 0xFF000000, 0xFFA30001};

namespace
{

// Sender of the lines the screen writes itself. Records with exactly this sender are drawn without
// a bubble or a name and are passed over when the talker is worked out.
const char k_system[] = "Kestrune";

// A button of the chat menu: its item id, its touch rectangle and the sprite frames shown when it
// is released and pressed.
struct SChatItem
{
    int Id;
    vantor::_TouchRect Rect;
    int Normal, Pressed;
};

const SChatItem k_chatItems[] = {{VantorStateChat::kInviteItem, {12, 88, 42, 44}, 169, 170},
                                 {VantorStateChat::kNewRoomItem, {12, 135, 42, 44}, 171, 172},
                                 {VantorStateChat::kLeaveItem, {12, 182, 42, 44}, 173, 174},
                                 {VantorStateChat::kExitItem, {12, 228, 42, 44}, 175, 176},
                                 {VantorStateChat::kColorItem, {9, 275, 46, 34}, 166, 167},
                                 {VantorStateChat::kTextItem, {64, 277, 336, 30}, 178, 178}};

//! Formatted system lines hold at most 63 characters.
constexpr size_t kSystemLine = 64;
// Wrap width of message text. lineSpan and PaintChat both use it; if they differed, the scroll
// range would not match what is drawn.
constexpr int kLineWidth = 283;
constexpr int kListTop = 64;
constexpr int kListBottom = 241;
// Pixels the scroll thumb travels. Painting maps m_iScroll to m_iScroll * 181 / m_iScrollRange,
// and dragging the thumb maps back.
constexpr int kThumbTrack = 181;

// Letter case is ignored, and a null name equals nothing, not even another null.
bool sameName(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

bool inside(int x, int y, int rx, int ry, int rw, int rh)
{
    // The right and bottom edges lie outside, so rectangles that touch do not share a point.
    return x >= rx && x < rx + rw && y >= ry && y < ry + rh;
}

const char* userName()
{
    const char* name = VantorState::m_gl_user ? VantorState::m_gl_user->getUserName() : nullptr;
    return name ? name : "";
}

//! The palette cell under the point, -1 for none.
int paletteCell(int x, int y)
{
    // Four columns and two rows of 35-pixel squares, 56 apart. The point (200, 190) is in cell 5,
    // which starts at (191, 188); the gaps between squares give -1. PaintSetColor draws with the
    // same numbers.
    for (int i = 0; i < 8; ++i)
        if (inside(x, y, 135 + 56 * (i % 4), 132 + 56 * (i / 4), 35, 35))
            return i;
    return -1;
}

bool inPalette(int x, int y)
{
    return inside(x, y, 100, 59, 283, 199);
}

} // namespace

// Null until a maker is set; the friend list answer tests it before pushing the picker.
VantorStateChat::FriendPickerMaker VantorStateChat::s_makeFriendPicker = nullptr;

// The entry owns the talker's picture, so erasing it from m_rooms also frees the picture.
VantorStateChat::ChatRoomInfo::~ChatRoomInfo()
{
    delete talkerPicture;
}

VantorStateChat::VantorStateChat(VantorStateHandler* handler, vantor::CorvixChatRoom* room)
    : VantorState(handler, true)
{
    if (!m_pMessageBox)
        m_pMessageBox = new CVantorMessageBox("", "");
    m_pChatMenu = new VantorMenu(0, 0);
    for (const SChatItem& item : k_chatItems) {
        m_pChatMenu->AddMenuItem(this, item.Id, "", item.Rect);
        if (VantorMenuItem* added = m_pChatMenu->GetItemById(item.Id)) {
            added->SetPic(0, item.Normal, 0, 0);
            added->SetSelPic(0, item.Pressed, 0, 0);
        }
    }
    m_pConfirmMenu = CVantorMessageBox::GenerateConfirmMenu(this);
    m_pRoomList = new vantor::CorvixChatRoomList;
    // AddChatRoom searches m_pRoomList, so the list has to exist by now.
    AddChatRoom(room);
    m_iSubState = WAITING;
    m_iScroll = 0;
    UpdateMobileHeight();
}

VantorStateChat::~VantorStateChat()
{
    delete m_pChatMenu;
    delete m_pConfirmMenu;
    delete[] m_pPickedFriend;
    // The rooms are reached through the list, so they are left before it is deleted.
    for (int i = 0; i < m_pRoomList->Count(); ++i)
        if (vantor::CorvixChatRoom* room = m_pRoomList->Get(i))
            room->Leave();
    delete m_pRoomList;
    m_rooms.clear();
}

// Takes over the room: a duplicate or one beyond kMaxRooms is deleted here, and another goes into
// m_pRoomList. The caller must not use the pointer afterwards, since it may be gone.
void VantorStateChat::AddChatRoom(vantor::CorvixChatRoom* room)
{
    if (!room)
        return;
    if (m_pRoomList->Find(room->m_roomJid)) {
        // Joined already: the copy goes, the joined room is shown.
        QV_DEBUG_OUT("[VantorStateChat] Room %s joined already\n", room->m_roomJid);
        // Looked up before the copy is deleted, because the address is read from the copy.
        vantor::CorvixChatRoom* joined = m_pRoomList->Find(room->m_roomJid);
        delete room;
        setCurrent(joined);
        return;
    }
    if (m_pRoomList->Count() >= kMaxRooms) {
        QV_DEBUG_OUT("[VantorStateChat] Too many rooms, %s left\n", room->m_roomJid);
        room->Leave();
        delete room;
        return;
    }
    m_pRoomList->Add(room->m_roomJid, room);
    // m_pCurrentInfo keeps the address of this map entry, so it must be reset when the entry is
    // erased.
    ChatRoomInfo& info = m_rooms[room->m_roomJid];
    // State 2 lasts until an arrival, a configuration result or the timeout sets 1. The joinStamp
    // starts the timeout that UpdateAnimation checks; -1 means nothing is awaited.
    info.state = 2;
    info.joinStamp = vantor::QV_API_GET_TIME();
    m_pCurrentRoom = room;
    m_pCurrentInfo = &info;
    UpdateMobileHeight();
    m_iScroll = 0;
    addSystemLine(info, vantor::GetString(204, -1));
    m_iSubState = WAITING;
}

bool VantorStateChat::IsInRoom(const char* address)
{
    return address && m_pRoomList->Find(address) != nullptr;
}

int VantorStateChat::RoomCount() const
{
    return m_pRoomList->Count();
}

// Compares the part of the address before '@', ignoring case. "1-Ann" matches "1-ann@..." but not
// "1-anna@...", where the character at that position is not '@'.
bool VantorStateChat::IsExist(const char* name)
{
    if (!name)
        return false;
    const size_t length = std::strlen(name);
    for (const auto& entry : m_rooms)
        if (entry.first.size() > length && strncasecmp(entry.first.c_str(), name, length) == 0 &&
            entry.first[length] == '@')
            return true;
    return false;
}

const VantorStateChat::ChatRoomInfo* VantorStateChat::Info(const char* address) const
{
    const auto found = address ? m_rooms.find(address) : m_rooms.end();
    return found == m_rooms.end() ? nullptr : &found->second;
}

VantorStateChat::ChatRoomInfo* VantorStateChat::infoOf(const char* address)
{
    // The cast is valid because this method is not const, so the entry found in m_rooms is not
    // const either.
    return const_cast<ChatRoomInfo*>(Info(address));
}

// Splits a leading colour number between backslashes from the text: "\3\hello" gives colour 3 and
// "hello". With a number out of range, as in "\9\hi", the colour stays 0 and the whole line is
// kept as text.
void VantorStateChat::ParseChatLine(const char* line, int& colour, std::string& text)
{
    colour = 0;
    text = line ? line : "";
    if (!line || line[0] != '\\')
        return;
    const char* end = std::strchr(line + 1, '\\');
    // Up to 15 characters fit the 16-byte buffer below with its terminator.
    if (!end || end - (line + 1) > 15)
        return;
    char number[16] = {};
    std::memcpy(number, line + 1, size_t(end - (line + 1)));
    const int value = std::atoi(number);
    if (value < 0 || value > 7)
        return;
    colour = value;
    text = end + 1;
}

bool VantorStateChat::isPlayer(const char* name) const
{
    return sameName(name, userName());
}

bool VantorStateChat::isFriend(const char* name) const
{
    if (!m_gl_userFriend)
        return false;
    for (int i = 0; i < m_gl_userFriend->GetFriendsCount(); ++i)
        if (sameName(name, m_gl_userFriend->GetName(i)))
            return true;
    return false;
}

// Names the other person of a two-person room. Null means the screen shows the room as a group,
// with the senders' names beside their messages. The pointer belongs to the participant record, so
// it should not be kept.
const char* VantorStateChat::TalkerName(vantor::CorvixChatRoom* room) const
{
    if (!room || room->GetParticipantCount() != 2)
        return nullptr;
    const auto found = m_rooms.find(room->m_roomJid);
    if (found == m_rooms.end() || !found->second.showTalker)
        return nullptr;
    vantor::_CorvixChatRoomParticipant* first = room->GetParticipant(0);
    // The player may be either of the two participants, so the second is taken only when the first
    // is the player.
    vantor::_CorvixChatRoomParticipant* other =
        first && isPlayer(first->name) ? room->GetParticipant(1) : first;
    return other ? other->name : nullptr;
}

void VantorStateChat::addSystemLine(ChatRoomInfo& info, const char* text)
{
    MsgRecord record;
    record.sender = k_system;
    record.text = text ? text : "";
    info.messages.push_back(record);
    // The range is measured again before the scroll is set, so the end includes the line just
    // added.
    UpdateMobileHeight();
    m_iScroll = m_iScrollRange;
}

void VantorStateChat::addFormattedLine(ChatRoomInfo& info, int stringId, const char* name)
{
    char line[kSystemLine];
    // If the string does not hold exactly one "%s", the name alone becomes the line.
    formatChecked(line, sizeof(line), vantor::GetString(stringId, -1), 's', 1, name);
    addSystemLine(info, line);
}

// Decides whether the room shows its talker's picture. Two participants are not enough: a message
// from someone else in the history keeps the group layout, because its sender could not be told
// from the talker. With fewer than two participants the flag stays as it was.
void VantorStateChat::CheckShowAvatar(vantor::CorvixChatRoom* room)
{
    ChatRoomInfo* info = room ? infoOf(room->m_roomJid) : nullptr;
    if (!info)
        return;
    const int count = room->GetParticipantCount();
    if (count >= 3) {
        info->showTalker = false;
    } else if (count == 2) {
        const char* a = room->GetParticipant(0) ? room->GetParticipant(0)->name : nullptr;
        const char* b = room->GetParticipant(1) ? room->GetParticipant(1)->name : nullptr;
        bool two = true;
        for (const MsgRecord& record : info->messages)
            if (record.sender != k_system && !sameName(record.sender.c_str(), a) &&
                !sameName(record.sender.c_str(), b))
                two = false;
        info->showTalker = two;
    }
}

void VantorStateChat::OnChatRoomPresence(const char* room, const char* nick, int state)
{
    vantor::CorvixChatRoom* joined = room ? m_pRoomList->Find(room) : nullptr;
    ChatRoomInfo* info = room ? infoOf(room) : nullptr;
    if (!joined || !info || !nick)
        return;
    // The room takes the presence first, since CheckShowAvatar and the test below count its
    // participants.
    joined->OnParticipantPresence(nick, state);
    if (state == 1) {
        addFormattedLine(*info, 172, nick);
        CheckShowAvatar(joined);
        info->state = 1;
        info->joinStamp = -1;
        // The join's waiting ends; a dialog open meanwhile stays.
        if (joined == m_pCurrentRoom && m_iSubState == WAITING)
            m_iSubState = CHATTING;
        // Before the friend list has come this is skipped; the answer 61 then sets talkerIsFriend
        // for the rooms.
        if (m_bFriendsKnown && joined->GetParticipantCount() < 3 && !isPlayer(nick))
            info->talkerIsFriend = isFriend(nick);
    } else if (state == 5) {
        addFormattedLine(*info, 160, nick);
        info->showTalker = false;
        // With the picture gone, UpdateAnimationChat fetches a new one once the room shows a
        // talker again.
        delete info->talkerPicture;
        info->talkerPicture = nullptr;
    }
}

void VantorStateChat::OnChatRoomMessage(const char* room, const char* sender, const char* text)
{
    vantor::CorvixChatRoom* joined = room ? m_pRoomList->Find(room) : nullptr;
    ChatRoomInfo* info = room ? infoOf(room) : nullptr;
    if (!joined || !info || !sender || !sender[0])
        return;
    MsgRecord record;
    record.sender = sender;
    ParseChatLine(text, record.colour, record.text);
    // A sender who is not among the participants cannot be shown as the talker, so the room goes
    // over to the group layout.
    if (info->showTalker && !joined->FindParticipant(sender))
        info->showTalker = false;
    // Until the friend list is known, senders count as known so that no one is marked as a
    // stranger by mistake. The answer 61 sets the flag again for the messages held by then.
    record.known = !m_bFriendsKnown || isPlayer(sender) || isFriend(sender);
    info->messages.push_back(record);
    UpdateMobileHeight();
    m_iScroll = m_iScrollRange;
}

void VantorStateChat::OnChatRoomConfigResult(const char* room, bool success)
{
    if (!success) {
        OnRequestTimeout(0);
        return;
    }
    ChatRoomInfo* info = room ? infoOf(room) : nullptr;
    if (!info)
        return;
    info->state = 1;
    info->joinStamp = -1;
    // Another room's result must not end the waiting of the shown room.
    if (info == m_pCurrentInfo && m_iSubState == WAITING)
        m_iSubState = CHATTING;
}

void VantorStateChat::OnChatRoomInvitationDecline(const char* room, const char* invitee,
                                                  const char* reason)
{
    QV_DEBUG_OUT("[VantorStateChat] %s declined the invitation to %s: %s\n", invitee ? invitee : "",
                 room ? room : "", reason ? reason : "");
}

void VantorStateChat::OnChatDisconnect(int error)
{
    char line[kSystemLine];
    formatChecked(line, sizeof(line), vantor::GetString(162, -1), 1, error);
    // The rooms get the line before the base class handles the disconnect, including those not on
    // show.
    for (auto& entry : m_rooms)
        addSystemLine(entry.second, line);
    VantorState::OnChatDisconnect(error);
}

// One picture is fetched at a time. While the pending flag is set UpdateAnimationChat sends no
// other request, so each end of a fetch, good or bad, has to come through here.
void VantorStateChat::forgetPicture()
{
    m_bPictureRequestPending = false;
    m_pictureTarget.clear();
    m_pictureAvatarId.clear();
}

void VantorStateChat::CancelRequest()
{
    VantorState::CancelRequest();
    // What was cancelled is asked for again.
    forgetPicture();
    if (!m_bFriendsKnown)
        m_bFriendsRequested = false;
}

void VantorStateChat::requestFriends()
{
    // Set even without a friend component, so that UpdateAnimation does not come back here on each
    // call.
    m_bFriendsRequested = true;
    if (m_gl_userFriend)
        m_gl_userFriend->sendGetUserFriends(0, 0);
}

// Shows a message that the next lift closes wherever it lands, returning to CHATTING.
void VantorStateChat::notice(int title, const char* text)
{
    m_pMessageBox->SetTitle(vantor::GetString(title, -1));
    m_pMessageBox->SetText(text);
    m_pMessageBox->SetButtonType(0);
    m_iSubState = NOTICE;
}

// Asks a question. A formatted text takes the place of the string id, and subState tells
// OnMenuItemClicked which question kConfirm answers.
void VantorStateChat::confirm(int text, const char* formatted, int subState)
{
    m_pMessageBox->SetTitle(vantor::GetString(38, -1));
    m_pMessageBox->SetText(formatted ? formatted : vantor::GetString(text, -1));
    m_pMessageBox->SetButtonType(1);
    m_iSubState = subState;
}

void VantorStateChat::OnRequestSuccess(int functionId, const char* data, int length)
{
    switch (functionId) {
    case 61: {
        if (!m_bFriendsKnown) {
            for (auto& entry : m_rooms) {
                for (MsgRecord& record : entry.second.messages)
                    record.known = isFriend(record.sender.c_str());
                vantor::CorvixChatRoom* room = m_pRoomList->Find(entry.first.c_str());
                if (const char* talker = TalkerName(room))
                    entry.second.talkerIsFriend = isFriend(talker);
            }
            m_bFriendsRequested = false;
            m_bFriendsKnown = true;
            // This answer follows an added friend, so the waiting that began with the confirm
            // dialog ends here.
            if (m_bAfterAddFriend) {
                m_bAfterAddFriend = false;
                m_iSubState = CHATTING;
            }
        }
        if (m_bInviteAfterFriends) {
            m_bInviteAfterFriends = false;
            delete[] m_pPickedFriend;
            // The picker gets this zeroed buffer, and SwitchState reads it. It has to outlive the
            // picker, so it is released in SwitchState, by the next invitation or in the
            // destructor.
            m_pPickedFriend = new char[16]();
            m_iSubState = CHATTING;
            forgetPicture();
            if (s_makeFriendPicker)
                m_pHandler->PushVantorState(s_makeFriendPicker(m_pHandler, m_pPickedFriend));
            else
                QV_DEBUG_OUT("[VantorStateChat] No friend picker\n");
        }
        return;
    }
    case 59:
        // The list held is out of date once a friend was added. It is fetched again, and the
        // answer 61 refreshes the marks and ends the waiting.
        m_bFriendsKnown = false;
        m_bAfterAddFriend = true;
        requestFriends();
        return;
    case 70: {
        // The target is kept as an address, not a pointer, because its room may have been left
        // before the answer came.
        ChatRoomInfo* target = infoOf(m_pictureTarget.c_str());
        if (!target) {
            forgetPicture();
            return;
        }
        const char* id = m_gl_user->getOtherUserAvatar();
        m_pictureAvatarId = id ? id : "";
        // A cached picture ends the fetch here. Otherwise the pending flag stays set until 101
        // succeeds or fails.
        vantor::CGLImage* picture = LoadPicFromLocal(m_pictureAvatarId.c_str());
        if (!picture) {
            m_gl_user->sendDownloadAvatar(m_pictureAvatarId.c_str());
            return;
        }
        delete target->talkerPicture;
        target->talkerPicture = picture;
        forgetPicture();
        return;
    }
    case 101: {
        ChatRoomInfo* target = infoOf(m_pictureTarget.c_str());
        if (target) {
            // The result is not null even for an empty answer, so the picture is not asked for
            // again. The avatar id is the cache name and must be read before forgetPicture clears
            // it.
            vantor::CGLImage* picture = pictureFromAnswer(data, length, m_pictureAvatarId.c_str());
            delete target->talkerPicture;
            target->talkerPicture = picture;
        }
        forgetPicture();
        return;
    }
    default:
        VantorState::OnRequestSuccess(functionId, data, length);
    }
}

void VantorStateChat::OnRequestFailure(int functionId, int code)
{
    switch (functionId) {
    case 70:
    case 101:
        if (ChatRoomInfo* target = infoOf(m_pictureTarget.c_str()))
            if (!target->talkerPicture)
                target->talkerPicture = new vantor::CGLImage;
        forgetPicture();
        return;
    case 59:
    case 61:
    case 0:
        // The invitation is given up, so a later friend list does not open the picker unasked.
        // m_bFriendsRequested stays set, which keeps UpdateAnimation from repeating the request at
        // once.
        m_bInviteAfterFriends = false;
        notice(22, GetErrorString(code));
        // A lost connection still counts towards the connection-lost screen.
        if (code == -2)
            VantorState::OnRequestFailure(functionId, code);
        return;
    case 77:
        return;
    default:
        VantorState::OnRequestFailure(functionId, code);
    }
}

// Must run after a change to the messages or the current room. 191 pixels of the list are visible:
// a total of 500 gives a range of 309, while 150 gives 0 and moves the scroll back to 0.
void VantorStateChat::UpdateMobileHeight()
{
    int total = 0;
    if (m_pCurrentInfo)
        for (const MsgRecord& record : m_pCurrentInfo->messages)
            total += lineSpan(record);
    m_iScrollRange = total - 191 > 0 ? total - 191 : 0;
    if (m_iScroll > m_iScrollRange)
        m_iScroll = m_iScrollRange;
}

// Height a message takes in the list, with its gap. Three lines of 14 pixels give 52. PaintChat
// advances by the same sum, split as 5 + 5, and GetPosTalker relies on it to find the names.
int VantorStateChat::lineSpan(const MsgRecord& record) const
{
    CVantorFont* font = m_pHandler ? m_pHandler->GetFont(9) : nullptr;
    if (!font)
        return 10;
    font->InitPage(record.text.c_str(), kLineWidth);
    return font->GetLineCount() * font->GetLineHeight() + 10;
}

void VantorStateChat::scrollToEnd()
{
    UpdateMobileHeight();
    m_iScroll = m_iScrollRange;
    m_iVelocity = 0;
}

// Changes the shown room and its info together. A null room or one without an entry leaves the old
// pair in place.
void VantorStateChat::setCurrent(vantor::CorvixChatRoom* room)
{
    ChatRoomInfo* info = room ? infoOf(room->m_roomJid) : nullptr;
    if (!info)
        return;
    m_pCurrentRoom = room;
    m_pCurrentInfo = info;
    scrollToEnd();
}

void VantorStateChat::sendText()
{
    if (!m_szInput[0])
        return;
    // Colour 3 and "hi" give "\3\hi", the form ParseChatLine reads. The message is not added to
    // the history here; records of players come in through OnChatRoomMessage.
    std::string message = "\\" + std::to_string(m_iColour) + "\\" + m_szInput;
    // The limit includes the prefix, so 252 bytes are left for the text after a one-digit colour.
    if (message.size() > 255)
        message.resize(255);
    if (m_pCurrentRoom)
        m_pCurrentRoom->SendChatMessage(message.c_str());
    // Cleared even without a room, so that SwitchState does not try the same text again.
    m_szInput[0] = '\0';
}

// Invites a friend in one of two ways: a friend in state 2 gets an invitation from the room
// itself, others get an online message. Names already in the room or not in the friend list are
// ignored.
void VantorStateChat::inviteFriend(const char* name)
{
    if (!m_pCurrentRoom || !name || !name[0])
        return;
    for (int i = 0; i < m_pCurrentRoom->GetParticipantCount(); ++i) {
        vantor::_CorvixChatRoomParticipant* participant = m_pCurrentRoom->GetParticipant(i);
        if (participant && sameName(participant->name, name))
            return;
    }
    int index = -1;
    for (int i = 0; m_gl_userFriend && i < m_gl_userFriend->GetFriendsCount(); ++i) {
        const char* friendName = m_gl_userFriend->GetName(i);
        if (friendName && std::strcmp(friendName, name) == 0) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        QV_DEBUG_OUT("[VantorStateChat] %s is not a friend\n", name);
        return;
    }
    // The texts are taken in the friend's language, not the player's; an unknown code gives index
    // 0.
    const int language = getLangIndexFromServer(m_gl_userFriend->GetCurrentLanguage(index));
    const char* reason = vantor::GetString(159, language);
    if (m_gl_userFriend->GetState(index) == 2) {
        // SwitchState ends the picked name at byte 15, so a lower-case copy of it fits.
        char lower[16];
        vantor::CorvixChat::ToLower(name, lower);
        m_pCurrentRoom->Invite(lower, reason, userName());
        return;
    }
    const char* title = vantor::GetString(166, language);
    // Both start as null because base64_encode releases what the pointer holds.
    char* encodedTitle = nullptr;
    char* encodedBody = nullptr;
    int titleLength = 0;
    int bodyLength = 0;
    base64_encode(reinterpret_cast<const unsigned char*>(title), int(std::strlen(title)),
                  encodedTitle, titleLength);
    base64_encode(reinterpret_cast<const unsigned char*>(reason), int(std::strlen(reason)),
                  encodedBody, bodyLength);
    m_gl_message->SendOnlineMessage(name, 2, encodedTitle, encodedBody, bodyLength);
    delete[] encodedTitle;
    delete[] encodedBody;
}

// Acts on what the pushed screens left behind: text in m_szInput is sent, and the picked friend is
// invited. A picker closed without a choice leaves an empty name, which inviteFriend ignores.
// Releasing the buffer keeps the invitation from being repeated.
void VantorStateChat::SwitchState()
{
    if (m_szInput[0])
        OnMenuItemClicked(kSendItem);
    if (m_pPickedFriend) {
        // Names from the picker fit its 16 bytes.
        m_pPickedFriend[15] = '\0';
        inviteFriend(m_pPickedFriend);
        delete[] m_pPickedFriend;
        m_pPickedFriend = nullptr;
    }
}

void VantorStateChat::leaveCurrentRoom()
{
    if (!m_pCurrentRoom)
        return;
    // Copied because the address is still needed after the room is left and its entry erased.
    const std::string address = m_pCurrentRoom->m_roomJid;
    m_pCurrentRoom->Leave();
    if (m_pictureTarget == address)
        forgetPicture();
    m_rooms.erase(address);
    m_pCurrentRoom = nullptr;
    m_pCurrentInfo = nullptr;
    // The list answers with the room to show next; null is taken to mean that none is left, and
    // the screen closes.
    vantor::CorvixChatRoom* next = m_pRoomList->Remove(address.c_str());
    if (!next) {
        m_pHandler->PopVantorState(true);
        return;
    }
    CancelRequest();
    setCurrent(next);
    m_iSubState = CHATTING;
}

void VantorStateChat::openNewRoom()
{
    // Tested before the room is created, as AddChatRoom would leave and delete one too many.
    if (m_pRoomList->Count() >= kMaxRooms) {
        notice(22, vantor::GetString(206, -1));
        return;
    }
    char name[32];
    // Tries "1-Ann", "2-Ann" and so on until no joined room has the name. The number comes first,
    // so cutting a long name at 31 characters does not remove it and the tries stay different.
    for (int n = 1;; ++n) {
        std::snprintf(name, sizeof(name), "%d-%s", n, userName());
        if (!IsExist(name))
            break;
    }
    vantor::CorvixChatRoom* room =
        m_gl_chat ? m_gl_chat->CreateChatRoom(name, userName()) : nullptr;
    if (!room) {
        QV_DEBUG_OUT("[VantorStateChat] Room %s not created\n", name);
        return;
    }
    AddChatRoom(room);
}

// Takes the chat buttons, the send from SwitchState and both buttons of the confirm dialog.
// kConfirm depends on m_iSubState, so that must still name the open question when the click comes
// in.
void VantorStateChat::OnMenuItemClicked(int id)
{
    switch (id) {
    case kSendItem:
        sendText();
        return;
    case kExitItem:
        confirm(200, nullptr, CONFIRM_EXIT);
        return;
    case kLeaveItem:
        confirm(199, nullptr, CONFIRM_LEAVE);
        return;
    case kColorItem:
        m_iSubState = SET_COLOR;
        // The palette opens on the present colour. The flags are cleared so that a lift without a
        // new press neither picks a colour nor closes it.
        m_iPickedColour = m_iColour;
        m_bPaletteDragging = false;
        m_bPaletteClosing = false;
        return;
    case kInviteItem:
        if (m_pCurrentRoom && m_pCurrentRoom->GetParticipantCount() < kMaxParticipants) {
            // The friend list is fetched afresh first; its answer opens the picker, and WAITING
            // holds back input until then.
            requestFriends();
            m_bInviteAfterFriends = true;
            m_iSubState = WAITING;
        } else {
            notice(22, vantor::GetString(192, -1));
        }
        return;
    case kNewRoomItem:
        openNewRoom();
        return;
    case kTextItem:
        // The edit screen gets m_szInput itself, and SwitchState sends what is in it.
        m_pHandler->PushVantorState(new VantorStateEdit(m_pHandler, m_szInput, this));
        return;
    case CVantorMessageBox::kConfirm:
        if (m_iSubState == CONFIRM_EXIT) {
            m_pHandler->PopVantorState(true);
        } else if (m_iSubState == CONFIRM_LEAVE) {
            leaveCurrentRoom();
        } else if (m_iSubState == CONFIRM_ADD_FRIEND) {
            // The name is empty when it did not fit whole; confirming then just closes the dialog.
            if (m_szPendingFriend[0]) {
                m_gl_userFriend->sendAddUserFriend(m_szPendingFriend, vantor::GetString(151, -1));
                m_szPendingFriend[0] = '\0';
                m_iSubState = WAITING;
            } else {
                m_iSubState = CHATTING;
            }
        }
        return;
    case CVantorMessageBox::kCancel:
        m_iSubState = CHATTING;
        return;
    default:
        return;
    }
}

void VantorStateChat::UpdateAnimation()
{
    VantorState::UpdateAnimation();
    if (!m_bFriendsKnown && !m_bFriendsRequested)
        requestFriends();
    const int now = vantor::QV_API_GET_TIME();
    for (auto& entry : m_rooms) {
        ChatRoomInfo& info = entry.second;
        // A join without an answer is given up after kJoinTimeout milliseconds, so the screen does
        // not wait forever. Clearing the stamp makes the line below appear once.
        if (info.joinStamp != -1 && VTRElapsedMS(info.joinStamp, now) > kJoinTimeout) {
            info.state = 1;
            info.joinStamp = -1;
            addSystemLine(info, vantor::GetString(208, -1));
            if (&info == m_pCurrentInfo && m_iSubState == WAITING)
                m_iSubState = CHATTING;
        }
    }
    if (m_iSubState == CHATTING)
        UpdateAnimationChat();
    else if (m_iSubState >= CONFIRM_EXIT && m_iSubState <= CONFIRM_ADD_FRIEND)
        m_pConfirmMenu->Update();
}

// Moves the list after a drag, updates the menu and fetches missing talker pictures.
void VantorStateChat::UpdateAnimationChat()
{
    if (m_bListDragging) {
        // The speed is the distance of the latest move. An update without a move makes it 0, so a
        // list held still before the lift does not glide.
        m_iVelocity = m_iScroll - m_iPreviousScroll;
        m_iPreviousScroll = m_iScroll;
    } else if (m_iVelocity != 0) {
        // The glide loses 5 per update and stops below 5: a speed of 12 moves the list by 7, then
        // 2, then not at all.
        if (m_iVelocity > -5 && m_iVelocity < 5)
            m_iVelocity = 0;
        else
            m_iVelocity += m_iVelocity > 0 ? -5 : 5;
        m_iScroll += m_iVelocity;
        if (m_iScroll <= 0) {
            m_iScroll = 0;
            m_iVelocity = 0;
        }
        if (m_iScroll >= m_iScrollRange) {
            m_iScroll = m_iScrollRange;
            m_iVelocity = 0;
        }
    }
    m_pChatMenu->Update();
    if (m_bPictureRequestPending || !m_gl_user)
        return;
    // Asks for the picture of the first two-person room that lacks one and stops there; others
    // follow once the pending flag is cleared.
    for (auto& entry : m_rooms) {
        vantor::CorvixChatRoom* room = m_pRoomList->Find(entry.first.c_str());
        if (!entry.second.showTalker || entry.second.talkerPicture || !room ||
            room->GetParticipantCount() != 2)
            continue;
        const char* talker = TalkerName(room);
        if (!talker)
            continue;
        m_gl_user->sendGetUserPhoto(talker);
        m_bPictureRequestPending = true;
        m_pictureTarget = entry.first;
        return;
    }
}

// Passes the event on by state: kind 1 is a press, 3 a move, 2 a lift and 4 a cancel. While
// WAITING it is not handled and false is returned.
bool VantorStateChat::HandleEvent(const vantor::_event& event)
{
    switch (m_iSubState) {
    case CHATTING:
        HandleEventChat(event);
        return true;
    case SET_COLOR:
        HandleEventSetColor(event);
        return true;
    case CONFIRM_EXIT:
    case CONFIRM_LEAVE:
    case CONFIRM_ADD_FRIEND:
        return m_pConfirmMenu->HandleEvent(event);
    case NOTICE:
        if (event.kind == 2)
            m_iSubState = CHATTING;
        return true;
    default:
        return false;
    }
}

int VantorStateChat::tabAt(int x) const
{
    const int n = m_pRoomList->Count();
    if (n <= 0)
        return -1;
    // The current tab is 1.75 shares wide and the others one, filling x from 136 to 480. With
    // three rooms a share is about 91.7, so a current first tab ends near 296.5. paintTabs repeats
    // this layout and must change with it.
    const double w = 344.0 / (n + 0.75);
    double left = 136;
    for (int i = 0; i < n; ++i) {
        const double width = m_pRoomList->Get(i) == m_pCurrentRoom ? 1.75 * w : w;
        if (x >= left && x < left + width)
            return i;
        left += width;
    }
    return -1;
}

// Finds whose name or picture is at height y. With a talker it is the band of the picture; in a
// group it is the 10 pixels above or below a sender's name. The player and system lines give null.
// In a group the pointer is into the message record.
const char* VantorStateChat::GetPosTalker(int y) const
{
    if (!m_pCurrentInfo)
        return nullptr;
    if (const char* talker = TalkerName(m_pCurrentRoom))
        return y >= 64 && y <= 120 ? talker : nullptr;
    // Height of the first name: PaintChat starts the list at 77 - m_iScroll and draws names 7
    // higher.
    int top = 70 - m_iScroll;
    for (const MsgRecord& record : m_pCurrentInfo->messages) {
        // The rows run downwards, so once y lies above one, no later row can match.
        if (y < top - 10)
            return nullptr;
        if (y <= top + 10) {
            if (record.sender == k_system || isPlayer(record.sender.c_str()))
                return nullptr;
            return record.sender.c_str();
        }
        top += lineSpan(record);
    }
    return nullptr;
}

void VantorStateChat::HandleEventChat(const vantor::_event& event)
{
    // A cancel ends the list's own press too, whatever the menu held.
    if (m_pChatMenu->HandleEvent(event) && event.kind != 4)
        return;
    const int x = event.x;
    const int y = event.y;
    switch (event.kind) {
    case 1: {
        // Top of the thumb's touch square, from 64 at the start of the list to 245 at its end. A
        // range of 0 has no thumb and would divide by zero.
        const int thumbY = m_iScrollRange > 0 ? 64 + m_iScroll * kThumbTrack / m_iScrollRange : 0;
        if (m_iScrollRange > 0 && inside(x, y, 377, thumbY, 30, 30)) {
            m_bScrollBarDragging = true;
        } else if (y >= 19 && y <= 51 && x > 135) {
            // The tab is chosen on the lift, so a finger that slides off the row changes nothing.
            m_bTabPressed = true;
        } else if (x < 396 || y < kListTop || y > kListBottom) {
            if (m_iScrollRange > 0) {
                m_bListDragging = true;
                m_iLastTouchY = y;
                m_iPreviousScroll = m_iScroll;
                m_iVelocity = 0;
            }
        } else if (const char* talker = GetPosTalker(y)) {
            // The two-person view uses the flag stored for the room. In a group nobody counts as a
            // stranger until the friend list is known.
            const bool known = TalkerName(m_pCurrentRoom) ? m_pCurrentInfo->talkerIsFriend
                                                          : !m_bFriendsKnown || isFriend(talker);
            if (!known) {
                char text[256];
                formatChecked(text, sizeof(text), vantor::GetString(202, -1), 's', 1, talker);
                // A name that does not fit whole is not sent.
                if (!copyName(m_szPendingFriend, sizeof(m_szPendingFriend), talker))
                    m_szPendingFriend[0] = '\0';
                confirm(202, text, CONFIRM_ADD_FRIEND);
            }
        }
        return;
    }
    case 3: {
        // Keeps the scroll between 0 and the range, and ends the glide when either end is reached.
        const auto clamp = [this](int value) {
            if (value <= 0) {
                m_iVelocity = 0;
                return 0;
            }
            if (value >= m_iScrollRange) {
                m_iVelocity = 0;
                return m_iScrollRange;
            }
            return value;
        };
        if (m_bScrollBarDragging) {
            // y = 80 stands for the start of the list. With a range of 362, y = 170 gives 362 * 90
            // / 181 = 180.
            m_iScroll = clamp(m_iScrollRange * (y - 80) / kThumbTrack);
        } else if (m_bListDragging) {
            m_iPreviousScroll = m_iScroll;
            // The list follows the finger: from a scroll of 50, a move from y = 200 to 190 gives
            // 60.
            m_iScroll = clamp(m_iLastTouchY + m_iScroll - y);
            m_iLastTouchY = y;
        } else if (m_bTabPressed && (y < 19 || y > 51 || x <= 135)) {
            m_bTabPressed = false;
        }
        return;
    }
    case 2:
    case 4:
        // A cancel lets go as a lift does but picks no tab; a dragged list
        // glides on.
        m_bScrollBarDragging = false;
        if (m_bListDragging) {
            m_bListDragging = false;
        } else if (event.kind == 2 && m_bTabPressed && y >= 19 && y <= 51 && x > 135) {
            const int tab = tabAt(x);
            if (tab >= 0)
                setCurrent(m_pRoomList->Get(tab));
        }
        m_bTabPressed = false;
        return;
    default:
        return;
    }
}

void VantorStateChat::HandleEventSetColor(const vantor::_event& event)
{
    const int cell = paletteCell(event.x, event.y);
    const bool area = inPalette(event.x, event.y);
    switch (event.kind) {
    case 1:
        if (!area) {
            // A press outside the palette closes it on the lift, provided the finger does not move
            // into the palette first.
            m_bPaletteClosing = true;
        } else if (cell >= 0) {
            m_iPickedColour = cell;
            m_bPaletteDragging = true;
        }
        return;
    case 3:
        if (m_bPaletteDragging) {
            // Sliding out of the palette ends the choice for good: the lift then neither takes the
            // colour nor closes the palette, and a new press is needed.
            if (!area)
                m_bPaletteDragging = false;
            else if (cell >= 0)
                m_iPickedColour = cell;
        } else if (m_bPaletteClosing && area) {
            m_bPaletteClosing = false;
        }
        return;
    case 2:
    case 4: {
        // A cancel lets go as a lift does, but takes no colour and leaves
        // the palette open.
        const bool lifted = event.kind == 2;
        if (lifted && m_bPaletteDragging) {
            m_iColour = m_iPickedColour;
            m_iSubState = CHATTING;
        } else if (lifted && m_bPaletteClosing) {
            m_iSubState = CHATTING;
        }
        m_bPaletteDragging = false;
        m_bPaletteClosing = false;
        return;
    }
    default:
        return;
    }
}

void VantorStateChat::Paint()
{
    switch (m_iSubState) {
    case CHATTING:
        PaintChat();
        return;
    case WAITING:
        PaintChat();
        PaintLoading();
        return;
    case SET_COLOR:
        PaintSetColor();
        return;
    case CONFIRM_EXIT:
    case CONFIRM_LEAVE:
    case CONFIRM_ADD_FRIEND:
        PaintChat();
        m_pMessageBox->Repaint(m_pHandler);
        m_pConfirmMenu->Repaint(m_pHandler);
        return;
    case NOTICE:
        PaintChat();
        m_pMessageBox->Repaint(m_pHandler);
        return;
    default:
        return;
    }
}

// Builds a message bubble from a top, a middle piece repeated in steps of 9 and a bottom. For h =
// 40 the middle is drawn at offsets 0 and 9, and the bottom at y + 15. Below 24 there is no
// middle, and top and bottom are drawn at the same height.
void VantorStateChat::PaintMessageRect(int y, int h, bool own)
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    sprite->PaintFrame(g, own ? 285 : 286, 0, y - 2, 0);
    if (h >= 24) {
        for (int k = 0; k < h - 23; k += 9)
            sprite->PaintFrame(g, own ? 289 : 290, 0, y - 2 + k, 0);
        sprite->PaintFrame(g, own ? 287 : 288, 0, y + h - 25, 0);
    } else {
        sprite->PaintFrame(g, own ? 287 : 288, 0, y - 2, 0);
    }
}

void VantorStateChat::paintTabs()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    const int n = m_pRoomList->Count();
    if (n <= 0)
        return;
    const double w = 344.0 / (n + 0.75);
    double left = 136;
    for (int i = 0; i < n; ++i) {
        vantor::CorvixChatRoom* room = m_pRoomList->Get(i);
        const bool current = room == m_pCurrentRoom;
        const double width = current ? 1.75 * w : w;
        CVantorFont* font = m_pHandler->GetFont(current ? 1 : 10);
        if (font && room)
            font->DrawString(g, room->m_name, int(left + 16 + (width - 16) / 2), 35, 3,
                             int(width - 32));
        left += width;
        if (i + 1 < n)
            sprite->PaintFrame(g, 168, int(left), 19, 0);
    }
}

void VantorStateChat::PaintChat()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    if (!g || !sprite)
        return;
    sprite->PaintFrame(g, 0, 0, 0, 0);
    sprite->PaintFrame(g, 2, 0, 0, 0);
    sprite->PaintFrame(g, 181, 0, 0, 0);
    PaintAvatar(g_pAvatarImage, 5, 15, 50, 50);
    CVantorFont* nameFont = m_pHandler->GetFont(11);
    if (nameFont)
        nameFont->DrawString(g, userName(), 60, 36, 20, 80);
    m_pChatMenu->Repaint(m_pHandler);
    const char* talker = TalkerName(m_pCurrentRoom);
    if (m_pCurrentInfo && m_pCurrentInfo->showTalker && talker) {
        PaintAvatar(m_pCurrentInfo->talkerPicture, 413, 70, 52, 52);
        if (nameFont)
            nameFont->DrawString(g, talker, 438, 127, 17, 70);
        if (!m_pCurrentInfo->talkerIsFriend)
            sprite->PaintFrame(g, 241, 395, 68, 0);
    }
    CVantorFont* font = m_pHandler->GetFont(9);
    if (m_pCurrentInfo && font) {
        // Messages scrolled partly out would otherwise be painted over the tabs above and the text
        // field below.
        g->SetClip(0, 72, 480, 196);
        const int lh = font->GetLineHeight();
        int y = 77 - m_iScroll;
        for (const MsgRecord& record : m_pCurrentInfo->messages) {
            // Messages run downwards, so once one starts below the list the rest do too. Those
            // above it are not drawn, but their height still moves y on.
            if (y >= 271)
                break;
            font->InitPage(record.text.c_str(), kLineWidth);
            const int h = font->GetLineCount() * lh + 5;
            if (y + h >= 65) {
                if (record.sender != k_system) {
                    PaintMessageRect(y, h, isPlayer(record.sender.c_str()));
                    // In the two-person view the talker's name and mark are drawn once at the
                    // side, so messages carry them only in a group.
                    if (!talker && !isPlayer(record.sender.c_str())) {
                        if (nameFont)
                            nameFont->DrawString(g, record.sender.c_str(), 411, y - 7, 20, 70);
                        if (!record.known)
                            sprite->PaintFrame(g, 241, 395, y - 8, 0);
                    }
                }
                // The number is an index into g_chatColor, so one outside the table is drawn as
                // colour 0.
                const int colour = record.colour >= 0 && record.colour < 8 ? record.colour : 0;
                font->SetFontColor(g_chatColor[colour]);
                font->DrawPage(g, record.text.c_str(), 85, y + h / 2, 6, 0);
                // Set back because the font is fetched from the handler and is not this screen's
                // own; later text would keep the message colour.
                font->SetFontColor(0xFFFFFFFF);
            }
            y += h + 5;
        }
        g->ResetClip();
    }
    if (m_iScrollRange > 0) {
        sprite->PaintFrame(g, 182, 388, 75, 0);
        sprite->PaintFrame(g, 98, 382, 70 + m_iScroll * kThumbTrack / m_iScrollRange, 0);
    }
    paintTabs();
    // The frame is shown for 15 counts of m_frameCount and hidden for the next 15, so it blinks in
    // the text field.
    if ((m_frameCount / 15) % 2 == 0)
        sprite->PaintFrame(g, 177, 77, 281, 0);
}

void VantorStateChat::PaintSetColor()
{
    PaintChat();
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    if (!g || !sprite)
        return;
    PaintDimmed();
    sprite->PaintFrame(g, 284, 0, 0, 0);
    if (CVantorFont* font = m_pHandler->GetFont(2))
        font->DrawString(g, vantor::GetString(239, -1), 190, 83, 3);
    for (int i = 0; i < 8; ++i) {
        // The mark of the picked colour is drawn before its cell and starts 6 pixels further left
        // and 5 higher. The cells themselves must stay where paletteCell looks for them.
        if (i == m_iPickedColour)
            sprite->PaintFrame(g, 259, 129 + 56 * (i % 4), 127 + 56 * (i / 4), 0);
        sprite->PaintFrame(g, 260 + i, 135 + 56 * (i % 4), 132 + 56 * (i / 4), 0);
    }
}
