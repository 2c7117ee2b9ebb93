#pragma once

#include <cstdint>

#include "tools/bdae/SScene.h"

namespace tools
{
namespace bdae
{

class CByteArena;

//! Writes the animation part of a scene into the root record: animations
//! (sources, samplers, channels, base values), clips, events, the frames
//! of animated images and the shared-key-times flag. The images must be
//! written already.
class CAnimationWriter
{
public:
    static void write(CByteArena& arena, uint32_t root, const SScene& scene);
};

} // namespace bdae
} // namespace tools
