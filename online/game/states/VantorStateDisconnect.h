#pragma once

#include "online/game/VantorState.h"

//! The connection-lost screen (11): a notice over the screen that was on
//! top; a touch goes back to the login screen.
class VantorStateDisconnect : public VantorState
{
public:
    //! The screen on top is kept to paint beneath, not owned.
    VantorStateDisconnect(VantorStateHandler* handler, VantorState* top);

    bool HandleEvent(const vantor::_event& event) override;
    void SwitchState() override {}
    void Paint() override;
    int State() override { return 11; }
    bool IsProcess() override { return true; }

private:
    VantorStateRef m_top;
};
