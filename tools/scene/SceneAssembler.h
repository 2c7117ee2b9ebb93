#pragma once

#include "tools/bdae/SScene.h"
#include "tools/scene/SSceneSource.h"

namespace tools
{
namespace scene
{

//! Turns a scene source that SceneSourceReader read (every name resolved)
//! into the scene CSceneWriter writes: one visual scene "scene" of the
//! nodes, each primitive its own geometry of one buffer under its node,
//! cameras "<node>-camera" and lights "<node>-light" instanced by their
//! nodes, one material per distinct look, the keys as one track per node
//! and channel, the clips and the events.
class SceneAssembler
{
public:
    static bdae::SScene assemble(const SSceneSource& source);
};

} // namespace scene
} // namespace tools
