/*
 * Shows a connection-lost notice over the screen that was on top, and on a lift pops screens down
 * to the one with State() 4, then marks the user as signed out and leaves chat.
 */
#include "online/game/states/VantorStateDisconnect.h"

#include "online/chat/CorvixChat.h"
#include "online/game/VantorStateHandler.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/service/CorvixLogin.h"
#include "online/text/StringManager.h"

VantorStateDisconnect::VantorStateDisconnect(VantorStateHandler* handler, VantorState* top)
    : VantorState(handler, true), m_top(top)
{
    // The notice says what ended chat, as the sign-in would.
    const int text = m_bLoginFromOtherPlace ? 242 : m_bChatRefused ? 143 : 174;
    // Both flags are cleared once read, so the next notice does not repeat this reason.
    m_bLoginFromOtherPlace = m_bChatRefused = false;
    if (!m_pMessageBox)
        m_pMessageBox = new CVantorMessageBox("", "");
    m_pMessageBox->SetTitle(vantor::GetString(22, -1));
    m_pMessageBox->SetText(vantor::GetString(text, -1));
}

bool VantorStateDisconnect::HandleEvent(const vantor::_event& event)
{
    // Other events are swallowed, so nothing beneath reacts.
    if (event.kind != 2)
        return true;
    // Popped screens live until the next frame, this one included.
    for (VantorState* top = m_pHandler->GetCurState(); top && top->State() != 4;
         top = m_pHandler->GetCurState())
        if (!m_pHandler->PopVantorState(false))
            break;
    // The screen painted beneath has been popped, so it is let go.
    m_top = VantorStateRef();
    if (m_gl_login)
        m_gl_login->SetLoggedIn(false);
    if (m_gl_chat)
        m_gl_chat->Logout();
    return true;
}

void VantorStateDisconnect::Paint()
{
    if (VantorState* top = m_top.get(m_pHandler))
        top->Paint();
    m_pMessageBox->Repaint(m_pHandler);
}
