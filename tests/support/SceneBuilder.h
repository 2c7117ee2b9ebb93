#pragma once

#include "tools/bdae/SScene.h"

namespace test
{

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
