#include "game/core/CameraManip.h"

#include "engine/SEvent.h"

CameraManip s_cameraManip;

bool CameraManip::OnEvent(const viz::SEvent& event)
{
    return event.EventType == viz::EET_KEY_INPUT_EVENT;
}

void CameraManip::update(long)
{}
