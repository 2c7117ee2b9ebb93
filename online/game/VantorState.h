#pragma once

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
    void OnRequestFailure(int functionId, int code) override {}
    void OnChatConnected() override {}
    void OnChatDisconnect(int error) override {}
    void OnChatRoster(const char*, const char*, const char*, int) override {}
    void OnChatRosterPresence(const char*, const char*, const char*, int) override {}
    void OnChatSession(const char*) override {}
    void OnChatMessage(const char*, const char*) override {}
    void OnChatAddBuddy(const char*) override {}
    void OnChatRemoveBuddy(const char*) override {}
    void OnChatBuddyRequest(const char*, const char*) override {}
    void OnChatRoomInvitation(const char*, const char*, const char*, const char*,
                              const char*) override
    {}
    void OnChatRoomMessage(const char*, const char*, const char*) override {}
    void OnChatRoomFound(const char*, const char*) override {}
    void OnChatRoomPresence(const char*, const char*, int) override {}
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
    virtual void PaintLoading() {}
    virtual void PaintAvatar(const vantor::CGLImage* image, int x, int y, int width, int height) {}
    virtual ~VantorState();
    virtual void CancelRequest() {}

    //! Makes this screen the components' observer.
    void RegisterOnlineObject() {}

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
    static bool m_bAutoLogin;
};
