/*
 * Drives the knob's movie and keeps a copy of its touch rectangle. readRect has to succeed before
 * inRect can accept a point, and a changed layout needs another readRect.
 */
#include "game/minigame/Baking/HUDSwitchKnob.h"

#include "swf/script/as_value.h"

#include "swf/base/rect.h"
#include "swf/movie/character.h"

void HUDSwitchKnob::setKnob(int frame)
{
    const swfplayer::as_value argument(frame);
    invoke("Knob", "setFrame", &argument, 1);
}

void HUDSwitchKnob::setHintVisible(bool visible)
{
    const swfplayer::as_value argument(visible);
    invoke("Knob", "setHintVisible", &argument, 1);
}

void HUDSwitchKnob::turnOn()
{
    invoke("Knob", "turnOn", nullptr, 0);
}

bool HUDSwitchKnob::readRect(int centreX, int centreY)
{
    m_centre[0] = centreX;
    m_centre[1] = centreY;
    // Cleared first, so a failed second read does not leave the old rectangle in use.
    m_hasRect = false;
    swfplayer::character* area = m_Movie ? m_Movie->Find("KnobRect") : nullptr;
    if (!area)
        return false;
    swfplayer::rect bound;
    area->get_bound(&bound);
    // Bounds come in twips, twenty to a pixel, while inRect takes pixels: 2000 becomes 100.
    bound.twips_to_pixels();
    m_rect[0] = bound.x_min;
    m_rect[1] = bound.x_max;
    m_rect[2] = bound.y_min;
    m_rect[3] = bound.y_max;
    m_hasRect = true;
    return true;
}

bool HUDSwitchKnob::inRect(int x, int y) const
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    return m_hasRect && fx >= m_rect[0] && fx <= m_rect[1] && fy >= m_rect[2] && fy <= m_rect[3];
}
