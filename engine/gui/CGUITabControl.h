#pragma once

#include "engine/core/vizArray.h"
#include "engine/gui/IGUITabControl.h"

namespace viz
{
namespace gui
{

class CGUITab;
class IGUIFont;
class IGUIButton;

/*! The tab control: a strip of tab buttons along its top or bottom edge,
    one per page, and a body showing the active page. Two small buttons
    scroll the strip when the buttons do not fit. Holds a reference to each
    page of its list and to the scroll buttons. */
class CGUITabControl : public IGUITabControl
{
public:
    CGUITabControl(IGUIEnvironment* environment, IGUIElement* parent,
                   const core::rect<s32>& rectangle, bool fillbackground = true, bool border = true,
                   s32 id = -1);
    ~CGUITabControl() override;

    bool OnEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    //! A page leaving the control also leaves the list; the rest are renumbered.
    void removeChild(IGUIElement* child) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    IGUITab* addTab(const wchar_t* caption, s32 id = -1) override;
    s32 getTabCount() const override { return static_cast<s32>(Tabs.size()); }
    IGUITab* getTab(s32 idx) const override;
    bool setActiveTab(s32 idx) override;
    bool setActiveTab(IGUIElement* tab) override;
    s32 getActiveTab() const override { return ActiveTab; }
    void setTabHeight(s32 height) override;
    s32 getTabHeight() const override { return TabHeight; }
    void setTabVerticalAlignment(EGUI_ALIGNMENT alignment) override;
    EGUI_ALIGNMENT getTabVerticalAlignment() const override { return VerticalAlignment; }
    void setTabExtraWidth(s32 extraWidth) override;
    s32 getTabExtraWidth() const override { return TabExtraWidth; }

    //! Adds a page that exists, at its own number (-1: at the end).
    void addTab(CGUITab* tab);

    IGUIButton* getUpButton() const { return UpButton; }
    IGUIButton* getDownButton() const { return DownButton; }
    s32 getFirstVisibleTab() const { return CurrentScrollTabIndex; }
    s32 getScrollAreaWidth() const { return ScrollAreaWidth; }

private:
    //! Whether the buttons from startIndex on pass the right edge.
    bool needScrollControl(s32 startIndex = 0, bool withScrollControl = false);
    //! Activates the page whose button holds the point.
    bool selectTab(core::position2d<s32> p);
    void recalculateScrollBar();
    //! The strip of tab buttons on the screen.
    core::rect<s32> stripRect() const;
    s32 buttonWidth(IGUIFont* font, s32 index) const;
    //! Shows the active page and hides the others.
    void showActive();

    core::array<CGUITab*> Tabs;
    s32 ActiveTab;
    bool Border;
    bool FillBackground;
    bool ScrollControl;
    s32 TabHeight;
    EGUI_ALIGNMENT VerticalAlignment;
    IGUIButton* UpButton;
    IGUIButton* DownButton;
    s32 ScrollAreaWidth;
    s32 CurrentScrollTabIndex;
    s32 TabExtraWidth;
};

} // namespace gui
} // namespace viz
