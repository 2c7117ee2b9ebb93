#pragma once

#include "engine/gui/IGUIWindow.h"

namespace viz
{
namespace gui
{

//! A window the user drags by any press on it, with a close button that asks
//! the parent before removing the window.
class CGUIWindow : public IGUIWindow
{
public:
    CGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
               const core::rect<s32>& rectangle);
    ~CGUIWindow() override;

    bool OnEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;

    IGUIButton* getCloseButton() const override { return CloseButton; }
    IGUIButton* getMinimizeButton() const override { return MinButton; }
    IGUIButton* getMaximizeButton() const override { return RestoreButton; }

protected:
    //! The parent's answer, or false without a parent.
    bool toParent(const SEvent& event) { return IGUIElement::OnEvent(event); }

private:
    core::position2d<s32> DragStart;
    bool Dragging;
    IGUIButton* CloseButton;
    IGUIButton* MinButton;
    IGUIButton* RestoreButton;
};

} // namespace gui
} // namespace viz
