#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

class IGUITab;

//! Pages with a strip of tab buttons; one page is shown at a time.
class IGUITabControl : public IGUIElement
{
public:
    IGUITabControl(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                   const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_TAB_CONTROL)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}

    //! A new page with the caption; null without a skin.
    virtual IGUITab* addTab(const wchar_t* caption, s32 id = -1) = 0;
    virtual s32 getTabCount() const = 0;
    //! Null for an index outside the list.
    virtual IGUITab* getTab(s32 idx) const = 0;
    //! Shows the page; false for an index outside the list.
    virtual bool setActiveTab(s32 idx) = 0;
    virtual bool setActiveTab(IGUIElement* tab) = 0;
    //! -1 for none.
    virtual s32 getActiveTab() const = 0;
    //! Negative heights mean 0.
    virtual void setTabHeight(s32 height) = 0;
    virtual s32 getTabHeight() const = 0;
    //! "upperLeft" puts the strip at the top, anything else at the bottom.
    virtual void setTabVerticalAlignment(EGUI_ALIGNMENT alignment) = 0;
    virtual EGUI_ALIGNMENT getTabVerticalAlignment() const = 0;
    //! Added to each caption's width; negative widths mean 0.
    virtual void setTabExtraWidth(s32 extraWidth) = 0;
    virtual s32 getTabExtraWidth() const = 0;
};

} // namespace gui
} // namespace viz
