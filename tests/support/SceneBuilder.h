#pragma once

#include "tools/bdae/SScene.h"

namespace viz
{
namespace collada
{
class CColladaFactory;
}
namespace scene
{
class ISceneManager;
class ISceneNode;
} // namespace scene
} // namespace viz

namespace test
{

//! Writes the scene and builds it with its animator from memory, through
//! the scene cache (which must exist), under the manager's root node; its
//! root, or null. Without a factory the default one builds.
viz::scene::ISceneNode* buildScene(viz::scene::ISceneManager* manager, const tools::bdae::SScene& s,
                                   const char* name,
                                   viz::collada::CColladaFactory* factory = nullptr);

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
