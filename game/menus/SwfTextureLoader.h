#pragma once

namespace viz
{
namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace viz

//! The driver SwfTextureLoader asks; null (the start and after a reset)
//! makes it find nothing.
void setSwfTextureDriver(viz::video::IVideoDriver* driver);
viz::video::IVideoDriver* swfTextureDriver();

//! The player's loader of engine textures for exported bitmaps: the texture
//! of "data3/gfx/2d/Shared/Textures/<name>", else one already loaded under
//! the bare name. The path tried is copied into path (at most 256 bytes with
//! its terminator) when path is not null. The driver's cache keeps the
//! texture's reference.
viz::video::ITexture* SwfTextureLoader(const char* name, int width, int height, char* path);

//! Sets the menu layer up for the game once: the player draws through the
//! driver, with SwfTextureLoader for exported bitmaps and a 512 x 512 glyph
//! cache, fonts read into memory.
void initializeMenuLayer(viz::video::IVideoDriver* driver);
