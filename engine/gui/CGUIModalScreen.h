#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

/*! Makes its children modal: it covers its parent, keeps the focus inside
    itself, absorbs what reaches it, makes its children flash when the user
    tries to leave, and removes itself when its last child goes. */
class CGUIModalScreen : public IGUIElement
{
public:
    //! Covers the parent; without a parent it starts empty.
    CGUIModalScreen(IGUIEnvironment* environment, IGUIElement* parent, s32 id);

    bool OnEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    //! Also gives the focus to the new child.
    void addChild(IGUIElement* child) override;
    //! Removes the modal screen itself once it has no children left.
    void removeChild(IGUIElement* child) override;
    void draw() override;
    //! A modal screen keeps nothing: it writes and reads no attributes.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    //! Whether the element is this modal screen or lies below it.
    bool isInside(const IGUIElement* element) const;
    //! Starts the children's flashing now.
    void flash();

    u32 FlashTime;
    //! Nothing flashes before the first trigger.
    bool Flashed;
};

} // namespace gui
} // namespace viz
