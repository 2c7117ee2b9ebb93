#pragma once

namespace platform
{

//! While on, draws and clears aimed at the view's framebuffer are left out:
//! a headless run keeps the drawing of frames that nobody looks at to the
//! game's own work; the engine's driver and the movie renderer then also
//! spare the work of preparing them. Draws into any other framebuffer
//! (render-to-texture) still happen, since later frames show what they
//! drew. Swaps the draw entries of the GL table; turning it off puts back
//! the entries it found.
void skipViewDraws(unsigned viewFramebuffer, bool skip);

//! Whether a draw aimed now would be left out: skipping is on and the view's
//! framebuffer is bound. Lets a renderer spare the work of preparing it.
bool viewDrawsLeftOut();

} // namespace platform
