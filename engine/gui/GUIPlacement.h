#pragma once

#include "engine/core/rect.h"

namespace viz
{
namespace gui
{

class IGUIElement;

//! Moves the element by the least distance that puts its absolute rectangle
//! whole inside the area; one larger than the area keeps its upper left
//! corner inside. Windows and dialogs are dragged by their title while the
//! pointer stays inside their parent, which can leave them all but off it.
void keepInside(IGUIElement* element, const core::rect<s32>& area);

} // namespace gui
} // namespace viz
