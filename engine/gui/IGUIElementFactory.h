#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! Makes GUI elements by type or type name, for the environment and the
//! loading of saved GUIs.
class IGUIElementFactory : public virtual IReferenceCounted
{
public:
    //! A new element under the parent (the root when null), owned by the
    //! parent; null for a type the factory does not make.
    virtual IGUIElement* addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent = nullptr) = 0;
    virtual IGUIElement* addGUIElement(const c8* typeName, IGUIElement* parent = nullptr) = 0;
    virtual s32 getCreatableGUIElementTypeCount() const = 0;
    //! EGUIET_ELEMENT for an index outside the count.
    virtual EGUI_ELEMENT_TYPE getCreateableGUIElementType(s32 idx) const = 0;
    //! Null for an index outside the count.
    virtual const c8* getCreateableGUIElementTypeName(s32 idx) const = 0;
    virtual const c8* getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const = 0;
};

} // namespace gui
} // namespace viz
