#pragma once

#include <vector>

#include "tools/bdae/SScene.h"

namespace test
{

//! An emitter of one particle a second living 100 seconds, of size 1, born
//! still at its node's origin (a box of no extent), at most one alive.
tools::bdae::SEmitter stillEmitter(const char* name = "sparks");

/*! A scene drawing the emitter with material "red" (diffuse red from effect "redFx", type
    14 with the base image "white", animation target "#redFx"): node "emitterNode" holds the
    emitter instance, whose force list names node "forceNode", which holds one instance of
    each force (listed as the scene's forces). */
tools::bdae::SScene emitterScene(const tools::bdae::SEmitter& emitter,
                                 const std::vector<tools::bdae::SForce>& forces = {});

} // namespace test
