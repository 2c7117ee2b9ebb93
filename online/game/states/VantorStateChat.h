#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "online/game/VantorState.h"

namespace vantor
{
class CGLImage;
class CorvixChatRoom;
class CorvixChatRoomList;
} // namespace vantor

//! The eight text colours of chat lines (0xAARRGGBB).
extern const uint32_t g_chatColor[8];

//! The chat screen (6): up to eight joined rooms as tabs, the current
//! room's lines as bubbles in a scrolling list, the player's avatar and, in
//! a room of two, the other person's; a side bar to invite a friend, open a
//! room, leave the room or the screen and pick the text colour.
class VantorStateChat : public VantorState
{
public:
    enum ChatSubState
    {
        CHATTING = 1,
        WAITING = 2,
        SET_COLOR = 3,
        CONFIRM_EXIT = 4,
        CONFIRM_LEAVE = 5,
        CONFIRM_ADD_FRIEND = 6,
        NOTICE = 7
    };
    static constexpr int kMaxRooms = 8;
    static constexpr int kMaxParticipants = 20;
    static constexpr int kJoinTimeout = 30000;
    static constexpr int kSendItem = 0xC00;
    static constexpr int kExitItem = 0xC01;
    static constexpr int kColorItem = 0xC02;
    static constexpr int kInviteItem = 0xC03;
    static constexpr int kLeaveItem = 0xC04;
    static constexpr int kNewRoomItem = 0xC05;
    static constexpr int kTextItem = 0xC06;

    struct MsgRecord
    {
        std::string sender;
        std::string text;
        int colour = 0;
        bool known = true;
    };

    struct ChatRoomInfo
    {
        ChatRoomInfo() = default;
        ~ChatRoomInfo();
        ChatRoomInfo(const ChatRoomInfo&) = delete;
        ChatRoomInfo& operator=(const ChatRoomInfo&) = delete;

        std::list<MsgRecord> messages;
        int state = 1;
        int joinStamp = -1;
        bool showTalker = true;
        bool talkerIsFriend = true;
        vantor::CGLImage* talkerPicture = nullptr;
    };

    //! Takes the room (already joined) and waits for its presence.
    VantorStateChat(VantorStateHandler* handler, vantor::CorvixChatRoom* room);
    ~VantorStateChat() override;
    VantorStateChat(const VantorStateChat&) = delete;
    VantorStateChat& operator=(const VantorStateChat&) = delete;

    //! Takes another joined room and makes it current.
    void AddChatRoom(vantor::CorvixChatRoom* room);
    //! True when a room of that address is joined.
    bool IsInRoom(const char* address);
    int RoomCount() const;
    //! True when a joined room's address is the name (any case) and "@...".
    bool IsExist(const char* name);

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int functionId, const char* data, int length) override;
    void OnRequestFailure(int functionId, int code) override;
    void OnChatDisconnect(int error) override;
    void OnChatRoomMessage(const char* room, const char* sender, const char* text) override;
    void OnChatRoomPresence(const char* room, const char* nick, int state) override;
    void OnChatRoomInvitationDecline(const char* room, const char* invitee,
                                     const char* reason) override;
    void OnChatRoomConfigResult(const char* room, bool success) override;
    bool HandleEvent(const vantor::_event& event) override;
    //! Sends the typed text and invites the picked friend.
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return 6; }
    bool IsProcess() override { return false; }
    //! Also forgets the requests it cancelled (a talker picture, the friend
    //! list), so that they are asked for again.
    void CancelRequest() override;

    //! Maker of the friend picker writing the picked name (at most 15
    //! bytes) into the 16-byte destination; set by the friends screen's
    //! code. None: no picker opens.
    typedef VantorState* (*FriendPickerMaker)(VantorStateHandler* handler, char* destination);
    static FriendPickerMaker s_makeFriendPicker;

    //! Splits an incoming line into its colour and text: a leading
    //! backslash, 1 to 15 decimal digits of a colour 0 to 7 and a second
    //! backslash are taken off; any other line keeps its whole text in
    //! colour 0.
    static void ParseChatLine(const char* line, int& colour, std::string& text);

    vantor::CorvixChatRoom* CurrentRoom() const { return m_pCurrentRoom; }
    const ChatRoomInfo* CurrentInfo() const { return m_pCurrentInfo; }
    const ChatRoomInfo* Info(const char* address) const;
    vantor::CorvixChatRoomList* RoomList() const { return m_pRoomList; }
    int SubState() const { return m_iSubState; }
    VantorMenu* ChatMenu() const { return m_pChatMenu; }
    int Colour() const { return m_iColour; }
    int PickedColour() const { return m_iPickedColour; }
    char* InputText() { return m_szInput; }
    char* PickedFriend() const { return m_pPickedFriend; }
    const char* PendingFriendName() const { return m_szPendingFriend; }
    int Scroll() const { return m_iScroll; }
    int ScrollRange() const { return m_iScrollRange; }
    bool FriendsKnown() const { return m_bFriendsKnown; }
    bool PictureRequestPending() const { return m_bPictureRequestPending; }
    //! The room address whose talker picture is awaited; "" for none.
    const std::string& PictureTarget() const { return m_pictureTarget; }
    //! The other person of a two-person room; null outside that mode.
    const char* TalkerName(vantor::CorvixChatRoom* room) const;

