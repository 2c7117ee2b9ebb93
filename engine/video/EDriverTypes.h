#pragma once

namespace viz
{
namespace video
{

//! Driver kinds, as getDriverType answers them and as the device is asked
//! for a driver.
enum E_VIDEO_DRIVER_KIND
{
    //! The driver base alone (and the texture manager's name-only search key).
    EDT_NULL = 0,
    //! The common OpenGL level, its textures and its bindings.
    EDT_COMMON_GL = 8,
    //! What the device is given to create the OpenGL ES 1.x driver.
    EDT_OGLES1 = 9,
    //! What the OpenGL ES 1.x driver and its textures report.
    EDT_OGLES1_DRIVER = 10
};

} // namespace video
} // namespace viz
