#pragma once

#include "swf/menufx/DavevuVA.h"

//! Notes the fire at the fire bar's marker: "FireCome" with its size name,
//! "FireLeave" once it has passed.
class HUDFireBarListener : public DavevuVA::EventListener
{
public:
    virtual ~HUDFireBarListener() = default;
    void OnEvent(DavevuVA::Event&) override {}
    void OnFSCommand(const char* command, const char* arguments) override;

    //! 0 none, 1 large, 2 normal, 3 small.
    int m_fire = 0;
};
