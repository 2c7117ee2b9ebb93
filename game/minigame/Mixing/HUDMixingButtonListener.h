#pragma once

#include "swf/menufx/DavevuVA.h"

//! Turns the switch movie's FS commands into the raw switch state and the
//! switch sounds.
class HUDMixingButtonListener : public DavevuVA::EventListener
{
public:
    HUDMixingButtonListener() = default;
    virtual ~HUDMixingButtonListener() = default;

    void OnEvent(DavevuVA::Event& /*event*/) override {}
    //! "MixingButtonPressed" and "MixingButtonReleased", exactly.
    void OnFSCommand(const char* command, const char* argument) override;

    bool buttonDown = false;
};
