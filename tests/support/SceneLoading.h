#pragma once

#include "tools/bdae/SScene.h"

namespace viz::scene
{
class IColladaMesh;
class ISceneNode;
} // namespace viz::scene

namespace test
{

//! Writes the scene as a ".bdae" file of the name and builds its tree with
//! the default factory; the root with one reference for the caller, or null.
viz::scene::ISceneNode* buildScene(const tools::bdae::SScene& scene, const char* name);

//! The mesh of the first Collada mesh node below root, or null.
viz::scene::IColladaMesh* firstColladaMesh(viz::scene::ISceneNode* root);

//! The 2 × 2 quad scene (from -1 to 1 in x and y, at z 0) interleaved, as
//! hardware buffers take it, with opaque vertex colours of (r, g, b).
tools::bdae::SScene colouredQuadScene(uint8_t r, uint8_t g, uint8_t b);

} // namespace test
