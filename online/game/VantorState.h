#pragma once

#include <cstddef>

#include "online/menu/VantorTouch.h"
#include "online/service/CorvixObserver.h"

class CorvixLogin;
class CorvixMessage;
class CorvixUser;
class CorvixUserFriend;
class CVantorMessageBox;
class VantorMenu;
class VantorStateHandler;
namespace vantor
{
class CGLImage;
class CorvixChat;
} // namespace vantor

//! The base of every screen of the online section: the current screen
//! hears the service components and the menus through CorvixObserver, takes
//! the frame's touch event, paints itself and may own a menu and a message
//! box. The components are shared by all screens.
//!
//! Screen ids (State): 1 profile, 2 friends, 3 menu, 4 login, 6 chat, 7 text
//! entry, 8 messages, 9 trophies, 10 chat invitation, 11 connection lost.
class VantorState : public CorvixObserver
{
public:
    VantorState(VantorStateHandler* handler, bool cancel);

    //! Item 0 (the back item) pops the screen with the switch flag.
    void OnMenuItemClicked(int id) override;
    void OnNetworkError() override;
    void OnRequestTimeout(int functionId) override;
    void OnRequestSuccess(int functionId, const char* data, int length) override;
    //! Counts keep-alive failures (network errors, or function 16) outside
    //! the login screen, up to 3.
    void OnRequestFailure(int functionId, int code) override;
    void OnChatConnected() override {}
    //! Notes a login elsewhere (the stream's "conflict"), then leads to the
    //! connection-lost screen at once.
    void OnChatDisconnect(int error) override;
    void OnChatRoster(const char*, const char*, const char*, int) override {}
    void OnChatRosterPresence(const char*, const char*, const char*, int) override {}
    void OnChatSession(const char*) override {}
    void OnChatMessage(const char*, const char*) override {}
    void OnChatAddBuddy(const char*) override {}
    void OnChatRemoveBuddy(const char*) override {}
    void OnChatBuddyRequest(const char*, const char*) override {}
    //! Hands the invitation to the invitation popup (made when none is
    //! queued) unless the login screen is on top; the popup shows once an
    //! open text entry has closed.
    void OnChatRoomInvitation(const char* room, const char* inviter, const char* reason,
                              const char* password, const char* inviterName) override;
    //! Forwarded to the chat-room screen when one is on the stack.
    void OnChatRoomMessage(const char* room, const char* sender, const char* text) override;
    void OnChatRoomFound(const char*, const char*) override {}
    //! Forwarded to the chat-room screen when one is on the stack.
    void OnChatRoomPresence(const char* room, const char* nick, int state) override;
    void OnChatRoomInvitationDecline(const char*, const char*, const char*) override {}
    void OnChatRoomConfigResult(const char*, bool) override {}

    //! Passes the event to the screen's menu; false without one.
    virtual bool HandleEvent(const vantor::_event& event);
    //! Makes the screen ready again after the one above it was popped with
    //! the switch flag.
    virtual void SwitchState() = 0;
    //! Repaints the screen's menu.
    virtual void Paint();
    //! Once a frame while on top: counts the frame and runs the menu's
    //! deferred click.
    virtual void UpdateAnimation();
    virtual int State() = 0;
    //! True while the screen is busy and must not be covered by a popup.
    virtual bool IsProcess() = 0;
    //! The 12-step spinner with its fading trail over a backdrop.
    virtual void PaintLoading();
    //! Darkens everything painted so far to half (the screen below a popup).
    void PaintDimmed();
    //! A 64 × 64 avatar scaled into a width × height box at (x, y) when both
    //! are above 0: no image, the waiting animation; an empty image, the
    //! default avatar.
    virtual void PaintAvatar(const vantor::CGLImage* image, int x, int y, int width, int height);
    virtual ~VantorState();
    //! Cancels the message, user and friend components' requests.
    virtual void CancelRequest();

    //! The invitation popup takes an invitation to show (the inviter's name,
    //! or the user part of its address, and the address itself); others
    //! ignore it and answer false.
    virtual bool PushInvitation(const char* room, const char* inviterName, const char* reason,
                                const char* inviterAddress)
    {
        return false;
    }

    //! Makes this screen the components' observer.
    void RegisterOnlineObject();
    //! Shows or hides the Go item (menu item 1).
    void EnableGo(bool flag);