private:
    ChatRoomInfo* infoOf(const char* address);
    void addSystemLine(ChatRoomInfo& info, const char* text);
    void addFormattedLine(ChatRoomInfo& info, int stringId, const char* name);
    void CheckShowAvatar(vantor::CorvixChatRoom* room);
    bool isFriend(const char* name) const;
    bool isPlayer(const char* name) const;
    void UpdateMobileHeight();
    void scrollToEnd();
    void setCurrent(vantor::CorvixChatRoom* room);
    void notice(int title, const char* text);
    void confirm(int text, const char* formatted, int subState);
    void requestFriends();
    void forgetPicture();
    void inviteFriend(const char* name);
    void sendText();
    void leaveCurrentRoom();
    void openNewRoom();
    void UpdateAnimationChat();
    void HandleEventChat(const vantor::_event& event);
    void HandleEventSetColor(const vantor::_event& event);
    const char* GetPosTalker(int y) const;
    int lineSpan(const MsgRecord& record) const;
    int tabAt(int x) const;
    void PaintChat();
    void PaintSetColor();
    void PaintMessageRect(int y, int h, bool own);
    void paintTabs();

    vantor::CorvixChatRoom* m_pCurrentRoom = nullptr;
    vantor::CorvixChatRoomList* m_pRoomList = nullptr;
    std::map<std::string, ChatRoomInfo> m_rooms;
    ChatRoomInfo* m_pCurrentInfo = nullptr;
    int m_iSubState = WAITING;
    char m_szInput[256] = {};
    int m_iColour = 0;
    int m_iPickedColour = 0;
    VantorMenu* m_pChatMenu = nullptr;
    VantorMenu* m_pConfirmMenu = nullptr;
    int m_iScroll = 0;
    int m_iPreviousScroll = 0;
    int m_iLastTouchY = 0;
    int m_iVelocity = 0;
    int m_iScrollRange = 0;
    bool m_bListDragging = false;
    bool m_bScrollBarDragging = false;
    bool m_bPictureRequestPending = false;
    std::string m_pictureTarget;
    std::string m_pictureAvatarId;
    bool m_bFriendsKnown = false;
    bool m_bFriendsRequested = false;
    bool m_bAfterAddFriend = false;
    bool m_bInviteAfterFriends = false;
    char* m_pPickedFriend = nullptr;
    char m_szPendingFriend[16] = {};
    bool m_bTabPressed = false;
    bool m_bPaletteDragging = false;
    bool m_bPaletteClosing = false;
};
