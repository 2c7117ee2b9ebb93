#pragma once

#include "engine/core/vector3d.h"

//! Whether two points are as good as one: the sum of the absolute
//! differences of their coordinates is below 1.5.
bool STCompPoints(const viz::core::vector3df& a, const viz::core::vector3df& b);
