#pragma once

#include "engine/gui/IGUIElementFactory.h"

namespace viz
{
namespace gui
{

class IGUIEnvironment;

//! Makes the 22 built-in kinds of element through the environment's add calls.
class CDefaultGUIElementFactory : public IGUIElementFactory
{
public:
    //! The environment is not grabbed: it owns the factory.
    explicit CDefaultGUIElementFactory(IGUIEnvironment* env);

    IGUIElement* addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent = nullptr) override;
    IGUIElement* addGUIElement(const c8* typeName, IGUIElement* parent = nullptr) override;
    s32 getCreatableGUIElementTypeCount() const override { return EGUIET_COUNT; }
    EGUI_ELEMENT_TYPE getCreateableGUIElementType(s32 idx) const override;
    const c8* getCreateableGUIElementTypeName(s32 idx) const override;
    const c8* getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const override;

private:
    IGUIEnvironment* Environment;
};

} // namespace gui
} // namespace viz
