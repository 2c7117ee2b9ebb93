#pragma once

#include "engine/gui/IGUITab.h"

namespace viz
{
namespace gui
{

//! A page of a tab control: a plain element that may fill its background and
//! carries the colour of its caption on the control's button.
class CGUITab : public IGUITab
{
public:
    CGUITab(s32 number, IGUIEnvironment* environment, IGUIElement* parent,
            const core::rect<s32>& rectangle, s32 id);

    void draw() override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    //! Also joins a tab control parent, and shows itself there when visible.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    s32 getNumber() const override { return Number; }
    void setDrawBackground(bool draw = true) override { DrawBackground = draw; }
    void setBackgroundColor(video::SColor c) override { BackColor = c; }
    bool isDrawingBackground() const override { return DrawBackground; }
    video::SColor getBackgroundColor() const override { return BackColor; }
    void setTextColor(video::SColor c) override { TextColor = c; }
    video::SColor getTextColor() const override { return TextColor; }

    virtual void setNumber(s32 n) { Number = n; }

private:
    s32 Number;
    bool DrawBackground;
    video::SColor BackColor;
    video::SColor TextColor;
};

} // namespace gui
} // namespace viz
