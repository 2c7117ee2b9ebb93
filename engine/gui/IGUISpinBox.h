#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

class IGUIEditBox;

//! A number in an edit box, stepped up and down by two buttons.
class IGUISpinBox : public IGUIElement
{
public:
    IGUISpinBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_SPIN_BOX)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}

    virtual IGUIEditBox* getEditBox() const = 0;
    //! Writes the value into the edit box, kept within the range.
    virtual void setValue(f32 val) = 0;
    //! The number at the start of the edit box's text.
    virtual f32 getValue() const = 0;
    //! Bounds given the wrong way round are swapped.
    virtual void setRange(f32 min, f32 max) = 0;
    virtual f32 getMin() const = 0;
    virtual f32 getMax() const = 0;
    virtual void setStepSize(f32 step = 1.f) = 0;
    //! -1 writes values with "%f"; other counts are kept within 0 to 32.
    virtual void setDecimalPlaces(s32 places) = 0;
    virtual f32 getStepSize() const = 0;
};

} // namespace gui
} // namespace viz
