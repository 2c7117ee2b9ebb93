#pragma once

#include <string>

#include "tools/bdae/SScene.h"

namespace test
{

//! The quad scene's emissive "red" material with a second, "blue", at
//! index 1, and no geometry or node.
tools::bdae::SScene twoMaterialScene();

//! A horizontal bar from x = -1 to 1 (height 0.2, facing -z, normals -z),
//! skinned by two joints: "joint0" at x = -1 moves the vertices with x <= 0,
//! its child "joint1" at x = 0 turned by bendDegrees about z the others.
//! Controller "bar" over geometry "barGeometry", drawn by node "barNode"
//! in "red".
tools::bdae::SScene skinnedBarScene(float bendDegrees);

//! A morph "morph" of the quad at x = -1 ("left", the base) towards the
//! quad at x = 1 ("right", target 0), normalized, weight 0, drawn by node
//! "morphNode" in "red"; with animated, target 0's weight goes from 0 at
//! 0 ms to 1 at 1000 ms.
tools::bdae::SScene morphScene(bool animated);

//! The morph scene at weight 0.5, drawn through skin "skinOnMorph" of the
//! morph, which lifts it by 2 in y with the joint "lift".
tools::bdae::SScene skinOnMorphScene();

//! A modular character of node "character": category "body" with modules
//! "#redBody" (red) and "#blueBody" (blue), showing the red one, and
//! category "hat" with "#redHat" (red, a quad above the body) shown.
//! Every module skins a quad by the one joint "spine" of node "skeleton".
tools::bdae::SScene modularScene();

//! Adds a skin controller of that name moving a quad centred on (0, y)
//! (geometry name + "Mesh") rigidly with the joint "spine".
void addRigidSkin(tools::bdae::SScene& scene, const std::string& name, float y);

} // namespace test
