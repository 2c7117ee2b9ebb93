/*
 * Keeps the movie's signal as a flag that stays set until outside code clears it.
 */
#pragma once

#include "swf/menufx/DavevuVA.h"

//! Notes the knob movie's "TURNED_ON".
class HUDSwitchKnobListener : public DavevuVA::EventListener
{
public:
    virtual ~HUDSwitchKnobListener() = default;
    void OnEvent(DavevuVA::Event&) override {}
    void OnFSCommand(const char* command, const char* arguments) override;

    bool m_turnedOn = false;
};
