#pragma once

#include "engine/core/dimension2d.h"
#include "engine/vizTypes.h"

namespace viz
{

class IEventReceiver;

//! The engine's version text; a device compares the caller's against it.
constexpr const c8* VIRIRORE_SDK_VERSION = "1.4.2";

//! What a device is created with; the device keeps a copy whose SDKVersion
//! is the engine's own text. The defaults are what the application's view
//! passes.
struct SViriroreCreationParameters
{
    //! 0 the driver base alone, 9 the OpenGL ES 1.x driver.
    u32 DriverType = 9;
    core::dimension2d<s32> WindowSize = core::dimension2d<s32>(320, 480);
    u8 ColorBits = 16;
    u8 DepthBits = 24;
    bool Fullscreen = false;
    //! Whether the GL driver may draw stencil shadows.
    bool StencilBuffer = false;
    //! Handed to the GL driver's initialisation, which does not act on it.
    bool DriverFlagA = true;
    //! Kept by the GL driver, never read.
    bool DriverFlagB = false;
    u32 ExtraValue = 0;
    bool ExtraFlagA = false;
    bool ExtraFlagB = false;
    bool ExtraFlagC = false;
    //! The user's receiver; the device neither grabs nor releases it.
    IEventReceiver* EventReceiver = nullptr;
    void* ExtraHandle = nullptr;
    s32 ExtraIdA = -1;
    s32 ExtraIdB = -1;
    //! The version the application was built against.
    const c8* SDKVersion = VIRIRORE_SDK_VERSION;
};

} // namespace viz
