#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/vector3d.h"
#include "engine/scene/SMesh.h"

namespace test
{

//! A mesh of one standard buffer over the positions and indices, its boxes computed.
viz::scene::SMesh* meshOf(const std::vector<viz::core::vector3df>& positions,
                          const std::vector<viz::u16>& indices);

//! A mesh of the listed triangles, three vertices each, indices 0, 1, 2, 3, ...
viz::scene::SMesh* meshOfTriangles(std::initializer_list<viz::core::vector3df> corners);

/*! A flat floor of cellsX × cellsZ square cells of the given size at height y, from the
    origin towards +X and +Z, two triangles a cell, facing up. */
viz::scene::SMesh* floorMesh(viz::u32 cellsX, viz::u32 cellsZ, viz::f32 cellSize, viz::f32 y);

} // namespace test
