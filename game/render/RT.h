#pragma once

namespace viz::video
{
class ITexture;
}

namespace RT
{

//! Draws the whole scene from the active camera into a new 512 × 512
//! texture of that name, as the 320 × 480 portrait picture at its origin,
//! and answers it with one count for the caller. The driver no longer lists
//! the texture; any texture of that name it listed before is removed first.
//! Null without a driver.
viz::video::ITexture* captureScene(const char* name);

} // namespace RT
