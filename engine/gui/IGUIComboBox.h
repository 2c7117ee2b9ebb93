#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! One selected entry of a list of texts, picked from a drop-down list.
class IGUIComboBox : public IGUIElement
{
public:
    IGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                 const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_COMBO_BOX)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}

    virtual u32 getItemCount() const = 0;
    //! Null for an index not below the count.
    virtual const wchar_t* getItem(u32 idx) const = 0;
    //! The first entry of an empty box becomes selected.
    virtual u32 addItem(const wchar_t* text) = 0;
    virtual void removeItem(u32 idx) = 0;
    virtual void clear() = 0;
    //! -1 for none.
    virtual s32 getSelected() const = 0;
    //! Ignores indices below -1 and not below the count; tells no one.
    virtual void setSelected(s32 idx) = 0;
    virtual void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) = 0;
};

} // namespace gui
} // namespace viz
