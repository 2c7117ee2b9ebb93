#pragma once

#include "game/menus/HUDWidget.h"

//! The oven knob of the baking game over its movie's character "Knob", with
//! the screen rectangle in which drags turn it and the point it turns about.
class HUDSwitchKnob : public HUDWidget
{
public:
    //! "Knob"."setFrame"(frame).
    void setKnob(int frame);
    //! "Knob"."setHintVisible"(visible).
    void setHintVisible(bool visible);
    //! "Knob"."turnOn"(); the movie answers "TURNED_ON".
    void turnOn();
    //! Reads the bounds of the movie's character "KnobRect" in pixels and
    //! sets the centre; false, the rectangle left empty, without it.
    bool readRect(int centreX, int centreY);
    //! Whether the point lies in the rectangle, bounds included; never
    //! before the rectangle has been read.
    bool inRect(int x, int y) const;

    //! Left, right, top, bottom in pixels.
    float m_rect[4] = {0.f, 0.f, 0.f, 0.f};
    bool m_hasRect = false;
    int m_centre[2] = {0, 0};
};
