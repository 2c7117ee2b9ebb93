#pragma once

namespace viz::scene
{
class IColladaMesh;
}

//! Moves a static mesh into hardware buffers: every absent vertex component
//! of its buffers points at the position data, the base the driver counts
//! offsets from, and the buffers are marked static for vertices and indices.
//! Morphing, skinned and modular meshes are left alone.
void UseVBO(viz::scene::IColladaMesh* mesh);
