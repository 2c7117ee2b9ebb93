#pragma once

#include <cstdint>

#include "tools/bdae/SScene.h"

namespace tools
{
namespace bdae
{

class CByteArena;

//! Writes the controller library of a scene into the root record: skins
//! and morphs with their arrays. Morph targets are stored as geometry
//! indices, as in a file before loading.
class CControllerWriter
{
public:
    static void write(CByteArena& arena, uint32_t root, const SScene& scene);
    //! The skin arrays asked to come last; after everything else.
    static void writeLast(CByteArena& arena, uint32_t root, const SScene& scene);
};

} // namespace bdae
} // namespace tools
