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
class IColladaMesh;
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
//! The same outside any scene graph: the root with one reference for the
//! caller, or null.
viz::scene::ISceneNode* buildScene(const tools::bdae::SScene& s, const char* name,
                                   viz::collada::CColladaFactory* factory = nullptr);

//! The mesh of the first Collada mesh node below root, or null.
viz::scene::IColladaMesh* firstColladaMesh(viz::scene::ISceneNode* root);

//! A unit quad in the z = 0 plane, facing -z, drawn with the material
//! "red" (an effect with an emissive red and black ambient and diffuse
//! colours): geometry "quad" instanced by node "quadNode" of visual scene
//! "main". Interleaved, its positions are signed 16-bit values with a
//! scale and offset; otherwise floats in separate streams.
tools::bdae::SScene quadScene(bool interleaved16 = false);

//! The 2 × 2 quad scene (from -1 to 1 in x and y, at z 0) interleaved, as
//! hardware buffers take it, with opaque vertex colours of (r, g, b).
tools::bdae::SScene colouredQuadScene(uint8_t r, uint8_t g, uint8_t b);

//! A scene with a camera, a light, a billboard, nested nodes and images,
//! touching every record kind the writer knows.
tools::bdae::SScene richScene();

} // namespace test
