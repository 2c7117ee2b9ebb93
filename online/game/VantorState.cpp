#include "online/game/VantorState.h"

#include "online/game/CVantor.h"
#include "online/game/VantorStateHandler.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/menu/VantorMenu.h"

CorvixLogin* VantorState::m_gl_login = nullptr;
CorvixMessage* VantorState::m_gl_message = nullptr;
CorvixUser* VantorState::m_gl_user = nullptr;
CorvixUserFriend* VantorState::m_gl_userFriend = nullptr;
vantor::CorvixChat* VantorState::m_gl_chat = nullptr;
int VantorState::m_instanceCount = 0;
int VantorState::m_frameCount = 0;
int VantorState::m_iKeepFailedCount = 0;
bool VantorState::m_bLoginFromOtherPlace = false;
bool VantorState::m_bAutoLogin = false;

VantorState::VantorState(VantorStateHandler* handler, bool cancel) : m_pHandler(handler)
{
    if (cancel)
        CancelRequest();
    RegisterOnlineObject();
    ++m_instanceCount;
    m_frameCount = 0;
}

VantorState::~VantorState()
{
    delete m_pMenu;
    delete m_pMessageBox;
    --m_instanceCount;
    // The main object never keeps a queued screen that is gone.
    if (g_pVantorInstance) {
        if (g_pVantorInstance->m_pInvitationState == this)
            g_pVantorInstance->m_pInvitationState = nullptr;
        if (g_pVantorInstance->m_pDisconnectState == this)
            g_pVantorInstance->m_pDisconnectState = nullptr;
    }
}

void VantorState::OnMenuItemClicked(int id)
{
    if (id == 0 && m_pHandler)
        m_pHandler->PopVantorState(true);
}

void VantorState::OnNetworkError()
{
    OnRequestFailure(0, -2);
}

void VantorState::OnRequestTimeout(int functionId)
{
    OnRequestFailure(functionId, 41);
}

void VantorState::OnRequestSuccess(int functionId, const char*, int)
{
    if (functionId == 16)
        m_iKeepFailedCount = 0;
}

bool VantorState::HandleEvent(const vantor::_event& event)
{
    return m_pMenu ? m_pMenu->HandleEvent(event) : false;
}

void VantorState::Paint()
{
    if (m_pMenu)
        m_pMenu->Repaint(m_pHandler);
}

void VantorState::UpdateAnimation()
{
    ++m_frameCount;
    if (m_pMenu)
        m_pMenu->Update();
}
