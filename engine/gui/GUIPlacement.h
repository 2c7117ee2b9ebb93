#pragma once

#include "engine/core/dimension2d.h"
#include "engine/core/rect.h"

namespace viz
{
namespace video
{
class IVideoDriver;
} // namespace video
namespace gui
{

class IGUIElement;

//! The screen as the driver's 2-D pass draws it: the driver's screen turned a
//! quarter while the 2-D orientation is 90 or 270 degrees. The environment's
//! root takes this size when the GUI is drawn.
core::dimension2d<s32> drawnScreenSize(const video::IVideoDriver& driver);

//! Moves the element by the least distance that puts its absolute rectangle
//! whole inside the area; one larger than the area keeps its upper left
//! corner inside. Windows and dialogs are dragged by their title while the
//! pointer stays inside their parent, which can leave them all but off it.
void keepInside(IGUIElement* element, const core::rect<s32>& area);

} // namespace gui
} // namespace viz
