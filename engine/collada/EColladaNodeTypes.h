/*
 * Gives each kind of node built from a scene file a type code of four characters: the shared
 * letters d, a, e and a last one that tells the kinds apart. Code that holds a plain scene node
 * compares its type with these constants before casting down to the concrete class.
 */
#pragma once

#include "engine/scene/ESceneNodeTypes.h"

namespace viz
{
namespace collada
{

// Type codes of the nodes built from scene files.
const scene::ESCENE_NODE_TYPE ESNT_COLLADA_NODE =
    static_cast<scene::ESCENE_NODE_TYPE>(scene::MAKE_VIZ_ID('d', 'a', 'e', 'n'));
const scene::ESCENE_NODE_TYPE ESNT_COLLADA_ROOT =
    static_cast<scene::ESCENE_NODE_TYPE>(scene::MAKE_VIZ_ID('d', 'a', 'e', 'r'));
const scene::ESCENE_NODE_TYPE ESNT_COLLADA_CAMERA =
    static_cast<scene::ESCENE_NODE_TYPE>(scene::MAKE_VIZ_ID('d', 'a', 'e', 'c'));
const scene::ESCENE_NODE_TYPE ESNT_COLLADA_MESH =
    static_cast<scene::ESCENE_NODE_TYPE>(scene::MAKE_VIZ_ID('d', 'a', 'e', 'm'));
const scene::ESCENE_NODE_TYPE ESNT_COLLADA_SKIN =
    static_cast<scene::ESCENE_NODE_TYPE>(scene::MAKE_VIZ_ID('d', 'a', 'e', 's'));
// Only the letter case separates this code from ESNT_COLLADA_MESH.
const scene::ESCENE_NODE_TYPE ESNT_COLLADA_MODULAR_SKIN =
    static_cast<scene::ESCENE_NODE_TYPE>(scene::MAKE_VIZ_ID('d', 'a', 'e', 'M'));
const scene::ESCENE_NODE_TYPE ESNT_COLLADA_PARTICLE_SYSTEM =
    static_cast<scene::ESCENE_NODE_TYPE>(scene::MAKE_VIZ_ID('d', 'a', 'e', 'p'));
const scene::ESCENE_NODE_TYPE ESNT_COLLADA_FORCE =
    static_cast<scene::ESCENE_NODE_TYPE>(scene::MAKE_VIZ_ID('d', 'a', 'e', 'f'));

} // namespace collada
} // namespace viz
