#pragma once

#include <string>
#include <vector>

#include "tools/bdae/SScene.h"

namespace test
{

//! One part of a built object: a node of that name placed relative to its
//! parent, holding a box of the half extents (no box when they are 0), and
//! its own parts.
struct SStepsPart
{
    std::string Name;
    float Position[3] = {0.f, 0.f, 0.f};
    float Half[3] = {0.f, 0.f, 0.f};
    std::vector<SStepsPart> Children = {};
    //! When not 0, the box is drawn through the morph "<Name>Morph" of that
    //! many targets (the box again), every weight 0.
    int MorphTargets = 0;
};

//! A part with a box of the half extents at the position.
SStepsPart boxPart(const std::string& name, float x, float y, float z, float hx, float hy, float hz,
                   std::vector<SStepsPart> children = {});
//! A box part drawn through a morph of the targets.
SStepsPart morphPart(const std::string& name, float x, float y, float z, float hx, float hy,
                     float hz, int targets);
//! An empty node at the position.
SStepsPart nodePart(const std::string& name, float x, float y, float z);

//! A scene of the parts (the visual scene's nodes) whose timeline has the
//! clips and the events; the timeline moves nothing: it drives an empty
//! node "clock" that keeps still.
tools::bdae::SScene
stepsObjectScene(const std::vector<SStepsPart>& parts,
                 const std::vector<tools::bdae::SAnimationClip>& clips,
                 const std::vector<tools::bdae::SAnimationEventKey>& events = {});

} // namespace test
