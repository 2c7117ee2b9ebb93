#pragma once

#include "engine/gui/IGUICheckBox.h"

namespace viz
{
namespace gui
{

//! A box with a check mark and its text beside it, toggled by a click or by
//! Space and Return.
class CGUICheckBox : public IGUICheckBox
{
public:
    CGUICheckBox(bool checked, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                 const core::rect<s32>& rectangle);

    bool OnEvent(const SEvent& event) override;
    void draw() override;
    void setChecked(bool checked) override { Checked = checked; }
    bool isChecked() const override { return Checked; }

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    //! Toggles and tells the parent; nothing without a parent.
    void toggle();

    bool Pressed;
    bool Checked;
    u32 CheckTime;
};

} // namespace gui
} // namespace viz
