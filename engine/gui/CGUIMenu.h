#pragma once

#include "engine/gui/CGUIContextMenu.h"

namespace viz
{
namespace gui
{

/*! A context menu laid out as one row of titles along the top of its
    parent; each title drops its own menu down. Unlike a context menu it stays
    when it loses the focus. */
class CGUIMenu : public CGUIContextMenu
{
public:
    CGUIMenu(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
             const core::rect<s32>& rectangle);

    bool OnEvent(const SEvent& event) override;
    //! Keeps spanning the parent's width.
    void updateAbsolutePosition() override;
    void draw() override;
    void recalculateSize() override;

protected:
    core::rect<s32> getHRect(const SItem& i, const core::rect<s32>& absolute) const override;
    core::rect<s32> getRect(const SItem& i, const core::rect<s32>& absolute) const override;
};

} // namespace gui
} // namespace viz
