/*
 * Copies a mesh buffer's indices out as a list and compares vectors one component at a time, so a
 * failing test shows which axis is off.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/vector3d.h"
#include "engine/scene/IMeshBuffer.h"

namespace test
{

//! A buffer's 16-bit indices.
inline std::vector<viz::u16> indicesOf(const viz::scene::IMeshBuffer* buffer)
{
    // The count is in indices, not triangles; the buffer must not be null.
    return std::vector<viz::u16>(buffer->getIndices(),
                                 buffer->getIndices() + buffer->getIndexCount());
}

//! Each component within the tolerance.
inline void expectNear(const viz::core::vector3d<viz::f32>& actual,
                       const viz::core::vector3d<viz::f32>& expected, viz::f32 tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
    EXPECT_NEAR(actual.Z, expected.Z, tolerance);
}

} // namespace test
