#pragma once

#include "engine/gui/IGUIToolBar.h"

namespace viz
{
namespace gui
{

/*! A strip spanning its parent under the full-width bars before it, with
    image buttons lined up from the left. */
class CGUIToolBar : public IGUIToolBar
{
public:
    CGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                const core::rect<s32>& rectangle);

    //! Absorbs left presses on the bar itself.
    bool OnEvent(const SEvent& event) override;
    //! Keeps spanning the parent's width.
    void updateAbsolutePosition() override;
    void draw() override;

    IGUIButton* addButton(s32 id, const wchar_t* text, const wchar_t* tooltiptext,
                          video::ITexture* img, video::ITexture* pressedimg, bool isPushButton,
                          bool useAlphaChannel) override;

private:
    s32 ButtonX;
};

} // namespace gui
} // namespace viz
