#pragma once

#include "engine/SViriroreCreationParameters.h"
#include "engine/ViriroreDevice.h"

namespace viz
{

//! Creates the engine device (the caller owns its one reference), or null when
//! the requested video driver cannot be created.
ViriroreDevice* createDeviceEx(const SViriroreCreationParameters& params);

} // namespace viz
