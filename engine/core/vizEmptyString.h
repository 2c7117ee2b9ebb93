#pragma once

#include "engine/core/vizString.h"

namespace viz
{
namespace scene
{
namespace quake3
{

//! A constant empty string; every translation unit that includes this header
//! holds its own copy.
static const core::stringc vizEmptyStringc;

} // namespace quake3
} // namespace scene
} // namespace viz
