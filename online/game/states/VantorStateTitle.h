#pragma once

#include "online/game/VantorState.h"

//! The section's first screen: its name, a line of welcome and a back
//! button that closes the section.
class VantorStateTitle : public VantorState
{
public:
    explicit VantorStateTitle(VantorStateHandler* handler);

    void SwitchState() override {}
    void Paint() override;
    int State() override { return 4; }
    bool IsProcess() override { return false; }
};