    //! Makers of the screens that the base queues on the main object: the
    //! connection-lost screen over the top screen, and the invitation popup
    //! for a screen. Set by the screens' code; none queues nothing.
    typedef VantorState* (*StateMaker)(VantorStateHandler* handler, VantorState* screen);
    static StateMaker s_makeDisconnectState;
    static StateMaker s_makeInvitationState;

    //! Local error codes beside the service's: the chat server refused a
    //! sign-in the service accepted; an e-mail address longer than its field;
    //! the account signed in to chat from another place.
    static constexpr int kChatRefused = vantor::CHAT_REFUSED;
    static constexpr int kEmailTooLong = 1007;
    static constexpr int kChatElsewhere = vantor::CHAT_ELSEWHERE;
    //! The error text of a service or local error code.
    static const char* GetErrorString(int code);
    //! Letters a-z and A-Z, digits and '_' only (an empty text passes).
    static bool CheckInput(const char* text);
    //! An e-mail field takes up to kEmailFieldBytes, more than the
    //! kEmailBytes the service accepts: an address the field had to cut is
    //! always too long, never sent cut.
    static constexpr int kEmailFieldBytes = 254;
    static constexpr int kEmailBytes = 127;
    //! A whole address: one '@' after a local part without spaces or control
    //! characters, then a domain of dotted labels (letters, digits, '-' not
    //! at their ends, or non-ASCII) whose last is two or more characters and
    //! not all digits.
    static bool CheckEmail(const char* text);
    //! 0 for an address to send, else its error code: 54 none,
    //! kEmailTooLong, 55 not an address.
    static int EmailError(const char* text);
    //! The code of an index 1 to 83; "" otherwise.
    static const char* IndexToCountry(int index);
    //! The index of the code; 1 for none or an unknown code.
    static int CountryToIndex(const char* code);
    //! A name from the service that may name a file of the save folder:
    //! letters, digits, '_', '-', '@' and '.', not starting with '.', at most
    //! maxBytes bytes.
    static bool IsSafeCacheName(const char* name, size_t maxBytes = 63);
    //! The lower-cased name's file of the save folder, read whole into a
    //! new[] buffer; false when missing or the name is not safe.
    static bool LoadFileFromLocal(const char* name, unsigned char** data, int* length);
    static bool SaveFileToLocal(const char* name, const void* data, int length);
    //! "<name>.png" of the save folder as a picture; an empty image for an
    //! empty name, none when missing.
    static vantor::CGLImage* LoadPicFromLocal(const char* name);
    static bool SavePicToLocal(const char* name, const void* data, int length);

    //! A number no other screen of the process has had.
    unsigned Serial() const { return m_uSerial; }

    VantorStateHandler* m_pHandler;
    VantorMenu* m_pMenu = nullptr;
    CVantorMessageBox* m_pMessageBox = nullptr;

    static CorvixLogin* m_gl_login;
    static CorvixMessage* m_gl_message;
    static CorvixUser* m_gl_user;
    static CorvixUserFriend* m_gl_userFriend;
    static vantor::CorvixChat* m_gl_chat;
    static int m_instanceCount;
    static int m_frameCount;
    static int m_iKeepFailedCount;
    static bool m_bLoginFromOtherPlace;
    //! The chat server refused the sign-in that chat's end followed.
    static bool m_bChatRefused;
    static bool m_bAutoLogin;

private:
    unsigned m_uSerial;
    static unsigned s_uSerials;
};

//! A screen another one keeps: the owner of a text it writes back, or the
//! screen it paints beneath itself. It counts only while that very screen
//! is on the stack; popped, dropped or deleted (and never mistaken for a
//! later screen at the same address), it is none.
class VantorStateRef
{
public:
    VantorStateRef() = default;
    explicit VantorStateRef(VantorState* state)
        : m_pState(state), m_uSerial(state ? state->Serial() : 0)
    {}
    //! The screen while it is on the handler's stack, else null.
    VantorState* get(const VantorStateHandler* handler) const;
    //! Whether a screen was given at all.
    bool given() const { return m_pState != nullptr; }

private:
    VantorState* m_pState = nullptr;
    unsigned m_uSerial = 0;
};
