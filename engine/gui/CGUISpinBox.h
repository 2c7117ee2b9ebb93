#pragma once

#include "engine/core/vizString.h"
#include "engine/gui/IGUISpinBox.h"

namespace viz
{
namespace gui
{

class IGUIButton;

/*! The spin box: a number kept as the text of an edit box, with an up and a
    down button at its right end, a range, a step and a number of decimal
    places. Holds a reference to the edit box and both buttons. */
class CGUISpinBox : public IGUISpinBox
{
public:
    CGUISpinBox(const wchar_t* text, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                const core::rect<s32>& rectangle);
    ~CGUISpinBox() override;

    bool OnEvent(const SEvent& event) override;
    //! The edit box's text, read back as a value within the range.
    void setText(const wchar_t* text) override;
    const wchar_t* getText() const override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    IGUIEditBox* getEditBox() const override { return EditBox; }
    void setValue(f32 val) override;
    f32 getValue() const override;
    void setRange(f32 min, f32 max) override;
    f32 getMin() const override { return RangeMin; }
    f32 getMax() const override { return RangeMax; }
    void setStepSize(f32 step = 1.f) override { StepSize = step; }
    void setDecimalPlaces(s32 places) override;
    f32 getStepSize() const override { return StepSize; }

    //! Puts a value outside the range back on the nearer bound.
    virtual void verifyValueRange();

    IGUIButton* getUpButton() const { return ButtonSpinUp; }
    IGUIButton* getDownButton() const { return ButtonSpinDown; }
    s32 getDecimalPlaces() const { return DecimalPlaces; }

private:
    //! Formats the value into the edit box.
    void writeValue(f32 val);

    IGUIEditBox* EditBox;
    IGUIButton* ButtonSpinUp;
    IGUIButton* ButtonSpinDown;
    f32 StepSize;
    f32 RangeMin;
    f32 RangeMax;
    core::stringw FormatString;
    s32 DecimalPlaces;
};

} // namespace gui
} // namespace viz
