#pragma once

#include "tools/bdae/SScene.h"

namespace viz
{
namespace scene
{
class ISceneManager;
class ISceneNode;
} // namespace scene
} // namespace viz

namespace test
{

//! Writes the scene and builds it with its animator from memory, through
//! the scene cache, under the manager's root node; its root, or null.
viz::scene::ISceneNode* buildScene(viz::scene::ISceneManager* manager, const tools::bdae::SScene& s,
                                   const char* name);

//! A unit quad in the z = 0 plane, facing -z, drawn with the material
//! "red" (an effect with an emissive red and black ambient and diffuse
//! colours): geometry "quad" instanced by node "quadNode" of visual scene
//! "main". Interleaved, its positions are signed 16-bit values with a
//! scale and offset; otherwise floats in separate streams.
tools::bdae::SScene quadScene(bool interleaved16 = false);

//! A scene with a camera, a light, a billboard, nested nodes and images,
//! touching every record kind the writer knows.
tools::bdae::SScene richScene();

} // namespace test
