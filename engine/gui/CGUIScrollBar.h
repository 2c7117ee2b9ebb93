#pragma once

#include "engine/gui/IGUIScrollBar.h"

namespace viz
{
namespace gui
{

class IGUIButton;

/*! The scroll bar: a track between two arrow buttons with a square thumb.
    Buttons, arrow keys and the wheel step by the small step, page keys and a
    held press on the track by the large step; the thumb can be dragged. User
    changes are told to the parent; calls are silent. Holds a reference to each
    button. */
class CGUIScrollBar : public IGUIScrollBar
{
public:
    CGUIScrollBar(bool horizontal, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                  const core::rect<s32>& rectangle, bool noclip = false);
    ~CGUIScrollBar() override;

    bool OnEvent(const SEvent& event) override;
    void draw() override;
    //! Also places the buttons and the thumb for the new size.
    void updateAbsolutePosition() override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    s32 getMax() const override { return Max; }
    void setMax(s32 max) override;
    s32 getSmallStep() const override { return SmallStep; }
    void setSmallStep(s32 step) override;
    s32 getLargeStep() const override { return LargeStep; }
    void setLargeStep(s32 step) override;
    s32 getPos() const override { return Pos; }
    void setPos(s32 pos) override;

    //! Makes the buttons when missing, places them and gives them their icons.
    void refreshControls();

    IGUIButton* getUpButton() const { return UpButton; }
    IGUIButton* getDownButton() const { return DownButton; }
    bool isHorizontal() const { return Horizontal; }
    //! The thumb as last drawn; the whole bar without a thumb.
    core::rect<s32> getThumbRect() const { return SliderRect; }
    //! The thumb's centre along the track, in pixels.
    s32 getThumbOffset() const { return DrawPos; }

private:
    //! Clamps the position and places the thumb (the steps of setPos).
    void placeThumb(s32 pos);
    //! The position under the pointer, unclamped; 0 on a track without room.
    s32 getPosFromMousePos(const core::position2d<s32>& p) const;
    s32 thickness() const;
    s32 length() const;
    //! Tells the parent of a change; false without one.
    void sendChanged();
    //! One button at one end of the bar.
    IGUIButton* refreshButton(IGUIButton* button, const core::rect<s32>& r, u32 icon,
                              EGUI_ALIGNMENT left, EGUI_ALIGNMENT right, EGUI_ALIGNMENT top,
                              EGUI_ALIGNMENT bottom);

    IGUIButton* UpButton;
    IGUIButton* DownButton;
    core::rect<s32> SliderRect;
    bool Dragging;
    bool Horizontal;
    bool DraggedBySlider;
    bool TrayClick;
    s32 Pos;
    s32 DrawPos;
    s32 DrawHeight;
    s32 Max;
    s32 SmallStep;
    s32 LargeStep;
    s32 DesiredPos;
    u32 LastChange;
};

} // namespace gui
} // namespace viz
