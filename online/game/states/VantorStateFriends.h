#pragma once

#include <cstddef>

#include "online/game/VantorState.h"

class VantorFriendsCompare;

//! The friends screen (2): the friend list, one friend's page with delete,
//! reputation points, game and chat invitations, a message and the
//! comparison of games and trophies, and adding friends by name. As a
//! picker it only lists the friends: a tap copies the name into the
//! caller's buffer and closes the screen.
class VantorStateFriends : public VantorState
{
public:
    enum SubScreen
    {
        LIST = 1,
        DETAIL = 2,
        BUSY = 3,
        CONFIRM = 4,
        EVALUATION = 5,
        COMPARE = 6,
        COMPARE_DETAIL = 7,
        GAME_CHOICE = 8,
        MESSAGE = 9
    };
    //! A picker's destination holds this many bytes; a name that does not
    //! fit whole leaves it empty.
    static constexpr size_t kPickedNameSize = 16;
    //! The centre of a friend's state, its mark above its text, on the card.
    static constexpr int kStateX = 356;
    //! The detail page's flag, at half scale on the card below the avatar's
    //! frame (22, 15, 97 x 97), clear of it.
    static constexpr int kFlagX = 22;
    static constexpr int kFlagY = 119;

    //! A scrolling list: friends (0), common games (1), trophies of one
    //! common game (2). Its rows show from `first` (row 0's place) down to
    //! `bottom`, above the back button, and it scrolls until its last row
    //! shows whole there.
    struct FriendScroll
    {
        int count = 0;
        int rows = 0;
        int rowHeight = 0;
        int top = 0;
        int barX = 0;
        int first = 0;
        int bottom = 0;
        int thumb = 0;
        int offset = 0;
        int prevOffset = 0;
        int lastY = 0;
        int velocity = 0;
        bool dragging = false;
        bool moved = false;

        //! The height the rows show in.
        int view() const { return bottom - first; }
        //! The largest offset: 0 while every row shows.
        int range() const
        {
            const int rest = count * rowHeight - view();
            return rest > 0 ? rest : 0;
        }
    };
    //! The friends' rows stand below the add button's picture, which ends
    //! here; every list ends where the back button begins.
    static constexpr int kAddButtonBottom = 62;

    //! With a destination (kPickedNameSize bytes, kept, not owned) the screen
    //! is a friend picker for the screen on top, which owns the destination:
    //! a name picked goes there only while that screen is on the stack.
    VantorStateFriends(VantorStateHandler* handler, char* picked);
    ~VantorStateFriends() override;
    VantorStateFriends(const VantorStateFriends&) = delete;
    VantorStateFriends& operator=(const VantorStateFriends&) = delete;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int functionId, const char* data, int length) override;
    void OnRequestFailure(int functionId, int code) override;
    bool HandleEvent(const vantor::_event& event) override;
    void SwitchState() override { UpdateFriendAvatar(); }
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return 2; }
    bool IsProcess() override { return m_iSubScreen == BUSY; }

    //! True when a friend has that name, ignoring case.
    static bool CheckExist(const char* name);

    //! Releases the pictures and makes n empty ones, then loads them.
    void ChangeFriendCount(int n);
    void LoadAllFriendAvatar();
    //! Asks for the first picture neither loaded nor cached; one at a time.
    void UpdateFriendAvatar();
    //! Clamps the offset into the list and moves its thumb.
    void ChangeOffset(int value, int list);

    //! Shows a message (title and text) over the previous page.
    void ShowMessage(const char* title, const char* text, int previous);
    //! The comparison's list is ready: its page opens.
    void OpenCompare(int count);
    //! Goes busy over the current page.
    void GoBusy();

    int SubScreen() const { return m_iSubScreen; }
    int PrevSubScreen() const { return m_iPrevSubScreen; }
    int SelectedFriend() const { return m_iSelectedFriend; }
    int SelectedGame() const { return m_iSelectedGame; }
    int EvaluationType() const { return m_iEvaluationType; }
    bool IsPicker() const { return m_pPicked != nullptr; }
    int InvitationGame() const { return m_iInvitationGame; }
    VantorMenu* DetailMenu() const { return m_pDetailMenu; }
    VantorMenu* GameMenu() const { return m_pGameMenu; }
    const FriendScroll& List(int list) const { return m_lists[list]; }
    FriendScroll& List(int list) { return m_lists[list]; }
    char* AddFriendName() { return m_szAddName; }
    const vantor::CGLImage* Avatar(int index) const;
    VantorFriendsCompare& Compare() { return *m_pCompare; }

private:
    void UpdateAnimationList(int list);
    bool HandleEventList(int list, const vantor::_event& event);
    void selectRow(int list, int row);
    void checkAddFriend();
    void handleEvaluation(const vantor::_event& event);
    void friendsRefreshed();
    void inviteToChat(int index);
    void startGame();
    void avatarAnswer(const char* text, int length);
    void nextAvatar();
    void paintList();
    void paintDetail();
    void paintDim();
    void paintEvaluation();
    void paintGameChoice();
    void paintUnder();

    VantorMenu* m_pAddMenu = nullptr;
    VantorMenu* m_pDetailMenu = nullptr;
    VantorMenu* m_pConfirmMenu = nullptr;
    VantorMenu* m_pGameMenu = nullptr;
    int m_iAvatarIndex = -1;
    vantor::_TouchRect m_evaluationArea = {145, 42, 138, 72};
    int m_iEvaluationType = 0;
    bool m_bEvaluationHeld = false;
    char m_szAddName[16] = {};
    FriendScroll m_lists[3];
    bool m_bBarGrabbed = false;
    int m_iSubScreen = LIST;
    int m_iPrevSubScreen = LIST;
    int m_iSelectedGame = -1;
    int m_iSelectedFriend = -1;
    char* m_pPicked;
    VantorStateRef m_pickedOwner;
    vantor::CGLImage** m_pAvatars = nullptr;
    int m_iAvatarCount = 0;
    VantorFriendsCompare* m_pCompare = nullptr;
    bool m_bInviteGamePending = false;
    bool m_bInviteChatPending = false;
    bool m_bRefreshAfterMessage = false;
    int m_iInvitationGame = 1;
    bool m_bLogoutThenStart = false;
    char m_szInvitedName[128] = {};
    char m_szMessageTo[128] = {};

    friend class VantorFriendsCompare;
};
