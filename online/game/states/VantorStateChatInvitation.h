#pragma once

#include "online/game/VantorState.h"

namespace vantor
{
class CGLImage;
}

//! The invitation popup (10): incoming chat-room and game invitations over
//! the screen that was on top, the last one shown first with the inviter's
//! avatar, a counter, the invitation text and accept and refuse buttons.
//! Accepting joins the room in the chat screen; a game invitation signs out
//! and hands the inviter to the game instead.
class VantorStateChatInvitation : public VantorState
{
public:
    static constexpr int kMaxInvitations = 50;
    static constexpr int kAccept = 0x700;
    static constexpr int kRefuse = 0x701;
    //! The widest title the panel's band holds, centred at x 280.
    static constexpr int kTitleWidth = 196;
    //! The box the invitation's text is wrapped and cut to, centred at x
    //! 240: below the inviter's name, above the buttons.
    static constexpr int kReasonWidth = 254;
    static constexpr int kReasonTop = 141;
    static constexpr int kReasonBottom = 221;
    //! Room names of game invitations begin with this.
    static constexpr const char* kGamePrefix = "-gameinv-";

    //! One invitation, each text an owned copy.
    struct InvitorInfo
    {
        InvitorInfo(const char* room, const char* inviterName, const char* reason,
                    const char* inviterAddress);
        ~InvitorInfo();
        InvitorInfo(const InvitorInfo&) = delete;
        InvitorInfo& operator=(const InvitorInfo&) = delete;

        char* room;
        char* inviterName;
        char* reason;
        char* inviterAddress;
    };

    //! Painted over the screen given (kept, not owned).
    VantorStateChatInvitation(VantorStateHandler* handler, VantorState* lastState);
    ~VantorStateChatInvitation() override;
    VantorStateChatInvitation(const VantorStateChatInvitation&) = delete;
    VantorStateChatInvitation& operator=(const VantorStateChatInvitation&) = delete;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int functionId, const char* data, int length) override;
    void OnRequestFailure(int functionId, int code) override;
    bool HandleEvent(const vantor::_event& event) override;
    //! With no invitation left the popup pops itself.
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return 10; }
    bool IsProcess() override { return false; }

    //! Shows the new invitation on top of those held; false (dropped) when
    //! 50 are held. The shown avatar is released so the new inviter's is
    //! fetched; an answer still due for the previous inviter is not shown.
    bool PushInvitation(const char* room, const char* inviterName, const char* reason,
                        const char* inviterAddress) override;
    //! Deletes the shown invitation; the avatar goes when one remains.
    void PopInvitation();
    void SetLastState(VantorState* state) { m_lastState = VantorStateRef(state); }

    int Count() const { return m_iTop + 1; }
    //! The invitation at index 0 (oldest) to Count() - 1 (shown), or null.
    const InvitorInfo* Invitation(int index) const
    {
        return index >= 0 && index <= m_iTop ? m_invitations[index] : nullptr;
    }
    //! The screen beneath while it is on the stack.
    VantorState* LastState() const { return m_lastState.get(m_pHandler); }
    const vantor::CGLImage* Picture() const { return m_pPicture; }
    bool PictureRequested() const { return m_bPictureRequested; }
    bool WaitingForLogout() const { return m_bWaitingForLogout; }
    bool ShowingNotice() const { return m_bShowingNotice; }

private:
    void accept();
    void acceptWithoutChat(const InvitorInfo& info);
    //! Pops the shown invitation, and the popup once none is left.
    void answered();
    //! Hands the inviter's name before "@" to the game and closes the section.
    void startGame();
    //! Drops the avatar; an answer under way is then for an inviter no
    //! longer shown.
    void releasePicture();
    void takePicture(vantor::CGLImage* picture);
    bool isGameInvitation(const InvitorInfo& info) const;

    VantorStateRef m_lastState;
    InvitorInfo* m_invitations[kMaxInvitations] = {};
    int m_iTop = -1;
    vantor::CGLImage* m_pPicture = nullptr;
    bool m_bPictureRequested = false;
    bool m_bPictureStale = false;
    bool m_bWaitingForLogout = false;
    bool m_bShowingNotice = false;
};
