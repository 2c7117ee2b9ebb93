#pragma once

namespace platform
{

//! While on, draws and clears aimed at the view's framebuffer are left out: a headless
//! run keeps the drawing of frames that nobody looks at to the game's own
//! work. Draws into any other framebuffer (render-to-texture) still happen,
//! since later frames show what they drew. Swaps the draw entries of the
//! GL table; turning it off puts back the entries it found.
void skipViewDraws(unsigned viewFramebuffer, bool skip);

} // namespace platform
