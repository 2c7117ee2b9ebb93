#pragma once

namespace platform
{

//! Whether the picture is shown upright, as a portrait page (the
//! promotion's), rather than turned to the landscape the game plays in. The
//! window and the mouse follow it. Main thread; off at start.
void setUprightView(bool upright);
bool isUprightView();

} // namespace platform
