#pragma once

namespace vantor
{

//! What the chat component tells OnChatDisconnect: the connection could not
//! be made or was lost, the server refused the name or the password, or the
//! account signed in from another place. The values are the screens' error
//! codes.
enum EChatEnd
{
    CHAT_LOST = -2,
    CHAT_REFUSED = 1006,
    CHAT_ELSEWHERE = 1008
};

} // namespace vantor

//! What the service components, the chat component and the menus report to
//! the current screen. The texts belong to the caller and are valid during
//! the call.
class CorvixObserver
{
public:
    //! A menu item of the screen was clicked.
    virtual void OnMenuItemClicked(int id) = 0;
    //! The transport failed, or the answer was not in the service's format.
    virtual void OnNetworkError() = 0;
    //! The request had not ended 18 s after it was sent; it was cancelled.
    virtual void OnRequestTimeout(int functionId) = 0;
    virtual void OnRequestSuccess(int functionId, const char* data, int length) = 0;
    //! The service refused the request with the code, or a request builder
    //! refused its arguments (-100).
    virtual void OnRequestFailure(int functionId, int code) = 0;
    virtual void OnChatConnected() = 0;
    //! The chat connection ended, or did not come: a vantor::EChatEnd.
    virtual void OnChatDisconnect(int error) = 0;
    virtual void OnChatRoster(const char* a, const char* b, const char* c, int d) = 0;
    virtual void OnChatRosterPresence(const char* address, const char* name, const char* group,
                                      int presence) = 0;
    virtual void OnChatSession(const char* key) = 0;
    virtual void OnChatMessage(const char* sender, const char* text) = 0;
    virtual void OnChatAddBuddy(const char* address) = 0;
    virtual void OnChatRemoveBuddy(const char* address) = 0;
    virtual void OnChatBuddyRequest(const char* address, const char* message) = 0;
    virtual void OnChatRoomInvitation(const char* room, const char* inviter, const char* reason,
                                      const char* password, const char* inviterName) = 0;
    virtual void OnChatRoomMessage(const char* room, const char* sender, const char* text) = 0;
    virtual void OnChatRoomFound(const char* room, const char* name) = 0;
    virtual void OnChatRoomPresence(const char* room, const char* nick, int state) = 0;
    virtual void OnChatRoomInvitationDecline(const char* a, const char* b, const char* c) = 0;
    virtual void OnChatRoomConfigResult(const char* room, bool success) = 0;

protected:
    ~CorvixObserver() = default;
};
