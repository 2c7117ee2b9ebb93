#pragma once

#include "tools/bdae/SScene.h"

namespace test
{

//! The rich scene with a track of every kind the scene can bind (node
//! position, component, rotation, angle, scale, visibility, light colour,
//! material colours, transparency, texture transform, particle and morph
//! channels), an animated image, two clips and events at the clip bounds.
tools::bdae::SScene animatedScene();

//! nodes animated nodes of the quad under one visual scene, each with
//! tracks channels of keys keys (positions, rotations and scales in turn).
tools::bdae::SScene manyAnimatedNodes(int nodes, int tracks, int keys);

} // namespace test
